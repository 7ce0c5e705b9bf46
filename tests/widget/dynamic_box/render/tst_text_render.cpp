#include "render_test_util.h"
#include "test_kit.h"
#include "widget/dynamic_box/render/render_paint.h"
#include "widget/dynamic_box/render/widget_text_util.h"

#include <cstring>

using namespace rendertest;

namespace {
const QString kFamily = QStringLiteral("Noto Sans CJK SC");

Widgets textElement(const QString& content, double w, double h, double size = 40) {
    Widgets e(1, WidgetType::text);
    e.width = w;
    e.height = h;
    TextWidget t(content, TextAxis::horizontal, size);
    t.fontFamily = kFamily;
    t.fontColor = QStringLiteral("#000000");
    e.textWidget = t;
    return e;
}

// Leftmost inked column on row y, or -1.
int leftmostInk(const QImage& img, int y) {
    for (int x = 0; x < img.width(); ++x) {
        if (qAlpha(img.pixel(x, y)) > 128)
            return x;
    }
    return -1;
}

// Pixels where some channel differs by more than limit.
int pixelsOffBy(const QImage& a0, const QImage& b0, int limit) {
    const QImage a = a0.convertToFormat(QImage::Format_ARGB32);
    const QImage b = b0.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                           std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) > limit;
        }
    return n;
}

int inkIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qAlpha(img.pixel(x, y)) > 128;
    return n;
}
} // namespace

class TstTextRender : public QObject {
    Q_OBJECT
private slots:
    // The kernels' wide path (whole runs of pixels) gives what their one-pixel path gives, for
    // every pair of values and in every lane, with a run that starts unaligned and ends in a tail.
    void coverageKernelsAgreeOnEveryLane() {
        constexpr int n = 256 * 256;
        std::vector<uchar> coverage(n), under(n);
        std::vector<QRgb> pixels(n);
        for (int i = 0; i < n; ++i) {
            coverage[size_t(i)] = uchar(i >> 8);
            under[size_t(i)] = uchar(i);
            pixels[size_t(i)] = qRgba(i & 255, (i * 7 + 85) & 255, (i * 13 + 170) & 255, (i * 3) & 255);
        }
        for (const int from : {0, 3}) {
            const int count = n - from - 5;
            std::vector<uchar> wide = under;
            RenderPaint::coverageOver(wide.data() + from, coverage.data() + from, count);
            std::vector<QRgb> wideMul = pixels;
            RenderPaint::multiplyByCoverage(wideMul.data() + from, coverage.data() + from, count);
            std::vector<QRgb> wideColour(n);
            const QRgb colour = qPremultiply(qRgba(200, 100, 50, 180));
            RenderPaint::colourByCoverage(wideColour.data() + from, coverage.data() + from, colour, count);
            for (int i = from; i < from + count; ++i) {
                const size_t k = size_t(i);
                uchar one = under[k];
                RenderPaint::coverageOver(&one, &coverage[k], 1);
                QCOMPARE(int(wide[k]), int(one));
                QRgb px = pixels[k];
                RenderPaint::multiplyByCoverage(&px, &coverage[k], 1);
                QCOMPARE(wideMul[k], px);
                RenderPaint::colourByCoverage(&px, &coverage[k], colour, 1);
                QCOMPARE(wideColour[k], px);
            }
        }
        // Over is alpha over alpha: full coverage stays full, none leaves what was there.
        uchar d[2] = {0, 77};
        const uchar s[2] = {255, 0};
        RenderPaint::coverageOver(d, s, 2);
        QCOMPARE(int(d[0]), 255);
        QCOMPARE(int(d[1]), 77);
    }

