#include "render_test_util.h"
#include "test_kit.h"
#include "widget/dynamic_box/render/png_encoder.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace rendertest;

namespace {
// Each element drawn one after the other with no cache, for comparison with the parallel path.
QImage serialRender(const CardTemplateEntity& doc, const RenderContext& ctx) {
    QImage image(int(doc.width * ctx.scale), int(doc.height * ctx.scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter p(&image);
    p.scale(ctx.scale, ctx.scale);
    CardRenderer::paintBackground(p, doc, ctx);
    forEachCardElement(doc, [&](const Widgets& w) { ElementRenderer::paint(p, w, ctx); });
    return image;
}

QImage withCwd(const std::function<QImage()>& f) {
    const QString old = QDir::currentPath();
    QDir::setCurrent(dataDir());
    QImage out = f();
    QDir::setCurrent(old);
    return out;
}
} // namespace

class TstCardRender : public QObject {
    Q_OBJECT
private slots:
    void parallelMatchesSerial() {
        const CardTemplateEntity doc = loadCard("text_horizontal.json");
        RenderContext ctx;
        ctx.scale = 1.5;
        const QImage a = withCwd([&] { return CardRenderer::render(doc, ctx); });
        const QImage b = withCwd([&] { return serialRender(doc, ctx); });
        QCOMPARE(a, b);
    }

    // Enough texts for a few workers to lay them out ahead of the others, over a gradient the
    // card's render fills in bands while the layers are drawn: the pixels of each element drawn
    // in turn.
    void manyTextsMatchSerial() {
        CardTemplateEntity doc;
        doc.width = 400;
        doc.height = 300;
        doc.gradient = std::vector<QString>{QStringLiteral("#204080"), QStringLiteral("#f0c040")};
        doc.gradientDegree = 30;
        for (int i = 0; i < 40; ++i) {
            Widgets e(100 + i, WidgetType::text);
            e.x = 5 + (i % 4) * 98;
            e.y = 4 + (i / 4) * 29;
            e.width = 95;
            e.height = 26;
            TextWidget t(QStringLiteral("第%1行 Lyric %1").arg(i), TextAxis::horizontal, 12 + i % 5);
            t.fontBold = i % 2 == 0;
            t.fontColor = i % 3 == 0 ? QStringLiteral("#ff3366") : QStringLiteral("#ffffff");
            t.fontShadow = std::vector<FontShadow>{FontShadow{"#000000", 0.5, 2, 2, 3}};
            e.textWidget = t;
            doc.widgets.push_back(e);
        }
        RenderContext ctx;
        ctx.scale = 2;
        // The lanes need more workers than a small machine has; threads new to the pool have
        // never laid a text out and wait for the lanes' layouts.
        QThreadPool* pool = QThreadPool::globalInstance();
        const int was = pool->maxThreadCount();
        const auto restore = qScopeGuard([pool, was] { pool->setMaxThreadCount(was); });
        pool->setMaxThreadCount(std::max(was, 8));
        QCOMPARE(CardRenderer::render(doc, ctx), serialRender(doc, ctx));
    }

    // Many layers share a few pictures, one of them missing: workers that meet a picture another
    // is decoding draw other layers meanwhile, and every layer still lands in its place.
    void sharedPicturesMatchSerial() {
        QTemporaryDir dir;
        QStringList pictures;
        for (int k = 0; k < 3; ++k) {
            // noise, so the decode takes long enough for others to meet it
            QImage img(700, 500, QImage::Format_RGB32);
            quint32 seed = 7 + k;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    img.setPixel(x, y, 0xff000000u | (seed >> 8));
                }
            pictures << dir.filePath(QStringLiteral("p%1.png").arg(k));
            QVERIFY(img.save(pictures.back()));
        }
        pictures << dir.filePath(QStringLiteral("missing.png"));
        CardTemplateEntity doc;
        doc.width = 400;
        doc.height = 400;
        doc.backgroundColor = QStringLiteral("#ffffff");
        for (int i = 0; i < 48; ++i) {
            Widgets e(200 + i, i % 3 == 2 ? WidgetType::text : WidgetType::image);
            e.x = (i % 8) * 50;
            e.y = (i / 8) * 60;
            e.width = 60;
            e.height = 50;
            if (e.type == WidgetType::image) {
                ImageWidget img;
                img.width = 60;
                img.height = 50;
                img.imgLocalFile = pictures[i % pictures.size()];
                e.imageWidget = img;
            } else {
                e.textWidget = TextWidget(QStringLiteral("图%1").arg(i), TextAxis::horizontal, 14);
                e.textWidget->fontColor = QStringLiteral("#ff3366");
            }
            doc.widgets.push_back(e);
        }
        const QImage serial = serialRender(doc, RenderContext{});
        for (int round = 0; round < 3; ++round)
            QCOMPARE(CardRenderer::render(doc, RenderContext{}), serial);
    }

    // A second draw takes every element from the cache; a moved element is only placed again,
    // and the result equals a fresh render.
    void layerCache() {
        CardTemplateEntity doc = loadCard("image_mask.json");
        for (const WidgetRef& w : loadCard("text_horizontal.json").widgets)
            doc.widgets.push_back(w);
        RenderContext ctx;
        ctx.scale = 2;
        ctx.layers = std::make_shared<RenderLayerCache>();
        const QImage first = withCwd([&] { return CardRenderer::render(doc, ctx); });
        const int cached = ctx.layers->count();
        QVERIFY(cached > 0);
        const QImage again = withCwd([&] { return CardRenderer::render(doc, ctx); });
        QCOMPARE(again, first);
        QCOMPARE(ctx.layers->count(), cached);
        // A scale off by rounding noise finds the same layer; another scale draws anew.
        const Widgets& picture = *doc.widgets[0];
        withCwd([&] {
            return ElementRenderer::layer(picture, QTransform::fromScale(2 + 1e-13, 2 - 1e-13), ctx).image;
        });
        QCOMPARE(ctx.layers->count(), cached);
        withCwd([&] { return ElementRenderer::layer(picture, QTransform::fromScale(2.5, 2.5), ctx).image; });
        QCOMPARE(ctx.layers->count(), cached + 1);

        doc.widgets[0].edit().x += 7.5;
        doc.widgets[0].edit().y -= 3;
        const QImage moved = withCwd([&] { return CardRenderer::render(doc, ctx); });
        QCOMPARE(ctx.layers->count(), cached + 1);
        RenderContext fresh;
        fresh.scale = 2;
        QCOMPARE(moved, withCwd([&] { return CardRenderer::render(doc, fresh); }));

        // A changed look is drawn anew.
        doc.widgets.back().edit().textWidget->fontColor = QStringLiteral("#00ff00");
        withCwd([&] { return CardRenderer::render(doc, ctx); });
        QCOMPARE(ctx.layers->count(), cached + 2);

        // Colours one after another on the selected text (a palette drag) add two layers beside
        // its first look, however many colours pass: the first step's, laid out, and the latest,
        // drawn over the kept layout. The first look is found again.
        ElementPaintOptions selected;
        selected.keepTextLayout = true;
        Widgets text = *doc.widgets.back();
        const QTransform device = QTransform::fromScale(2, 2);
        const ElementLayer look = ElementRenderer::layer(text, device, ctx, selected);
        const int count = ctx.layers->count();
        const int made = ctx.layers->insertions();
        for (const char* c : {"#010101", "#020202", "#030303"}) {
            text.textWidget->fontColor = QString::fromLatin1(c);
            ElementRenderer::layer(text, device, ctx, selected);
        }
        QCOMPARE(ctx.layers->insertions(), made + 3);
        QCOMPARE(ctx.layers->count(), count + 2);
        text.textWidget->fontColor = QStringLiteral("#00ff00");
        QCOMPARE(ElementRenderer::layer(text, device, ctx, selected).image, look.image);
        QCOMPARE(ctx.layers->insertions(), made + 3);

        // Over its budget the cache drops the least recently used layers.
        RenderLayerCache small(100 * 1024);
        ElementLayer l;
        l.image = QImage(100, 100, QImage::Format_ARGB32_Premultiplied);
        small.insert("a", l);
        small.insert("b", l);
        QVERIFY(small.find("a"));
        small.insert("c", l);
        QVERIFY(small.find("a"));
        QVERIFY(!small.find("b"));
        QVERIFY(small.bytes() <= 100 * 1024);
    }

    // A text painted anew after a change its layout does not read (colours, opacities, gradients)
    // takes its last layout and glyph coverage from the layer cache: each version matches the
    // text drawn afresh, and so do versions after changes that do lay it out again or move it.
    void recolouredTextMatchesAFreshOne() {
        const CardTemplateEntity doc = loadCard("text_horizontal.json");
        RenderContext cached;
        cached.layers = std::make_shared<RenderLayerCache>();
        const RenderContext fresh;
        const QTransform device = QTransform::fromScale(2, 2);
        ElementPaintOptions selected;
        selected.keepTextLayout = true;
        const std::vector<std::pair<QString, std::function<void(Widgets&)>>> edits = {
            {"as loaded", [](Widgets&) {}},
            {"fill colour", [](Widgets& e) { e.textWidget->fontColor = QStringLiteral("#10e040"); }},
            {"stroke colour and opacity",
             [](Widgets& e) {
                 e.textWidget->fontStrokeColor = QStringLiteral("#ff00ff");
                 e.textWidget->fontOpacity = 0.5;
             }},
            {"gradient fill",
             [](Widgets& e) {
                 e.textWidget->gradient = std::vector<QString>{"#ff0000", "#00ff00"};
             }},
            {"no fill", [](Widgets& e) { e.textWidget->fontColor = QStringLiteral("#00000000"); }},
            {"fill again", [](Widgets& e) { e.textWidget->fontColor = QStringLiteral("#2040c0"); }},
            {"content", [](Widgets& e) { *e.textWidget->content += QStringLiteral("!"); }},
            {"size", [](Widgets& e) { e.textWidget->fontSize += 3; }},
            {"stroke width", [](Widgets& e) { e.textWidget->fontStrokeWidth += 1; }},
            {"moved within a pixel",
             [](Widgets& e) {
                 e.x += 0.3;
                 e.textWidget->fontColor = QStringLiteral("#804000");
             }},
        };
        for (std::size_t k = 0; k < 3; ++k) {
            Widgets text = *doc.widgets[k];
            for (const auto& [name, edit] : edits) {
                edit(text);
                const ElementLayer a = ElementRenderer::layer(text, device, cached, selected);
                const ElementLayer b = ElementRenderer::layer(text, device, fresh);
                QVERIFY2(!b.image.isNull() && a.image == b.image && a.topLeft == b.topLeft,
                         qPrintable(QStringLiteral("text %1, %2").arg(k).arg(name)));
            }
        }
    }

    // The strip-parallel writer round-trips exactly, transparency included, at every level.
    void pngRoundTrip_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QSize>("size");
        QTest::newRow("level 1, many strips") << 1 << QSize(300, 1200);
        QTest::newRow("level 0") << 0 << QSize(17, 5);
        QTest::newRow("level 9, one row") << 9 << QSize(64, 1);
    }
    void pngRoundTrip() {
        QFETCH(int, level);
        QFETCH(QSize, size);
        QImage img(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                img.setPixel(x, y,
                             qRgba((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255,
                                   (x + y) % 3 == 0 ? 255 : (x * y) & 255));
        const QImage pm = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage back;
        QVERIFY(back.loadFromData(PngEncoder::encode(pm, level), "PNG"));
        QCOMPARE(back.size(), size);
        // Stored straight; premultiplied again it gives back the drawn pixels.
        QCOMPARE(back.convertToFormat(QImage::Format_ARGB32_Premultiplied), pm);
    }

    // The tool draws what the painters draw.
    void renderCardTool() {
        QTemporaryDir dir;
        const QString out = dir.filePath("shapes.png");
        QProcess p;
        p.start(QStringLiteral(MIVORA_RENDER_CARD), {dataDir() + "/shapes.json", out, "--scale", "2"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QImage made(out);
        QVERIFY(!made.isNull());
        checkReference(made, "shapes.png");

        QProcess bad;
        bad.start(QStringLiteral(MIVORA_RENDER_CARD), {dataDir() + "/missing.json", out});
        QVERIFY(bad.waitForFinished(60000));
        QVERIFY(bad.exitCode() != 0);
    }
};
MIVORA_TEST(TstCardRender)
#include "tst_card_render.moc"
