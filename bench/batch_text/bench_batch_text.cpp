// Ours: the canvas and the batch text panel over a generated 500-element card with 200 marked
// texts. A size typed into the panel's field and committed, and a colour reported by the colour
// popover, each timed until the canvas has painted (every changed text is rasterised again in that
// paint). Each run uses a new size or colour, so no cached raster can stand in. Floor:
// ElementRenderer::layer of the 200 marked texts once, in the state the last run left.
#include "../canvas_drag/drag_card.h"
#include "../common/editor_kit.h"
#include "../common/frame_stats.h"
#include "../common/generated_card.h"

#include "common/base/allocator_tuning.h"
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_batch_edit_text_widget.h"
#include "widget/dialog/vuvorozo/color_result.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QStandardPaths>
#include <cstdio>

namespace {
constexpr int kMarked = 200;
constexpr int kRuns = 3;

// 500 elements as the shared card makes them, with 75 of its shapes turned into texts: 200 texts.
CardTemplateEntity batchCard() {
    CardTemplateEntity doc = bench_card::generatedCard(500);
    int extra = kMarked - 125;
    for (int i = 2; i < 500 && extra > 0; i += 4, --extra) {
        Widgets text = bench_card::element(i - 2);
        text.id = 1700000000000 + i;
        text.x = doc.widgets[std::size_t(i)]->x;
        text.y = doc.widgets[std::size_t(i)]->y;
        doc.widgets[std::size_t(i)] = WidgetRef(std::move(text));
    }
    return doc;
}

// Waits until the canvas has painted once more; the time since t started, in ms.
double untilPainted(const dragbench::PaintCounter& paints, int before, QElapsedTimer& t) {
    while (paints.count == before && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return t.nsecsElapsed() / 1e6;
}

void pause(int ms) {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // the real 100 ms step delay, left out of the times
    DynamicBoxLogic logic(nullptr, benchkit::offlineEditorDeps(QSizeF(974, 762)));
    dragbench::loadDesktopCard(logic, batchCard());
    DynamicBoxState& s = logic.dynamicBoxState();
    std::vector<int> marked;
    for (std::size_t i = 0; i < s.widgetList().size(); ++i)
        if (s.widgetList()[i]->type == WidgetType::text) {
            s.widgetList()[i].edit().isBatchEditSelect = true;
            marked.push_back(int(i));
        }
    s.isBatchEdit.set(true);

    EditOrderPanelActions panelDeps;
    EditOrderPanelActions::ColorChanged report;
    panelDeps.openColor = [&report](QWidget*, DynamicBoxLogic*, const ColorSelectOptions&,
                                    EditOrderPanelActions::ColorChanged cb) { report = std::move(cb); };
    QWidget window;
    auto* panel = new EditOrderBatchEditTextWidget(logic, panelDeps);
    DynamicBoxCanvas* canvas = dragbench::showBesidePanel(window, logic, panel);
    canvas->flushMeasurements();
    pause(200);

    dragbench::PaintCounter paints(canvas);
    QElapsedTimer t;
    std::vector<double> sizes;
    for (int k = 0; k < kRuns; ++k) {
        auto* field = qobject_cast<CommitLineEdit*>(panel->findChild<InputWidget*>("sizeField")->editor());
        field->typeText(QString::number(30 + k));
        const int before = paints.count;
        t.start();
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(field, &out);
        sizes.push_back(untilPainted(paints, before, t));
        pause(150); // the step falls due between runs
    }

    const QString presets[] = {"#ff5757", "#5b8cff", "#19c37d", "#ffb020", "#8e44ad", "#1abc9c"};
    std::vector<double> colours;
    panel->setFontColor(panel);
    for (int k = 0; k < kRuns && report; ++k) {
        const ColorResult pick = ColorResult::solid(ColorStop{presets[k % 6], 1.0 - 0.05 * (k / 6)});
        const int before = paints.count;
        t.start();
        report(pick);
        colours.push_back(untilPainted(paints, before, t));
        pause(150);
    }

    // Floor: the marked texts rasterised once, as the canvas holds them now.
    const RenderContext ctx = logic.renderContext();
    const QTransform toDevice = canvas->documentToView();
    t.start();
    int empty = 0;
    for (int i : marked)
        if (ElementRenderer::layer(*s.widgetList()[std::size_t(i)], toDevice, ctx).image.isNull())
            ++empty;
    const double floor = t.nsecsElapsed() / 1e6;
    if (empty)
        std::fprintf(stderr, "%d empty layers\n", empty);

    const double size = benchkit::median(sizes);
    const double colour = colours.empty() ? 0 : benchkit::median(colours);
    std::printf("batch of %d marked texts on 500 elements\n", int(marked.size()));
    std::printf("size commit until painted: median %.3f ms, max %.3f ms\n", size,
                *std::max_element(sizes.begin(), sizes.end()));
    if (!colours.empty())
        std::printf("colour pick until painted: median %.3f ms, max %.3f ms\n", colour,
                    *std::max_element(colours.begin(), colours.end()));
    std::printf("floor ElementRenderer::layer of the %d texts once: %.3f ms\n", int(marked.size()), floor);
    const double ours = std::max(size, colour);
    std::printf("ratio ours/floor: %.3f (target <= 1.5)\n", floor > 0 ? ours / floor : 0.0);
    return 0;
}
