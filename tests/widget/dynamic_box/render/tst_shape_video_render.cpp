#include "render_test_util.h"
#include "test_kit.h"
#include "widget/dynamic_box/render/widget_shape_util.h"
#include "widget/dynamic_box/render/widget_video_util.h"

#include <QTemporaryDir>

using namespace rendertest;

namespace {
class FakeFrames : public VideoFrameProvider {
public:
    QImage coverImage;
    QImage live;
    std::optional<QPointF> pending;
    QImage cover(qint64) const override { return coverImage; }
    QImage liveFrame(qint64) const override { return live; }
    std::optional<QPointF> pendingCropTopLeft(qint64) const override { return pending; }
};

// Left quarter red, the rest blue.
QImage quarterFrame(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::blue);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, w / 4, h), Qt::red);
    return img;
}

Widgets videoElement(double w, double h, double frameW, double frameH) {
    Widgets e(7, WidgetType::video);
    e.width = w;
    e.height = h;
    VideoWidget v;
    v.width = frameW;
    v.height = frameH;
    e.videoWidget = v;
    return e;
}

Widgets shapeElement(const QString& file, double w, double h) {
    Widgets e(3, WidgetType::shape);
    e.width = w;
    e.height = h;
    ShapeWidget s;
    s.width = 30;
    s.height = 30;
    s.centerSlice = std::vector<double>{10, 10, 20, 20};
    s.imgLocalFile = file;
    e.shapeWidget = s;
    return e;
}
} // namespace

class TstShapeVideoRender : public QObject {
    Q_OBJECT
private slots:
    void shapesMatchReference() {
        checkReference(renderCard(loadCard("shapes.json"), RenderContext{.scale = 2}), "shapes.png");
    }

    // 30 x 30 picture, slice [10, 10, 20, 20], box 300 x 60: corners stay 10 x 10.
    void nineSliceKeepsCorners() {
        ShapeWidget s;
        s.width = 30;
        s.height = 30;
        s.centerSlice = std::vector<double>{10, 10, 20, 20};
        const auto sl = WidgetShapeUtil::slices(s, QSize(30, 30), QSizeF(300, 60));
        QCOMPARE(sl.targetX, (std::array<double, 4>{0, 10, 290, 300}));
        QCOMPARE(sl.targetY, (std::array<double, 4>{0, 10, 50, 60}));
        QCOMPARE(sl.sourceX, (std::array<double, 4>{0, 10, 20, 30}));
        // A picture of twice the resolution keeps the same corners in document units.
        const auto hi = WidgetShapeUtil::slices(s, QSize(60, 60), QSizeF(300, 60));
        QCOMPARE(hi.targetX, sl.targetX);
        QCOMPARE(hi.sourceX, (std::array<double, 4>{0, 20, 40, 60}));
        // A box smaller than both borders shrinks them together.
        const auto small = WidgetShapeUtil::slices(s, QSize(30, 30), QSizeF(10, 60));
        QCOMPARE(small.targetX, (std::array<double, 4>{0, 5, 5, 10}));
        // Without a usable slice the picture stretches whole.
        s.centerSlice = std::vector<double>{1, 2};
        const auto none = WidgetShapeUtil::slices(s, QSize(30, 30), QSizeF(300, 60));
        QCOMPARE(none.targetX, (std::array<double, 4>{0, 0, 300, 300}));

        const QImage img = renderCard(single(shapeElement(dataDir() + "/frame.png", 300, 60), 300, 60));
        QCOMPARE(img.pixel(5, 5), qRgb(40, 40, 200));   // corner
        QCOMPARE(img.pixel(150, 5), qRgb(200, 40, 40)); // stretched top edge
        QCOMPARE(img.pixel(15, 5), qRgb(200, 40, 40));
        QCOMPARE(img.pixel(295, 55), qRgb(40, 40, 200));
    }

