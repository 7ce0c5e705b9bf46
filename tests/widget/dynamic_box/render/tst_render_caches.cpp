/*
 * Checks that cached glyph outlines, glyph sprites and pictures equal what would be made without a
 * cache, and that entries are reused, dropped or shared between threads as expected. Glyph tests
 * start from a raw font taken out of a real text layout; the outline cache turns it into a face
 * id, which together with a glyph index keys both outlines and sprites. Reuse is seen from
 * outside, through entry counts, image cache keys and the number of times a maker function runs.
 */
#include "test_kit.h"
#include "widget/dynamic_box/render/glyph_outline_cache.h"
#include "widget/dynamic_box/render/glyph_sprite_cache.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <thread>

namespace {
// The raw font Qt shapes this text with (Noto Sans CJK SC at size, bold or not).
QRawFont shapedFont(double size, bool bold) {
    // The pixel size is cut to a whole number. Hinting is turned off below so that outlines are
    // not fitted to the pixel grid.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(int(size));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(QStringLiteral("田"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    // With no glyph run, value(0) gives a default run whose raw font is invalid, so callers can
    // check isValid() instead of crashing here.
    return layout.glyphRuns().value(0).rawFont();
}

// Curve control points are elements too, so this compares whole curves and not just end points.
// QPointF's own comparison allows for tiny rounding differences.
bool samePath(const QPainterPath& a, const QPainterPath& b) {
    if (a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i)
        if (a.elementAt(i).type != b.elementAt(i).type || QPointF(a.elementAt(i)) != QPointF(b.elementAt(i)))
            return false;
    return true;
}
} // namespace

class TstRenderCaches : public QObject {
    Q_OBJECT
private slots:
    // A hit gives FreeType's own outline; faces differ by size and weight, not by the raw font object.
    void outlinesAreFreeTypesByFaceSizeAndGlyph() {
        // The budget is ample for a handful of glyphs: if any were dropped, the counts compared
        // below would not hold.
        GlyphOutlineCache cache(8 * 1024 * 1024);
        const QRawFont regular = shapedFont(40, false);
        QVERIFY(regular.isValid());
        const quint64 face = cache.faceId(regular);
        // A second layout builds a separate QRawFont, yet it must map to the same id.
        QCOMPARE(cache.faceId(shapedFont(40, false)), face);
        QVERIFY(cache.faceId(shapedFont(41, false)) != face);
        QVERIFY(cache.faceId(shapedFont(40, true)) != face);
        const auto glyphs = regular.glyphIndexesForString(QStringLiteral("田口歌词Lyric"));
        for (quint32 g : glyphs)
            QVERIFY(samePath(cache.outline(regular, face, g), regular.pathForGlyph(g)));
        const int count = cache.count();
        // Compared with the set of distinct indexes, because characters that share a glyph index
        // share an entry.
        QCOMPARE(count, int(QSet<quint32>(glyphs.begin(), glyphs.end()).size()));
        // Asking for all of them again must add nothing.
        for (quint32 g : glyphs)
            cache.outline(regular, face, g);
        QCOMPARE(cache.count(), count);
    }

    // Past its budget the cache drops the outlines used longest ago.
    void staysWithinItsBudget() {
        constexpr qint64 budget = 64 * 1024;
        GlyphOutlineCache cache(budget);
        const QRawFont font = shapedFont(40, false);
        const quint64 face = cache.faceId(font);
        // Starts at 1 because index 0 is the missing-glyph shape. The 65,536 bytes leave under 22
        // for each of the 2,999 glyphs, too little to keep them all.
        for (quint32 g = 1; g < 3000; ++g)
            cache.outline(font, face, g);
        QVERIFY2(cache.bytes() <= budget, qPrintable(QString::number(cache.bytes())));
        // Keeps a cache that meets its budget by storing next to nothing from passing.
        QVERIFY(cache.count() > 10);
    }

    // Worker threads share one cache and get the outlines a single thread gets.
    void threadsShareOneCache() {
        GlyphOutlineCache cache(16 * 1024 * 1024);
        const QString text = QStringLiteral("第一行歌词 lyric line 田口目日月火水木金土");
        QThreadPool pool;
        pool.setMaxThreadCount(8);
        // The values are ignored; the list only sets the number of jobs, 64 over 8 threads.
        const QList<int> runs(64, 0);
        // The call blocks until all jobs are done, so capturing the cache and the text by
        // reference is fine. Each job compares against its own font, even when another thread put
        // the outline in the cache.
        const QList<bool> same = QtConcurrent::blockingMapped<QList<bool>>(&pool, runs, [&](int) {
            const QRawFont font = shapedFont(36, false); // each thread's own font engine
            const quint64 face = cache.faceId(font);
            for (quint32 g : font.glyphIndexesForString(text))
                if (!samePath(cache.outline(font, face, g), font.pathForGlyph(g)))
                    return false;
            return true;
        });
        QVERIFY(!same.contains(false));
    }