    // Colour or pixels laid through a coverage straight over an image give what laying the
    // coloured layer over it with a painter gives, pixel for pixel.
    void throughCoverageOverIsAPaintersSourceOver() {
        constexpr int w = 67, h = 9;
        quint32 seed = 11;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 24;
        };
        QImage under(w, h, QImage::Format_ARGB32_Premultiplied), pixels(w, h, under.format());
        QImage coverage(w, h, QImage::Format_Alpha8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                under.setPixel(x, y, qPremultiply(qRgba(next(), next(), next(), next())));
                pixels.setPixel(x, y, qPremultiply(qRgba(next(), next(), next(), next())));
                // whole runs without coverage, full coverage and everything between
                const uint c = next();
                coverage.scanLine(y)[x] = uchar(x / 8 % 3 == 0 ? 0 : x / 8 % 3 == 1 ? 255 : c);
            }
        for (const QRgb c : {qPremultiply(qRgba(30, 200, 120, 170)), qRgb(30, 200, 120), 0u})
            for (const bool colour : {true, false}) {
                QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
                QImage blended = under;
                for (int y = 0; y < h; ++y) {
                    auto* l = reinterpret_cast<QRgb*>(layer.scanLine(y));
                    auto* b = reinterpret_cast<QRgb*>(blended.scanLine(y));
                    const uchar* m = coverage.constScanLine(y);
                    if (colour) {
                        RenderPaint::colourByCoverage(l, m, c, w);
                        RenderPaint::colourThroughCoverageOver(b, m, c, w);
                    } else {
                        std::memcpy(l, pixels.constScanLine(y), size_t(w) * 4);
                        RenderPaint::multiplyByCoverage(l, m, w);
                        RenderPaint::pixelsThroughCoverageOver(
                            b, reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), m, w);
                    }
                }
                QImage painted = under;
                QPainter p(&painted);
                p.drawImage(0, 0, layer);
                p.end();
                QCOMPARE(blended, painted);
            }
    }

    // The blur down the columns (run sixteen bytes at a time) gives what the blur along the rows
    // gives the same image turned on its side, for both formats, both edges and widths that
    // leave a tail.
    void blurDownColumnsMatchesBlurAlongRows() {
        const auto transposed = [](const QImage& in) {
            QImage out(in.height(), in.width(), in.format());
            const int bytes = in.depth() / 8;
            for (int y = 0; y < in.height(); ++y)
                for (int x = 0; x < in.width(); ++x)
                    std::memcpy(out.scanLine(x) + y * bytes, in.constScanLine(y) + x * bytes, size_t(bytes));
            return out;
        };
        quint32 seed = 7;
        for (const QImage::Format format : {QImage::Format_Alpha8, QImage::Format_ARGB32_Premultiplied})
            for (const QSize size : {QSize(37, 23), QSize(61, 40), QSize(5, 3)})
                for (const double sigma : {0.7, 2.3, 6.0})
                    for (const auto edge : {RenderPaint::BlurEdge::Clamp, RenderPaint::BlurEdge::Decal}) {
                        QImage image(size, format);
                        for (int y = 0; y < image.height(); ++y) {
                            uchar* line = image.scanLine(y);
                            for (int x = 0; x < image.width() * image.depth() / 8; ++x) {
                                seed = seed * 1664525u + 1013904223u;
                                line[x] = uchar(seed >> 24);
                            }
                        }
                        QImage down = image;
                        RenderPaint::gaussianBlur(down, 0, sigma, edge);
                        QImage along = transposed(image);
                        RenderPaint::gaussianBlur(along, sigma, 0, edge);
                        QVERIFY2(down == transposed(along), qPrintable(QStringLiteral("%1 x %2, sigma %3")
                                                                           .arg(size.width())
                                                                           .arg(size.height())
                                                                           .arg(sigma)));
                    }
    }

    void fixtureMatchesReference() {
        checkReference(renderCard(loadCard("text_horizontal.json"), RenderContext{.scale = 2}),
                       "text_horizontal.png");
    }

    // The stroke is centred on the outline: it reaches about half its width beyond the fill.
    void strokeLiesHalfOutsideTheFill() {
        Widgets fill = textElement("I", 200, 260, 200);
        Widgets stroke = fill;
        stroke.textWidget->fontColor = QStringLiteral("#00000000");
        stroke.textWidget->fontStrokeWidth = 8;
        stroke.textWidget->fontStrokeColor = QStringLiteral("#0000ff");
        const QImage a = renderCard(single(fill, 200, 260));
        const QImage b = renderCard(single(stroke, 200, 260));
        const int y = 140;
        const int fillLeft = leftmostInk(a, y);
        const int strokeLeft = leftmostInk(b, y);
        QVERIFY(fillLeft > 0);
        QVERIFY(strokeLeft > 0);
        QVERIFY2(std::abs((fillLeft - strokeLeft) - 4) <= 1,
                 qPrintable(QStringLiteral("fill %1 stroke %2").arg(fillLeft).arg(strokeLeft)));
        // A hollow text leaves the middle of the stem clear.
        int fillRight = fillLeft;
        while (isInked(a.pixel(fillRight + 1, y)))
            ++fillRight;
        QVERIFY(fillRight - fillLeft > 12);
        QVERIFY(!isInked(b.pixel((fillLeft + fillRight) / 2, y)));
        QVERIFY(isInked(b.pixel(fillLeft + 1, y)));
    }

    // Layers that must not draw: zero stroke width, transparent shadow list, hidden flat fill.
    void layerConditions_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("inked");
        QTest::newRow("stroke width 0 on a hollow text") << "stroke0" << false;
        QTest::newRow("stroke with only a texture") << "strokeTexture" << true;
        QTest::newRow("empty shadow list, hollow, no stroke") << "emptyShadows" << false;
        QTest::newRow("texture over a hollow text") << "fillTexture" << true;
    }
    void layerConditions() {
        QFETCH(QString, setup);
        QFETCH(bool, inked);
        Widgets e = textElement("田", 80, 60);
        TextWidget& t = *e.textWidget;
        t.fontColor = QStringLiteral("#00000000");
        QImage tex(4, 4, QImage::Format_ARGB32_Premultiplied);
        tex.fill(Qt::red);
        if (setup == "stroke0") {
            t.fontStrokeColor = QStringLiteral("#ff0000");
            t.fontStrokeWidth = 0;
        } else if (setup == "strokeTexture") {
            t.fontStrokeWidth = 3;
            t.strokeShader = tex;
        } else if (setup == "emptyShadows") {
            t.fontShadow = std::vector<FontShadow>{};
        } else if (setup == "fillTexture") {
            t.fontShaderImage = tex;
        }
        const QImage img = renderCard(single(e, 80, 60));
        QCOMPARE(inkIn(img, img.rect()) > 20, inked);
        if (inked) {
            // Textures ignore the opacities and show their own colour.
            bool red = false;
            for (int y = 0; y < img.height() && !red; ++y)
                for (int x = 0; x < img.width() && !red; ++x)
                    red = img.pixel(x, y) == qRgb(255, 0, 0);
            QVERIFY(red);
        }
    }

    // A gradient fill takes fontOpacity; the stroke gradient stays opaque.
    void gradientOpacities() {
        Widgets e = textElement("█", 60, 60, 50);
        e.textWidget->gradient = std::vector<QString>{"#ff0000", "#ff0000"};
        e.textWidget->fontOpacity = 0.5;
        QImage img = renderCard(single(e, 60, 60));
        QRgb mid = img.pixel(img.width() / 3, img.height() / 2);
        QVERIFY2(std::abs(qAlpha(mid) - 128) <= 3, qPrintable(QString::number(qAlpha(mid))));

        Widgets s = textElement("█", 60, 60, 50);
        s.textWidget->fontColor = QStringLiteral("#00000000");
        s.textWidget->fontStrokeWidth = 8;
        s.textWidget->fontStrokeOpacity = 0.2;
        s.textWidget->fontStrokeGradient = std::vector<QString>{"#0000ff", "#0000ff"};
        img = renderCard(single(s, 60, 60));
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                opaque += img.pixel(x, y) == qRgb(0, 0, 255);
        QVERIFY(opaque > 20);
    }

    // 0 runs left to right, 90 top to bottom, 180 right to left.
    void gradientDirection_data() {
        QTest::addColumn<double>("degree");
        QTest::addColumn<QPoint>("redAt");
        QTest::addColumn<QPoint>("blueAt");
        QTest::newRow("0") << 0.0 << QPoint(1, 50) << QPoint(98, 50);
        QTest::newRow("90") << 90.0 << QPoint(50, 1) << QPoint(50, 98);
        QTest::newRow("180") << 180.0 << QPoint(98, 50) << QPoint(1, 50);
    }
    void gradientDirection() {
        QFETCH(double, degree);
        QFETCH(QPoint, redAt);
        QFETCH(QPoint, blueAt);
        QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.fillRect(img.rect(), RenderPaint::linearGradient(QRectF(0, 0, 100, 100), {"#ff0000", "#0000ff"},
                                                           degree, RenderContext{}));
        p.end();
        QVERIFY(qRed(img.pixel(redAt)) > 240);
        QVERIFY(qBlue(img.pixel(blueAt)) > 240);
    }

    void lineHeightFactor() {
        TextWidget t;
        t.lineHeight = 2;
        QCOMPARE(WidgetTextUtil::lineHeightFactor(t), 1.2);
        t.textAxis = TextAxis::vertical;
        QCOMPARE(WidgetTextUtil::lineHeightFactor(t), 2.0);
        // Lines follow each other at factor x font size.
        TextWidget a(QStringLiteral("甲\n乙\n丙"), TextAxis::horizontal, 20);
        a.fontFamily = kFamily;
        TextWidget b = a;
        b.lineHeight = 10; // factor 2
        const double ha = WidgetTextUtil::measure(a, QSizeF(100, 0), RenderContext{}).height();
        const double hb = WidgetTextUtil::measure(b, QSizeF(100, 0), RenderContext{}).height();
        QVERIFY2(std::abs((hb - ha) - 2 * 20) < 0.5, qPrintable(QStringLiteral("%1 %2").arg(ha).arg(hb)));
    }

    // A shadow blur scales with the zoom the caller passes.
    void shadowBlurFollowsZoom() {
        TextWidget t(QStringLiteral("I"), TextAxis::horizontal, 40);
        t.fontShadow = std::vector<FontShadow>{FontShadow{"#000000", 1, 0, 0, 4}};
        const QRectF z1 = WidgetTextUtil::prepare(t, QSizeF(40, 60), RenderContext{}, 1).bounds();
        const QRectF z2 = WidgetTextUtil::prepare(t, QSizeF(40, 60), RenderContext{}, 2).bounds();
        QVERIFY(z2.width() > z1.width());
    }

    // A long text is drawn in pieces and looks as its one outline drawn whole: no seams where
    // see-through glyphs of two pieces overlap, no counter filled by a cut inside a glyph, and
    // the shadow made from the fill's coverage lies where a blurred fill of the outline lies, on
    // a turned element too.
    void piecesDrawLikeOneOutline_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("shadow");
        QTest::newRow("see-through, overlapping") << 0.0 << false;
        QTest::newRow("shadow") << 0.0 << true;
        QTest::newRow("turned, shadow") << 0.5 << true;
    }
    void piecesDrawLikeOneOutline() {
        QFETCH(double, angle);
        QFETCH(bool, shadow);
        Widgets e = textElement(QStringLiteral("回田口目日").repeated(24), 500, 300, 40);
        e.x = 60;
        e.y = 80;
        e.rotationAngle = angle;
        TextWidget& t = *e.textWidget;
        t.letterSpacing = -12; // neighbours overlap
        t.fontColor = QStringLiteral("#2040c0");
        t.fontOpacity = 0.6;
        t.fontStrokeWidth = 3;
        t.fontStrokeColor = QStringLiteral("#ff8000");
        t.fontStrokeOpacity = 0.5;
        if (shadow)
            t.fontShadow = std::vector<FontShadow>{FontShadow{"#000000", 0.7, 6, 4, 5}};
        const auto prepared = WidgetTextUtil::prepare(t, QSizeF(500, 300), RenderContext{});
        QCOMPARE(int(prepared.flat().pieces.size()), 120); // a piece a glyph
        const QImage ours = renderCard(single(e, 640, 560), RenderContext{.scale = 2});

        // The same layers from the one outline, in the painter's order.
        QImage whole(ours.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(0);
        QPainter p(&whole);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(2, 2);
        p.setTransform(ElementRenderer::boxTransform(e), true);
        const QPainterPath glyphs = prepared.flat().glyphs();
        if (shadow)
            RenderPaint::fillBlurredPath(p, glyphs.translated(6, 4), QColor(0, 0, 0, 179), 5 * 0.57735 + 0.5);
        QPen pen(QColor(0xff, 0x80, 0x00, 128), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(4);
        p.strokePath(glyphs, pen);
        p.fillPath(glyphs, QColor(0x20, 0x40, 0xc0, 153));
        p.end();
        // A seam or a filled counter is off by far more than antialiasing rounds; the outline
        // drawn piece by piece, the old way, puts over a thousand pixels here.
        const Difference d = compare(ours, whole);
        const int off = pixelsOffBy(ours, whole, 24);
        QVERIFY2(d.mean < 0.5 && off < 250,
                 qPrintable(QStringLiteral("mean %1, off %2").arg(d.mean).arg(off)));
    }

    void alignment_data() {
        QTest::addColumn<QString>("align");
        QTest::newRow("left") << "left";
        QTest::newRow("center") << "center";
        QTest::newRow("right") << "right";
    }
    void alignment() {
        QFETCH(QString, align);
        Widgets e = textElement("田", 200, 50);
        e.textWidget->textAlign = align == "left"    ? TextAlignEnum::left
                                  : align == "right" ? TextAlignEnum::right
                                                     : TextAlignEnum::center;
        const QRectF ink = WidgetTextUtil::prepare(*e.textWidget, QSizeF(200, 50), RenderContext{})
                               .flat()
                               .glyphs()
                               .boundingRect();
        const double expected = align == "left" ? 20 : align == "right" ? 180 : 100;
        QVERIFY2(std::abs(ink.center().x() - expected) < 4, qPrintable(QString::number(ink.center().x())));
    }
};
MIVORA_TEST(TstTextRender)
#include "tst_text_render.moc"
