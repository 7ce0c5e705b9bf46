// The collage canvas of the desktop page with nine large pictures; the middle cell selected and
// its picture panned.
#include "drag_timing.h"

#include "common/base/allocator_tuning.h"
#include "common/base/get.h"
#include "model/collage/collage_template_helper.h"
#include "page/tool/collage/render/collage_renderer.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "page/tool/collage/view/collage_layout_widget.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString writePicture(const QTemporaryDir& dir, int n) {
    QImage img(4000, 3000, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(n * 40, 160, 220));
    QPainter p(&img);
    for (int k = 0; k < 12; ++k)
        p.fillRect(QRect(k * 333, (k * 211 + n * 97) % 2500, 300, 500),
                   QColor::fromHsv((n * 40 + k * 25) % 360, 200, 150));
    p.end();
    const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(n));
    img.save(path, "JPG", 85);
    return path;
}

bool waitUntil(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

template <class F> std::vector<double> timed(int times, F&& f) {
    std::vector<double> out;
    QElapsedTimer t;
    for (int i = 0; i < times; ++i) {
        t.start();
        f();
        out.push_back(t.nsecsElapsed() / 1e6);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    std::vector<QString> pictures;
    for (int n = 0; n < 9; ++n)
        pictures.push_back(writePicture(dir, n));

    auto* logic = static_cast<DesktopCollageLogic*>(
        &Get::put<CollageController>(std::make_unique<DesktopCollageLogic>()));
    logic->state().templateEntity->scaleEntity = ScaleEntity{1080, 1920, 72, 128, QStringLiteral("9:16")};
    logic->onTemplateChanged(CollageTemplateHelper::layoutEntitiesAtImageCount(9)[2], IndexPath{7, 2});
    for (int n = 0; n < 9; ++n)
        logic->cells.at(n).imageEntity = CollageImageEntity{pictures[n], 4000, 3000};
    logic->update();

    CollageCanvas canvas(CollageCanvas::kDesktopFallback);
    canvas.resize(946, 734);
    canvas.show();
    if (!waitUntil([&] {
            canvas.ensureLayout();
            return canvas.layoutWidget()->boxes().size() == 9 && canvas.settled() &&
                   logic->cells.at(4).key->state().imageSize.has_value();
        })) {
        std::fprintf(stderr, "the canvas did not settle\n");
        return 1;
    }
    logic->didSelectedItemAtId(4);
    dragbench::settle();
    waitUntil([&] { return canvas.settled(); });

    CollageBox* box = nullptr;
    for (CollageBox* b : canvas.layoutWidget()->boxes())
        if (b->id() == 4)
            box = b;
    const double vs = *canvas.viewScale();
    const QRectF cellOnScreen(canvas.boxRect().topLeft() + box->rect().topLeft() / vs,
                              box->rect().size() / vs);
    dragbench::PaintCounter paints(&canvas);
    const double drag = dragbench::roundsP95(&canvas, cellOnScreen.center());

    // floor: that picture, decoded as the canvas decodes it, drawn once at its size
    const QSizeF shown = *logic->cells.at(4).key->state().imageSize;
    const QImage decoded =
        CollageRenderer::loadLocal(pictures[4], CollageRenderer::decodeBound(shown, 1 / vs));
    QImage target(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    const std::vector<double> floorTimes = timed(300, [&] {
        QPainter p(&target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setClipRect(cellOnScreen);
        p.drawImage(QRectF(cellOnScreen.topLeft(), shown / vs), decoded);
    });
    const double floor = dragbench::p95(floorTimes);

    // saving the collage against painting the nine pictures into one image
    const std::vector<double> renders = timed(3, [&] { canvas.renderImage(1); });
    const std::vector<double> plain = timed(3, [&] {
        QImage out(1080, 1920, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&out);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        for (int n = 0; n < 9; ++n) {
            const QRectF slot((n % 3) * 360, (n / 3) * 640, 360, 640);
            const QImage img =
                CollageRenderer::loadLocal(pictures[n], CollageRenderer::decodeBound(slot.size(), 1));
            p.drawImage(slot, img);
        }
    });

    std::printf("drag p95 per update (median of 9 rounds of 300): %.3f ms (target < 16), %d paints\n", drag,
                paints.count);
    std::printf("floor: one picture drawn at its size: p95 %.3f ms\n", floor);
    std::printf("render 1080 x 1920: %.1f ms; nine pictures painted into one image: %.1f ms\n",
                dragbench::median(renders), dragbench::median(plain));
    std::printf("ratio drag-p95/floor: %.3f (target <= 2)\n", floor > 0 ? drag / floor : 0.0);
    canvas.hide();
    Get::removeAll();
    return 0;
}