    // A glyph's sprite is what a painter draws of that glyph at that place, filled or stroked;
    // the same glyph at the same sixty-fourth of a pixel is drawn once.
    void spritesAreTheGlyphAsDrawnThere_data() {
        QTest::addColumn<double>("stroke");
        QTest::addColumn<QTransform>("toDevice");
        // The offsets are exact sixty-fourths (0.25 is 16/64, 0.125 is 8/64), so rounding to that
        // grid moves nothing. The turned row also scales by 2, as the root of 1.6² + 1.2² is 2,
        // and rotates by about 37 degrees.
        QTest::newRow("filled, whole pixels") << 0.0 << QTransform(2, 0, 0, 2, 30, 50);
        QTest::newRow("filled, between pixels") << 0.0 << QTransform(2, 0, 0, 2, 30.25, 50.5);
        QTest::newRow("stroked, turned") << 3.0 << QTransform(1.6, 1.2, -1.2, 1.6, 40.75, 60.125);
    }
    void spritesAreTheGlyphAsDrawnThere() {
        QFETCH(double, stroke);
        QFETCH(QTransform, toDevice);
        GlyphSpriteCache sprites(8 * 1024 * 1024);
        GlyphOutlineCache outlines(8 * 1024 * 1024);
        const QRawFont font = shapedFont(40, true);
        const quint64 face = outlines.faceId(font);
        const quint32 glyph = font.glyphIndexesForString(QStringLiteral("回")).value(0);
        const QPainterPath outline = outlines.outline(font, face, glyph);
        const GlyphSpriteCache::Placed placed = sprites.place(face, glyph, outline, toDevice, stroke);
        QVERIFY(!placed.coverage.isNull());

        QImage direct(200, 200, QImage::Format_Alpha8);
        direct.fill(0);
        QPainter p(&direct);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(toDevice);
        if (stroke > 0) {
            // Cap, join and miter limit have to match those the sprite is stroked with, or corners
            // would differ. The width is in glyph units: 3 becomes 6 device pixels under a scale
            // of 2.
            QPen pen(Qt::black, stroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(4);
            p.strokePath(outline, pen);
        } else {
            p.fillPath(outline, Qt::black);
        }
        p.end();
        QImage laid(200, 200, QImage::Format_Alpha8);
        laid.fill(0);
        // The temporary painter is gone at the end of the statement, so the image can be read
        // straight after.
        QPainter(&laid).drawImage(placed.topLeft, placed.coverage);
        int inked = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // Two levels out of 255 are allowed for rounding in the antialiased edges.
                QVERIFY2(std::abs(qAlpha(laid.pixel(x, y)) - qAlpha(direct.pixel(x, y))) <= 2,
                         qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
                inked += qAlpha(direct.pixel(x, y)) > 128;
            }
        // Two blank images would also match, so a fair number of pixels must be more than half
        // covered.
        QVERIFY(inked > 100);

        const int kept = sprites.count();
        // Multiplying on the right moves the glyph in device pixels, after the scaling. A
        // whole-pixel move leaves the fraction unchanged, so the same image must come back with
        // only its corner shifted.
        const GlyphSpriteCache::Placed again =
            sprites.place(face, glyph, outline, toDevice * QTransform::fromTranslate(7, -3), stroke);
        QCOMPARE(sprites.count(), kept);
        QCOMPARE(again.coverage.cacheKey(), placed.coverage.cacheKey());
        QCOMPARE(again.topLeft, placed.topLeft + QPoint(7, -3));
        // Half a pixel changes the fraction by 32/64, which calls for a sprite of its own.
        sprites.place(face, glyph, outline, toDevice * QTransform::fromTranslate(0.5, 0), stroke);
        QCOMPARE(sprites.count(), kept + 1);
    }

    // Threads asking for one picture at once wait for a single decode; a failed one is not kept.
    void aPictureIsMadeOnceForConcurrentAskers() {
        RenderImageCache cache;
        std::atomic<int> made{0};
        QThreadPool pool;
        pool.setMaxThreadCount(8);
        const QList<int> askers(8, 0);
        const QList<qint64> keys = QtConcurrent::blockingMapped<QList<qint64>>(&pool, askers, [&](int) {
            return cache
                .findOrMake(QStringLiteral("a.png"),
                            [&] {
                                ++made;
                                // Holds the first maker long enough for the other threads to ask
                                // while the picture is still unfinished.
                                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
                                img.fill(Qt::red);
                                return img;
                            })
                .cacheKey();
        });
        QCOMPARE(made.load(), 1);
        // Copies of a QImage that share their data have the same cache key, so a single key means
        // everyone got the same picture.
        QCOMPARE(QSet<qint64>(keys.begin(), keys.end()).size(), 1);

        int failed = 0;
        // A null image stands for failure. The second request must run the maker again, which
        // brings the count to 2.
        for (int k = 0; k < 2; ++k)
            QVERIFY(cache
                        .findOrMake(QStringLiteral("missing.png"),
                                    [&] {
                                        ++failed;
                                        return QImage();
                                    })
                        .isNull());
        QCOMPARE(failed, 2);
    }
};
MIVORA_TEST(TstRenderCaches)
#include "tst_render_caches.moc"
