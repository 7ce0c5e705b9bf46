#include "test_kit.h"
#include "widget/dynamic_box/render/glyph_outline_cache.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QRawFont>
#include <QTextLayout>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <thread>

namespace {
// The raw font Qt shapes this text with (Noto Sans CJK SC at size, bold or not).
QRawFont shapedFont(double size, bool bold) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(int(size));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(QStringLiteral("田"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    return layout.glyphRuns().value(0).rawFont();
}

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
        GlyphOutlineCache cache(8 * 1024 * 1024);
        const QRawFont regular = shapedFont(40, false);
        QVERIFY(regular.isValid());
        const quint64 face = cache.faceId(regular);
        QCOMPARE(cache.faceId(shapedFont(40, false)), face);
        QVERIFY(cache.faceId(shapedFont(41, false)) != face);
        QVERIFY(cache.faceId(shapedFont(40, true)) != face);
        const auto glyphs = regular.glyphIndexesForString(QStringLiteral("田口歌词Lyric"));
        for (quint32 g : glyphs)
            QVERIFY(samePath(cache.outline(regular, face, g), regular.pathForGlyph(g)));
        const int count = cache.count();
        QCOMPARE(count, int(QSet<quint32>(glyphs.begin(), glyphs.end()).size()));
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
        for (quint32 g = 1; g < 3000; ++g)
            cache.outline(font, face, g);
        QVERIFY2(cache.bytes() <= budget, qPrintable(QString::number(cache.bytes())));
        QVERIFY(cache.count() > 10);
    }

    // Worker threads share one cache and get the outlines a single thread gets.
    void threadsShareOneCache() {
        GlyphOutlineCache cache(16 * 1024 * 1024);
        const QString text = QStringLiteral("第一行歌词 lyric line 田口目日月火水木金土");
        QThreadPool pool;
        pool.setMaxThreadCount(8);
        const QList<int> runs(64, 0);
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
                                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
                                img.fill(Qt::red);
                                return img;
                            })
                .cacheKey();
        });
        QCOMPARE(made.load(), 1);
        QCOMPARE(QSet<qint64>(keys.begin(), keys.end()).size(), 1);

        int failed = 0;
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
