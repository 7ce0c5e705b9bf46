#include "render_test_util.h"
#include "test_kit.h"
#include "widget/dynamic_box/render/widget_image_util.h"

#include <QPainterPathStroker>
#include <QTemporaryDir>

using namespace rendertest;

namespace {
// A solid picture file in dir.
QString solidPicture(const QTemporaryDir& dir, const QColor& c, const QString& name = "solid.png") {
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(c);
    const QString path = dir.filePath(name);
    img.save(path);
    return path;
}

Widgets imageElement(const QString& file, double w, double h) {
    Widgets e(1, WidgetType::image);
    e.width = w;
    e.height = h;
    ImageWidget i;
    i.width = w;
    i.height = h;
    i.imgLocalFile = file;
    e.imageWidget = i;
    return e;
}
} // namespace

class TstImageRender : public QObject {
    Q_OBJECT
private slots:
    void fixtureMatchesReference() {
        checkReference(renderCard(loadCard("image_mask.json"), RenderContext{.scale = 2}), "image_mask.png");
    }

    void boxFitSize_data() {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QSizeF>("natural");
        QTest::addColumn<QSizeF>("expected");
        QTest::newRow("square into wide") << QSizeF(200, 100) << QSizeF(50, 50) << QSizeF(100, 100);
        QTest::newRow("zero width natural") << QSizeF(200, 100) << QSizeF(0, 50) << QSizeF(200, 100);
        QTest::newRow("wide into square") << QSizeF(100, 100) << QSizeF(40, 10) << QSizeF(100, 25);
    }
    void boxFitSize() {
        QFETCH(QSizeF, box);
        QFETCH(QSizeF, natural);
        QFETCH(QSizeF, expected);
        QCOMPARE(WidgetImageUtil::getBoxFitSize(box, natural), expected);
    }

    // Scaled about the path's own origin: data that starts at (100, 100) lands displaced by 100 k.
    void maskFitting() {
        const QSizeF box(200, 100);
        const auto atOrigin =
            WidgetImageUtil::fittedMask(std::vector<QString>{"M0 0 L50 0 L50 50 L0 50 Z"}, box);
        QVERIFY(atOrigin);
        QCOMPARE(atOrigin->boundingRect(), QRectF(50, 0, 100, 100));
        const auto shifted =
            WidgetImageUtil::fittedMask(std::vector<QString>{"M100 100 L150 100 L150 150 L100 150 Z"}, box);
        QVERIFY(shifted);
        QCOMPARE(shifted->boundingRect(), QRectF(50 + 200, 200, 100, 100));
        // Nothing usable: no mask at all.
        QVERIFY(!WidgetImageUtil::fittedMask(std::vector<QString>{}, box));
        QVERIFY(!WidgetImageUtil::fittedMask(std::vector<QString>{""}, box));
        QVERIFY(!WidgetImageUtil::fittedMask(std::vector<QString>{"M0 0 L10 0"}, box));
    }

    // The area outside the mask is cleared; mirroring moves the picture, not the mask.
    void maskClearsOutside_data() {
        QTest::addColumn<bool>("flip");
        QTest::newRow("plain") << false;
        QTest::newRow("flipX") << true;
    }
    void maskClearsOutside() {
        QFETCH(bool, flip);
        QTemporaryDir dir;
        QImage two(40, 40, QImage::Format_ARGB32);
        two.fill(Qt::red);
        for (int y = 0; y < 40; ++y)
            for (int x = 20; x < 40; ++x)
                two.setPixel(x, y, qRgb(0, 0, 255));
        two.save(dir.filePath("two.png"));
        Widgets e = imageElement(dir.filePath("two.png"), 100, 100);
        e.flipX = flip;
        e.clipPath = std::vector<QString>{"M0 0 L100 0 L0 100 Z"}; // the top-left half
        const QImage img = renderCard(single(e, 100, 100));
        QVERIFY(isClear(img.pixel(90, 90)));
        QVERIFY(isClear(img.pixel(60, 60)));
        QVERIFY(isInked(img.pixel(10, 10)));
        QVERIFY(isInked(img.pixel(80, 5)));
        // Left of the picture is red unless mirrored.
        QCOMPARE(qRed(img.pixel(10, 10)) > 200, !flip);
        QCOMPARE(qBlue(img.pixel(10, 10)) > 200, flip);
    }

