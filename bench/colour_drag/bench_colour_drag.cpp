// A generated card of 500 elements (texts and shapes) with one text selected, the colour dialog
// open for its fill: 200 palette moves, each timed from the move to the canvas frame that shows
// the new colour. The floor is the rasterisation of that text alone (ElementRenderer::layer) for
// the same colours, each timed right after its move.
#include "../canvas_drag/drag_card.h"
#include "../common/editor_kit.h"

#include "common/base/allocator_tuning.h"
#include "widget/dialog/vuvorozo/color_picker_slider.h"
#include "widget/dialog/vuvorozo/color_receivers.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QStandardPaths>
#include <QTimer>

namespace {
QPointF colourBenchPath(int k, const QSize& area) {
    // a zigzag that keeps inside the palette
    const double x = 4 + std::fmod(k * 7.0, area.width() - 8);
    const double y = 4 + std::fmod(k * 3.0, area.height() - 8);
    return {x, y};
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    DynamicBoxLogic logic(nullptr, benchkit::offlineEditorDeps(QSizeF(1000, 1000)));
    dragbench::loadCard(logic, 500, [](int n) {
        if (n % 2 == 0)
            return dragbench::dragShape(n);
        const QPointF at = dragbench::place(n);
        Widgets e(n + 1, WidgetType::text);
        e.textWidget = TextWidget(QStringLiteral("歌名%1 Song").arg(n), TextAxis::horizontal, 24);
        e.textWidget->fontColor = QStringLiteral("#333333");
        e.textWidget->fontStrokeWidth = 2;
        e.textWidget->fontStrokeColor = QStringLiteral("#ffffff");
        e.x = at.x();
        e.y = at.y();
        e.width = 160;
        e.height = 40;
        return e;
    });
    DynamicBoxState& s = logic.dynamicBoxState();
    DynamicBoxCanvas canvas(&logic);
    const int selected = 499; // a text
    dragbench::showWithSelection(canvas, logic, selected);

    int finals = 0;
    auto* dialog = new ColorSelectDesktopDialog(
        ColorReceivers::textFillOptions(*s.widgetList()[selected]->textWidget, {}),
        [&](const ColorResult& r) {
            if (r.isFinal)
                ++finals;
            logic.editSelected([&](Widgets& w) { ColorReceivers::textFill(*w.textWidget, r); },
                               r.isFinal ? DynamicBoxLogic::EditFlags(DynamicBoxLogic::Edit::step)
                                         : DynamicBoxLogic::EditFlags());
        });
    dialog->rebuild();
    dialog->resize(dialog->sizeHint().expandedTo(QSize(240, 500)));
    dialog->QWidget::show();
    dragbench::settle();
    ColorPalette* palette = dialog->palette();
    dragbench::PaintCounter paints(&canvas);

    // The floor: the same text rasterised with the colour each move gave it, nothing else, timed
    // right after that move so that a change of load on the machine falls on both alike. Without
    // the layer cache: the canvas already holds a raster for each of these colours.
    RenderContext ctx = logic.renderContext();
    ctx.layers.reset();
    const QTransform toDevice = QTransform::fromScale(canvas.devicePixelRatioF(), canvas.devicePixelRatioF());
    Widgets text = *s.widgetList()[selected];

    std::vector<double> ours, handling, floor;
    dragbench::send(palette, QEvent::MouseButtonPress, colourBenchPath(0, palette->size()));
    dragbench::settle();
    QElapsedTimer t;
    for (int k = 1; k <= 200; ++k) {
        t.start();
        dragbench::send(palette, QEvent::MouseMove, colourBenchPath(k, palette->size()));
        handling.push_back(t.nsecsElapsed() / 1e6);
        dragbench::settle();
        ours.push_back(t.nsecsElapsed() / 1e6);
        text.textWidget->fontColor = s.widgetList()[selected]->textWidget->fontColor;
        t.start();
        const ElementLayer layer = ElementRenderer::layer(text, toDevice, ctx);
        floor.push_back(t.nsecsElapsed() / 1e6);
        (void)layer;
    }
    dragbench::send(palette, QEvent::MouseButtonRelease, colourBenchPath(200, palette->size()));
    dragbench::settle();
    // What the window's frame costs when nothing changed: the text's place on the canvas repainted.
    std::vector<double> repaint;
    const Widgets& shown = *s.widgetList()[selected];
    const QRect place = QRectF(canvas.toView(QPointF(shown.x, shown.y)),
                               canvas.toView(QPointF(shown.x + shown.width, shown.y + shown.height)))
                            .toAlignedRect()
                            .adjusted(-4, -4, 4, 4);
    for (int k = 0; k < 200; ++k) {
        t.start();
        canvas.update(place);
        dragbench::settle();
        repaint.push_back(t.nsecsElapsed() / 1e6);
    }
    std::fprintf(stderr, "p95 of the move's handling alone (edit, dialog) %.3f ms\n",
                 benchkit::p95(handling));
    std::fprintf(stderr, "p95 of a repaint of the text's place with nothing changed %.3f ms\n",
                 benchkit::p95(repaint));
    std::fprintf(stderr, "%d canvas paints, %d final results, %zu undo steps\n", paints.count, finals,
                 s.stepList.size());
    std::printf("ours %.3f\nfloor %.3f\n", benchkit::p95(ours), benchkit::p95(floor));
    delete dialog;
    return 0;
}
