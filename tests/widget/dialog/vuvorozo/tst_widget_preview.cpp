/*
 * Checks how an element becomes a preview picture, which takes two steps. plan(), planText() and
 * planTextStyle() work out a Plan: an adjusted copy of the element, its layers and the paint for
 * each. render() then turns the plan into an image under a RenderContext, which can bring a layer
 * cache and, when made by contextOf(), the video covers of the editor. Text rules are mostly read
 * straight from the plan, pictures and shapes from rendered pixels, and the view is tested as a
 * widget on top of both steps.
 */
#include "../../dynamic_box/dynamic_box_harness.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/widget_preview_mixin.h"
#include "widget/dialog/vuvorozo/widget_preview_view.h"
#include "widget/dynamic_box/render/element_renderer.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using PL = WidgetPreviewMixin::Layer;
using PP = WidgetPreviewMixin::Paint;

// The place 30, 40 is off the origin on purpose, as textPlans() checks that a plan moves the
// element to 0.
Widgets previewTextElement(TextAxis axis = TextAxis::horizontal) {
    Widgets e = boxtest::element(1, WidgetType::text, 30, 40, 200, 60, 0.7);
    e.textWidget = TextWidget(QStringLiteral("预览"), axis, 24);
    e.textWidget->fontColor = QStringLiteral("#333333");
    return e;
}

// Elements name their pictures by file path, so the image has to go to disk. The extension in the
// name picks the format, and the directory must outlive the render that reads the file.
QString previewPng(const QTemporaryDir& dir, const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

} // namespace

class TstWidgetPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The kind picks the branch in textPlans(), so a new row needs a branch of its own; without
    // one it would run and compare nothing.
    void textPlans_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain text: the fill alone") << "plain";
        QTest::newRow("transparent with a stroke: the outline only") << "transparent";
        QTest::newRow("gradient at half opacity: opaque") << "gradient";
        QTest::newRow("line height 0 and 5") << "lineHeight";
        QTest::newRow("stroke 6 draws 2, a stroke at width 0 still a layer") << "stroke";
        QTest::newRow("shadow 9, 3, 6 draws 3, 1, 2") << "shadow";
        QTest::newRow("curvature 50") << "curved";
        QTest::newRow("stroke gradient and texture: the texture") << "strokeTexture";
        QTest::newRow("fill texture over a gradient") << "fillTexture";
    }
    void textPlans() {
        QFETCH(QString, kind);
        Widgets e = previewTextElement();
        // A reference into the element: whatever is changed through t is seen by planText(e),
        // while planTextStyle(t) is given the text alone.
        TextWidget& t = *e.textWidget;
        if (kind == "plain") {
            const auto plan = WidgetPreviewMixin::planText(e);
            QCOMPARE(plan.layers, std::vector<PL>{PL::fill});
            // The preview shows the element by itself, so its place and rotation on the page are
            // taken out of the plan's copy.
            QCOMPARE(plan.element.x, 0.0);
            QCOMPARE(plan.element.rotationAngle, 0.0);
            QCOMPARE(plan.bend, 0.0);
            // the straight text renders something opaque
            const QImage img = WidgetPreviewMixin::render(plan, RenderContext{});
            // One pixel that is not clear is enough, so both loops stop at the first.
            bool inked = false;
            for (int y = 0; y < img.height() && !inked; ++y)
                for (int x = 0; x < img.width() && !inked; ++x)
                    inked = qAlpha(img.pixel(x, y)) > 0;
            QVERIFY(inked);
        } else if (kind == "transparent") {
            t.fontColor = QStringLiteral("#00000000");
            t.fontStrokeColor = QStringLiteral("#FF0000");
            t.fontStrokeWidth = 3;
            const auto plan = WidgetPreviewMixin::planText(e);
            // A fully transparent colour drops the fill from the layers, yet fillLaidOut stays
            // true beside the outline.
            QCOMPARE(plan.layers, std::vector<PL>{PL::stroke});
            QVERIFY(plan.fillLaidOut);
            // the render holds the red outline and no dark fill
            const QImage img = WidgetPreviewMixin::render(plan, RenderContext{}, 2);
            // The thresholds look only at nearly opaque pixels, as the smoothed edges hold blends
            // that would tell nothing about either colour.
            bool red = false, dark = false;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    // fromRgba() keeps the alpha; building the QColor straight from the pixel
                    // would make it opaque and defeat the alpha checks.
                    const QColor c = QColor::fromRgba(img.pixel(x, y));
                    if (c.alpha() > 200 && c.red() > 200 && c.green() < 60)
                        red = true;
                    if (c.alpha() > 200 && c.red() < 80 && c.green() < 80 && c.blue() < 80)
                        dark = true;
                }
            QVERIFY(red);
            QVERIFY(!dark);
        } else if (kind == "gradient") {
            t.gradient = std::vector<QString>{"#FF0000", "#0000FF"};
            t.fontOpacity = 0.5;
            const auto plan = WidgetPreviewMixin::planText(e);
            // The text's own opacity of 0.5 is replaced by 1 in the plan once a gradient fills it,
            // and the style preview follows the same rule.
            QCOMPARE(plan.element.textWidget->fontOpacity, 1.0);
            QCOMPARE(plan.fill, PP::gradient);
            QCOMPARE(WidgetPreviewMixin::planTextStyle(t).element.textWidget->fontOpacity, 1.0);
        } else if (kind == "lineHeight") {
            // Each case holds the line height, the factor for horizontal text and the factor for
            // vertical text. Horizontal values fit 1 + lineHeight / 10, so 5 gives 1.5, while
            // vertical text takes 5 as the factor itself.
            const double cases[][3] = {{0, 1.0, 1.0}, {5, 1.5, 5.0}};
            for (const auto& c : cases) {
                t.lineHeight = c[0];
                QCOMPARE(WidgetPreviewMixin::planText(e).lineHeightFactor, c[1]);
                QCOMPARE(WidgetPreviewMixin::planTextStyle(t).lineHeightFactor, c[1]);
                // A fresh vertical element in each round keeps t horizontal for the next one.
                Widgets v = previewTextElement(TextAxis::vertical);
                v.textWidget->lineHeight = c[0];
                // a vertical 0 counts as 1 (the renderer's own rule)
                QCOMPARE(WidgetPreviewMixin::planText(v).lineHeightFactor, c[0] == 0 ? 1.0 : c[2]);
                // a vertical style is previewed horizontally
                QCOMPARE(WidgetPreviewMixin::planTextStyle(*v.textWidget).lineHeightFactor, c[1]);
            }
        } else if (kind == "stroke") {
            t.fontStrokeColor = QStringLiteral("#000000");
            t.fontStrokeWidth = 6;
            // The preview draws a stroke at a third of its width, 6 / 3 = 2.
            QCOMPARE(WidgetPreviewMixin::planText(e).element.textWidget->fontStrokeWidth, 2.0);
            t.fontStrokeWidth = 0;
            // The stroke comes before the fill, so the fill is drawn over the inner part of the
            // outline. The brackets round the vector are needed because the macro would otherwise
            // split its arguments at the comma.
            QCOMPARE(WidgetPreviewMixin::planText(e).layers, (std::vector<PL>{PL::stroke, PL::fill}));
        } else if (kind == "shadow") {
            // After colour and opacity come offset x 9, offset y 3 and blur 6; the plan divides
            // all three by 3.
            t.fontShadow = std::vector<FontShadow>{{"#000000", 1, 9, 3, 6}};
            const auto plan = WidgetPreviewMixin::planText(e);
            const FontShadow& s = plan.element.textWidget->fontShadow->at(0);
            QCOMPARE(s.offsetX, 3.0);
            QCOMPARE(s.offsetY, 1.0);
            QCOMPARE(s.blurRadius, 2.0);
            QCOMPARE(plan.layers, (std::vector<PL>{PL::shadow, PL::fill}));
            // the record itself is left alone
            QCOMPARE(t.fontShadow->at(0).offsetX, 9.0);
            // an empty list still makes the layer
            t.fontShadow = std::vector<FontShadow>{};
            // The layer depends on the list being present, not on what it holds.
            QCOMPARE(WidgetPreviewMixin::planText(e).layers, (std::vector<PL>{PL::shadow, PL::fill}));
        } else if (kind == "curved") {
            t.curvature = 50;
            // Curvature is divided by 100, so 50 bends by 0.5, and vertical text takes the
            // opposite sign.
            QCOMPARE(WidgetPreviewMixin::planText(e).bend, 0.5);
            Widgets v = previewTextElement(TextAxis::vertical);
            v.textWidget->curvature = 50;
            QCOMPARE(WidgetPreviewMixin::planText(v).bend, -0.5);
            // a style previews straight, with its fill
            const auto style = WidgetPreviewMixin::planTextStyle(t);
            QCOMPARE(style.bend, 0.0);
            QCOMPARE(style.element.textWidget->curvature, 0.0);
            QCOMPARE(style.layers, std::vector<PL>{PL::fill});
        } else if (kind == "strokeTexture") {
            t.fontStrokeGradient = std::vector<QString>{"#FF0000", "#0000FF"};
            t.strokeImgLocalFile = QStringLiteral("/tmp/stroke.png");
            t.fontStrokeWidth = 3;
            // With both set, the texture wins over the gradient. Having a path is enough for the
            // plan; nothing here creates the file.
            QCOMPARE(WidgetPreviewMixin::planText(e).stroke, PP::texture);
            t.strokeImgLocalFile.reset();
            // Once the path is gone, the gradient that was set all along takes over.
            QCOMPARE(WidgetPreviewMixin::planText(e).stroke, PP::gradient);
        } else if (kind == "fillTexture") {
            t.gradient = std::vector<QString>{"#FF0000", "#0000FF"};
            t.imgLocalFile = QStringLiteral("/tmp/fill.png");
            const auto plan = WidgetPreviewMixin::planText(e);
            // Unlike the stroke's, a fill texture adds a layer of its own after the fill, and it
            // also replaces the gradient as the fill's paint.
            QCOMPARE(plan.layers, (std::vector<PL>{PL::fill, PL::texture}));
            QCOMPARE(plan.fill, PP::texture);
        }
    }

    // A 90° red-to-blue gradient over a picture opaque only in its left half.
    void shapeGradientOnlyWhereOpaque_data() {
        QTest::addColumn<bool>("halfBlue");
        QTest::newRow("no opacityList") << false;
        QTest::newRow("opacityList 1.0, 0.5") << true;
    }
    void shapeGradientOnlyWhereOpaque() {
        QFETCH(bool, halfBlue);
        QTemporaryDir dir;
        QImage pic(40, 40, QImage::Format_ARGB32);
        pic.fill(Qt::transparent);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 20; ++x)
                pic.setPixel(x, y, qRgba(255, 255, 255, 255));
        // Element, shape and picture are all 40 x 40, so a pixel of the preview answers to the
        // same pixel of the picture.
        Widgets e = boxtest::element(1, WidgetType::shape, 0, 0, 40, 40);
        e.shapeWidget->imgLocalFile = previewPng(dir, "shape.png", pic);
        e.shapeWidget->width = 40;
        e.shapeWidget->height = 40;
        e.shapeWidget->centerSlice = std::vector<double>{0, 0, 40, 40};
        e.shapeWidget->gradient = std::vector<QString>{"#FF0000", "#0000FF"};
        e.shapeWidget->gradientDegree = 90;
        // The opacities go with the gradient colours by position: red keeps 1.0 and blue gets 0.5.
        if (halfBlue)
            e.shapeWidget->opacityList = std::vector<double>{1.0, 0.5};
        const QImage img = WidgetPreviewMixin::render(WidgetPreviewMixin::plan(e), RenderContext{});
        // At 90 degrees the gradient runs downwards, so the first row is red and the last is blue.
        // Both samples lie in column 10, inside the opaque half.
        const QColor top = QColor::fromRgba(img.pixel(10, 0));
        const QColor bottom = QColor::fromRgba(img.pixel(10, 39));
        QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name(QColor::HexArgb)));
        // Column 30 is in the clear half, where the gradient must leave nothing.
        QCOMPARE(qAlpha(img.pixel(30, 20)), 0);
        // With the list, red at the bottom is what half-opaque blue lets through of the white, 255
        // - 128 = 127, and blue stays near 255. The margins allow for the last row lying just
        // short of the gradient's end.
        if (!halfBlue) {
            QVERIFY2(bottom.blue() > 240 && bottom.red() < 20, qPrintable(bottom.name(QColor::HexArgb)));
        } else {
            // blue at alpha 128 atop opaque white
            QVERIFY2(qAbs(bottom.red() - 128) < 12 && bottom.blue() > 240,
                     qPrintable(bottom.name(QColor::HexArgb)));
        }
    }

    // A preview is the element's layer composed over a clear picture, whether it is handed out
    // as the layer itself, a part of it, or painted.
    void drawsWhatThePainterWould_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("plain text") << "plain" << 1.0 << 1.0;
        QTest::newRow("plain text, a list row's scale") << "plain" << 1.0 << 0.25;
        QTest::newRow("a shadow past the box") << "shadow" << 1.0 << 1.0;
        QTest::newRow("a stroke past the box, scaled") << "stroke" << 1.0 << 0.5;
        QTest::newRow("a picture with its border") << "image" << 1.0 << 1.0;
        QTest::newRow("text at half opacity") << "plain" << 0.5 << 1.0;
        QTest::newRow("a shadow at half opacity") << "shadow" << 0.5 << 0.5;
    }
    void drawsWhatThePainterWould() {
        QFETCH(QString, kind);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QTemporaryDir dir;
        Widgets e = previewTextElement();
        // The plan cuts these to a third, so the shadow is drawn 3 off with a blur of 2.
        if (kind == "shadow")
            e.textWidget->fontShadow = std::vector<FontShadow>{{"#000000", 0.8, 9, 9, 6}};
        if (kind == "stroke") {
            e.textWidget->fontStrokeColor = QStringLiteral("#ff0000");
            e.textWidget->fontStrokeWidth = 12;
        }
        if (kind == "image") {
            QImage pic(20, 20, QImage::Format_ARGB32);
            pic.fill(QColor(255, 0, 0));
            // This replaces the text element as a whole, which is why the opacity is set only
            // after the branches.
            e = boxtest::element(1, WidgetType::image, 5, 5, 40, 40);
            e.imageWidget->imgLocalFile = previewPng(dir, "red.png", pic);
            e.imageWidget->width = 40;
            e.imageWidget->height = 40;
            e.imageWidget->borderWidth = 4;
            e.imageWidget->borderColor = QStringLiteral("#0000ff");
        }
        e.opacity = opacity;
        const WidgetPreviewMixin::Plan plan = WidgetPreviewMixin::plan(e);
        // The same plan is drawn without a layer cache and with one; the cache may save work but
        // must not change a pixel.
        for (const bool cached : {false, true}) {
            RenderContext ctx;
            if (cached)
                ctx.layers = std::make_shared<RenderLayerCache>();
            const QImage img = WidgetPreviewMixin::render(plan, ctx, scale);
            // Taking the size from img leaves the rounding of a scaled size to render(), so the
            // comparison is about pixels alone.
            QImage painted(img.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised memory, so it has to be cleared before anything is
            // composed over it.
            painted.fill(Qt::transparent);
            {
                // The block ends the painter before the image is compared.
                QPainter p(&painted);
                p.scale(scale, scale);
                // It is the plan's element that is painted, not e, since the plan has already
                // moved it and thinned its stroke and shadow.
                ElementRenderer::paint(p, plan.element, ctx);
            }
            // The format is compared first, so that a wrong format is not reported as a wrong
            // picture.
            QCOMPARE(img.format(), QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(img, painted);
        }
    }

    void imageOpacityComposes() {
        QTemporaryDir dir;
        QImage pic(20, 20, QImage::Format_ARGB32);
        pic.fill(QColor(255, 0, 0));
        Widgets e = boxtest::element(1, WidgetType::image, 5, 5, 20, 20, 0.3);
        e.imageWidget->imgLocalFile = previewPng(dir, "red.png", pic);
        e.imageWidget->width = 20;
        e.imageWidget->height = 20;
        e.opacity = 0.5;
        e.imageWidget->opacity = 0.5;
        const QImage img = WidgetPreviewMixin::render(WidgetPreviewMixin::plan(e), RenderContext{});
        // The element's opacity and the picture's own multiply: 0.5 x 0.5 = 0.25, and 0.25 x 255
        // is about 64. The margin of 3 covers rounding at each step.
        QVERIFY2(qAbs(qAlpha(img.pixel(10, 10)) - 64) <= 3,
                 qPrintable(QString::number(qAlpha(img.pixel(10, 10)))));
    }

    // A picture's border lies outside its box; the preview takes it in rather than cutting it.
    void imageBorderIsInThePreview_data() {
        // The outside column says how far the border of 4 reaches past the box: all 4 when it runs
        // round the box, and half of it, 2, when it is centred on a mask's outline.
        QTest::addColumn<bool>("masked");
        QTest::addColumn<double>("outside");
        QTest::newRow("around the box") << false << 4.0;
        QTest::newRow("along a mask reaching the edge") << true << 2.0;
    }
    void imageBorderIsInThePreview() {
        QFETCH(bool, masked);
        QFETCH(double, outside);
        QTemporaryDir dir;
        QImage pic(20, 20, QImage::Format_ARGB32);
        pic.fill(QColor(255, 0, 0));
        Widgets e = boxtest::element(1, WidgetType::image, 5, 5, 40, 40);
        e.imageWidget->imgLocalFile = previewPng(dir, "red.png", pic);
        e.imageWidget->width = 40;
        e.imageWidget->height = 40;
        e.imageWidget->borderWidth = 4;
        e.imageWidget->borderColor = QStringLiteral("#0000ff");
        // The mask is a square of 10 on a box of 40. It is stretched to the box, otherwise the
        // middle pixel checked below would be cut away.
        if (masked)
            e.clipPath = std::vector<QString>{QStringLiteral("M0 0 H10 V10 H0 Z")};
        const WidgetPreviewMixin::Plan plan = WidgetPreviewMixin::plan(e);
        // The margin counts on both sides: 40 + 2 x 4 = 48 round the box and 40 + 2 x 2 = 44 along
        // the mask.
        QCOMPARE(plan.size, QSizeF(40 + 2 * outside, 40 + 2 * outside));
        const QImage img = WidgetPreviewMixin::render(plan, RenderContext{});
        const QRgb corner = img.pixel(0, 0); // the border's outer corner
        QVERIFY2(qBlue(corner) > 200 && qAlpha(corner) > 200, qPrintable(QString::number(corner, 16)));
        // The comparison is exact, alpha included: qRgb() gives an opaque red, so neither the
        // border nor a blend may reach the middle.
        QCOMPARE(img.pixel(img.width() / 2, img.height() / 2), qRgb(255, 0, 0));
    }

    // The single shadow fields of the picture are turned into one entry of imageShadows in the
    // plan's copy.
    void legacyImageShadowAdoptedOnce() {
        Widgets e = boxtest::element(1, WidgetType::image, 0, 0, 20, 20);
        e.imageWidget->shadowColor = QStringLiteral("#000000");
        e.imageWidget->shadowOffsetX = 4;
        e.imageWidget->shadowOffsetY = 6;
        const auto once = WidgetPreviewMixin::plan(e);
        QCOMPARE(once.element.imageWidget->imageShadows->size(), std::size_t(1));
        // Planning an element that has already been planned must find that entry and not add a
        // second one.
        const auto twice = WidgetPreviewMixin::plan(once.element);
        QCOMPARE(twice.element.imageWidget->imageShadows->size(), std::size_t(1));
    }

    // A border group has nothing of its own to draw. The plan says so in its empty flag, and
    // render() still returns a clear picture that can be read at its middle.
    void aGroupBoxPreviewsEmpty() {
        Widgets e(7, WidgetType::borderGroup);
        e.width = 30;
        e.height = 30;
        const auto plan = WidgetPreviewMixin::plan(e);
        QVERIFY(plan.empty);
        const QImage img = WidgetPreviewMixin::render(plan, RenderContext{});
        QCOMPARE(qAlpha(img.pixel(15, 15)), 0);
    }

    // The view keeps its picture while nothing changes and fits it into its box.
    void theViewFitsAndKeepsItsPicture() {
        QTemporaryDir dir;
        QImage pic(20, 10, QImage::Format_ARGB32);
        pic.fill(QColor(0, 128, 0));
        Widgets e = boxtest::element(1, WidgetType::image, 0, 0, 200, 100);
        e.imageWidget->imgLocalFile = previewPng(dir, "green.png", pic);
        e.imageWidget->width = 200;
        e.imageWidget->height = 100;
        boxtest::Harness h(boxtest::document({e}));
        // The view is made without a parent here, so the test deletes it itself.
        WidgetPreviewView* view = WidgetPreviewView::builderContent(h.at(0), *h.logic);
        // The 200 x 100 element is halved to fit a box of 100 x 100, which leaves it 50 high, from
        // y 25 to 75. Hence y 10 lies above the picture and y 50 inside it.
        view->resize(100, 100);
        const QImage first = view->grab().toImage();
        // The picture's green is 128, so the limits sit well below it and leave room for scaling.
        const auto isGreen = [](QRgb c) { return qGreen(c) > 100 && qRed(c) < 40 && qBlue(c) < 40; };
        QVERIFY(!isGreen(first.pixel(50, 10))); // letterboxed: 100 x 50 in the middle
        QVERIFY(isGreen(first.pixel(50, 50)));
        QCOMPARE(view->grab().toImage(), first);
        delete view;
        // a rebuilt list draws from the previews' layer cache: nothing new is rasterised
        const RenderContext ctx = WidgetPreviewMixin::contextOf(*h.logic);
        const QImage a = WidgetPreviewMixin::render(WidgetPreviewMixin::plan(h.at(0)), ctx, 0.5);
        // The count is taken after the first render has filled the cache; if it is the same after
        // the second, no layer was added.
        const int layers = ctx.layers->count();
        QCOMPARE(WidgetPreviewMixin::render(WidgetPreviewMixin::plan(h.at(0)), ctx, 0.5), a);
        QCOMPARE(ctx.layers->count(), layers);
    }

    // A flipped video cover is mirrored and cut to its mask; the cover comes from the controller.
    void videoCoverMirroredAndMasked() {
        // The id 9 is the one by which the controller is asked for further down.
        Widgets v = boxtest::element(9, WidgetType::video, 0, 0, 40, 40);
        v.flipX = true;
        // The triangle covers the points where x + y is below 40, so 4, 4 lies inside it and 36,
        // 36 outside.
        v.clipPath = std::vector<QString>{QStringLiteral("M0 0 L40 0 L0 40 Z")};
        boxtest::Harness h(boxtest::document({v}));
        QImage cover(40, 40, QImage::Format_ARGB32);
        // The cover is red on the left and blue on the right, so that a mirrored picture can be
        // told from a plain one.
        cover.fill(Qt::red);
        for (int y = 0; y < 40; ++y)
            for (int x = 20; x < 40; ++x)
                cover.setPixel(x, y, qRgb(0, 0, 255));
        // The controller takes the cover as encoded bytes, so the image is written as PNG into
        // memory. The buffer writes into png, which therefore has to be declared first.
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        cover.save(&buf, "PNG");
        // Without a controller there is nothing to give the cover to, so the test is skipped
        // rather than failed.
        auto controller = h.logic->getVideoEditorController(9);
        if (!controller)
            QSKIP("the harness made no video controller");
        controller->setSelectedCover(png);
        // The context is made from the logic after the cover has been set, and it is through the
        // context that render() gets the cover.
        const RenderContext ctx = WidgetPreviewMixin::contextOf(*h.logic);
        const QImage img = WidgetPreviewMixin::render(WidgetPreviewMixin::plan(h.at(0)), ctx);
        // The cover is red at 4, 4, so blue there shows that the halves have changed sides.
        const QColor left = QColor::fromRgba(img.pixel(4, 4));
        QVERIFY2(left.blue() > 200 && left.red() < 60, qPrintable(left.name(QColor::HexArgb))); // mirrored
        QCOMPARE(qAlpha(img.pixel(36, 36)), 0); // outside the mask
    }
};

MIVORA_TEST(TstWidgetPreview)
#include "tst_widget_preview.moc"