    // Colour tints keep the silhouette; opacity 0 leaves the picture; a gradient without
    // opacities is opaque.
    void tints_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<QRgb>("edge");
        QTest::newRow("black silhouette") << "#000000" << 1.0 << false << qRgb(0, 0, 0);
        QTest::newRow("opacity 0 unchanged") << "#000000" << 0.0 << false << qRgb(200, 40, 40);
        QTest::newRow("gradient without opacities") << "" << 1.0 << true << qRgb(0, 255, 0);
    }
    void tints() {
        QFETCH(QString, color);
        QFETCH(double, opacity);
        QFETCH(bool, gradient);
        QFETCH(QRgb, edge);
        Widgets e = shapeElement(dataDir() + "/frame.png", 60, 60);
        e.shapeWidget->color = color;
        e.shapeWidget->opacity = opacity;
        if (gradient)
            e.shapeWidget->gradient = std::vector<QString>{"#00ff00", "#00ff00"};
        const QImage img = renderCard(single(e, 60, 60));
        QCOMPARE(img.pixel(30, 3), edge);
        QCOMPARE(qAlpha(img.pixel(30, 30)), 60); // the centre keeps its own transparency
    }

    void shapeWithoutPictureShowsPlaceholder() {
        const QImage img = renderCard(single(shapeElement("", 60, 40), 60, 40));
        QCOMPARE(img.pixel(2, 2), qRgb(0xF0, 0xF1, 0xF3));
        QCOMPARE(img.pixel(57, 37), qRgb(0xF0, 0xF1, 0xF3));
    }

    // The cover sits with the crop corner at the box origin: 0.25 of 192 moves it 48 left.
    void liveVideoCoverFollowsCrop() {
        auto frames = std::make_shared<FakeFrames>();
        frames->coverImage = quarterFrame(192, 108);
        Widgets e = videoElement(100, 50, 192, 108);
        e.videoWidget->cacheMinCrop = {0.25, 0};
        RenderContext ctx;
        ctx.videos = frames;
        ElementPaintOptions live;
        live.liveVideo = true;
        QImage img = CardRenderer::render(single(e, 100, 50), ctx, live);
        QCOMPARE(img.pixel(1, 10), qRgb(0, 0, 255)); // the red quarter lies left of the box

        e.videoWidget->cacheMinCrop = {0.0, 0};
        img = CardRenderer::render(single(e, 100, 50), ctx, live);
        QCOMPARE(img.pixel(1, 10), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(60, 10), qRgb(0, 0, 255));

        // A pending crop corner of the controller wins over the stored one.
        frames->pending = QPointF(0.25, 0);
        img = CardRenderer::render(single(e, 100, 50), ctx, live);
        QCOMPARE(img.pixel(1, 10), qRgb(0, 0, 255));

        // The playing frame's crop window fills the box over the cover.
        frames->live = quarterFrame(400, 200);
        e.videoWidget->cacheMaxCrop = {0.25, 1};
        frames->pending = QPointF(0, 0);
        img = CardRenderer::render(single(e, 100, 50), ctx, live);
        QCOMPARE(img.pixel(90, 40), qRgb(255, 0, 0));

        // In the crop editor the focused video is left empty.
        live.hideVideo = true;
        img = CardRenderer::render(single(e, 100, 50), ctx, live);
        QVERIFY(isClear(img.pixel(50, 25)));
    }

    // The static box shows the cover covering the box, mirrored, cut by the mask; the
    // placeholder while there is no cover.
    void staticVideo() {
        auto frames = std::make_shared<FakeFrames>();
        frames->coverImage = quarterFrame(100, 100);
        Widgets e = videoElement(100, 100, 100, 100);
        e.clipPath = std::vector<QString>{"M0 0 L100 0 L0 100 Z"};
        RenderContext ctx;
        ctx.videos = frames;
        QImage img = CardRenderer::render(single(e, 100, 100), ctx);
        QCOMPARE(img.pixel(5, 50), qRgb(255, 0, 0));
        QVERIFY(isClear(img.pixel(90, 90)));
        e.flipX = true;
        img = CardRenderer::render(single(e, 100, 100), ctx);
        QCOMPARE(img.pixel(5, 50), qRgb(0, 0, 255));
        QVERIFY(isClear(img.pixel(90, 90))); // the mask does not turn with the picture

        img = CardRenderer::render(single(e, 100, 100), RenderContext{});
        QCOMPARE(img.pixel(5, 5), qRgb(0xF0, 0xF1, 0xF3));
    }
};
MIVORA_TEST(TstShapeVideoRender)
#include "tst_shape_video_render.moc"