    // A box whose edges fall between pixels: the rows it half covers beyond the mask stay clear,
    // with no faint line of the picture along the top and bottom (or the sides).
    void maskLeavesNoLineAlongTheBoxEdges_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("scale");
        // twice as wide as high: it touches the box's sides, not its top and bottom
        QTest::newRow("wide, 1x") << "M0 50 L100 0 L200 50 L100 100 Z" << 1.0;
        QTest::newRow("wide, 0.6x") << "M0 50 L100 0 L200 50 L100 100 Z" << 0.6;
        // twice as high as wide: the other way round
        QTest::newRow("tall, 1x") << "M50 0 L100 100 L50 200 L0 100 Z" << 1.0;
    }
    void maskLeavesNoLineAlongTheBoxEdges() {
        QFETCH(QString, mask);
        QFETCH(double, scale);
        QTemporaryDir dir;
        Widgets e = imageElement(solidPicture(dir, Qt::blue), 300.3, 300.3);
        e.x = 20.5;
        e.y = 20.4;
        e.clipPath = std::vector<QString>{mask};
        RenderContext ctx;
        ctx.scale = scale;
        const QImage img = renderCard(single(e, 360, 360), ctx);
        QVERIFY(isInked(img.pixel(img.width() / 2, img.height() / 2)));
        // every pixel touched by the box's edges: clear wherever the mask is not near
        const QRectF box = QRectF(e.x, e.y, e.width, e.height);
        const QRect edges = QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect();
        const auto fitted = WidgetImageUtil::fittedMask(e.clipPath, box.size());
        QVERIFY(fitted);
        const QPainterPath near = QPainterPathStroker(QPen(Qt::black, 4)).createStroke(*fitted) + *fitted;
        int checked = 0;
        auto check = [&](int x, int y) {
            const QPointF unit((x + 0.5) / scale - box.x(), (y + 0.5) / scale - box.y());
            if (near.contains(unit))
                return;
            ++checked;
            QVERIFY2(
                isClear(img.pixel(x, y)),
                qPrintable(QStringLiteral("(%1, %2): alpha %3").arg(x).arg(y).arg(qAlpha(img.pixel(x, y)))));
        };
        for (int x = edges.left(); x <= edges.right(); ++x) {
            check(x, edges.top());
            check(x, edges.bottom());
        }
        for (int y = edges.top(); y <= edges.bottom(); ++y) {
            check(edges.left(), y);
            check(edges.right(), y);
        }
        QVERIFY(checked > 100);
    }

    // The picture's left edge at dx, its shadow's at dx + offset, both of the picture's size.
    void unmaskedShadowFollowsPicture() {
        QTemporaryDir dir;
        Widgets e = imageElement(solidPicture(dir, Qt::red), 100, 60);
        e.imageWidget->width = 40;
        e.imageWidget->height = 40;
        e.imageWidget->dx = 20;
        e.imageWidget->dy = 0;
        e.imageWidget->imageShadows = std::vector<ImageShadow>{ImageShadow{"#000000", 1, 10, 10, 0}};
        const QImage img = renderCard(single(e, 100, 60));
        auto leftEdge = [&](int y) {
            for (int x = 0; x < img.width(); ++x)
                if (isInked(img.pixel(x, y)))
                    return x;
            return -1;
        };
        QCOMPARE(leftEdge(20), 20);
        QCOMPARE(leftEdge(45), 30);
        QVERIFY(isInked(img.pixel(69, 45)));
        QVERIFY(isClear(img.pixel(71, 45)));
        QCOMPARE(img.pixel(25, 20), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(35, 45), qRgb(0, 0, 0)); // tinted fully black
    }

    // Under a mask a shadow is opaque: its colour mixed with black by its opacity.
    void maskedShadowIsOpaqueMix() {
        QTemporaryDir dir;
        Widgets e = imageElement(solidPicture(dir, Qt::white), 100, 100);
        e.clipPath = std::vector<QString>{"M0 0 L50 0 L50 50 L0 50 Z"};
        e.imageWidget->imageShadows = std::vector<ImageShadow>{ImageShadow{"#ff0000", 0.5, 20, 20, 0}};
        const QImage img = renderCard(single(e, 140, 140));
        const QRgb shadow = img.pixel(110, 110);
        QCOMPARE(qAlpha(shadow), 255);
        QVERIFY(std::abs(qRed(shadow) - 128) <= 2);
        QCOMPARE(qGreen(shadow), 0);
        QCOMPARE(img.pixel(50, 50), qRgb(255, 255, 255));
    }

    // Older documents: one shadow at the old offset, no blur, opacity 1, moved into the list.
    void legacyShadow() {
        ImageWidget i;
        i.shadowColor = QStringLiteral("#000000");
        i.shadowOffsetX = 4;
        const auto shadows = WidgetImageUtil::shadowsOf(i);
        QCOMPARE(shadows.size(), size_t(1));
        QCOMPARE(shadows[0], (ImageShadow{"#000000", 1, 4, 0, 0}));
        QVERIFY(WidgetImageUtil::adoptLegacyShadow(i));
        QCOMPARE(i.imageShadows->size(), size_t(1));
        QVERIFY(!WidgetImageUtil::adoptLegacyShadow(i));
        ImageWidget none;
        QVERIFY(WidgetImageUtil::shadowsOf(none).empty());
        QVERIFY(!WidgetImageUtil::adoptLegacyShadow(none));
    }

    // The border lies wholly outside the box and its width is in document units.
    void borderOutsideTheBox_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("3x") << 3.0;
    }
    void borderOutsideTheBox() {
        QFETCH(double, scale);
        QTemporaryDir dir;
        Widgets e = imageElement(solidPicture(dir, Qt::white), 40, 40);
        e.x = 10;
        e.y = 10;
        e.imageWidget->borderWidth = 4;
        e.imageWidget->borderColor = QStringLiteral("#00ff00");
        const QImage img = renderCard(single(e, 60, 60), RenderContext{.scale = scale});
        auto px = [&](double x, double y) { return img.pixel(int(x * scale), int(y * scale)); };
        QCOMPARE(px(7.5, 30), qRgb(0, 255, 0));
        QCOMPARE(px(6.5, 30), qRgb(0, 255, 0));
        QVERIFY(isClear(px(5.5, 30)));
        QCOMPARE(px(10.5, 30), qRgb(255, 255, 255));
    }
};
MIVORA_TEST(TstImageRender)
#include "tst_image_render.moc"
