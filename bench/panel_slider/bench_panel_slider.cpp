// Ours: the canvas and the geometry section over a generated 500-element card, the angle slider of a
// selected text dragged by 200 synthetic moves; each move is timed until the events it caused (the
// canvas repaint, the section rebuild) are handled. Then X commits, each timed until the canvas has
// painted it. Floor: ElementRenderer::layer of that text alone at each rotation the drag wrote.
#include "../canvas_drag/drag_card.h"
#include "../common/editor_kit.h"
#include "../common/frame_stats.h"
#include "../common/generated_card.h"

#include "common/base/allocator_tuning.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/common_order_edit_widget.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <cstdio>

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // the real 100 ms step delay
    DynamicBoxLogic logic(nullptr, benchkit::offlineEditorDeps(QSizeF(974, 762)));
    dragbench::loadDesktopCard(logic, bench_card::generatedCard(500));
    DynamicBoxState& s = logic.dynamicBoxState();

    QWidget window;
    auto* section = new CommonOrderEditWidget(logic, false);
    DynamicBoxCanvas* canvas = dragbench::showBesidePanel(window, logic, section);

    int text = -1;
    for (std::size_t i = 0; i < s.widgetList().size() && text < 0; ++i)
        if (s.widgetList()[i]->type == WidgetType::text)
            text = int(i);
    logic.selectItemAddBorder(text);
    dragbench::settle();
    canvas->flushMeasurements();

    PropertySlider* slider = section->findChild<ProgressInputWidget*>("angleRow")->slider();
    const double y = slider->height() / 2.0;
    dragbench::send(slider, QEvent::MouseButtonPress, QPointF(8, y));
    dragbench::settle();
    std::vector<double> moves;
    std::vector<double> angles;
    QElapsedTimer t;
    for (int k = 0; k < 200; ++k) {
        const double x = 8 + (k % 80 < 40 ? k % 40 : 40 - k % 40) * 2.2;
        t.start();
        dragbench::send(slider, QEvent::MouseMove, QPointF(x, y));
        dragbench::settle();
        moves.push_back(t.nsecsElapsed() / 1e6);
        angles.push_back(s.widgetList()[std::size_t(text)]->rotationAngle);
    }
    dragbench::send(slider, QEvent::MouseButtonRelease, QPointF(8, y));
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // X commits: from the focus leaving the field until the canvas has painted the move.
    dragbench::PaintCounter paints(canvas);
    auto* x = section->findChild<SuffixInputWidget*>("fieldX");
    std::vector<double> commits;
    for (int k = 0; k < 20; ++k) {
        const int before = paints.count;
        x->typeText(QString::number(100 + 7 * k));
        t.start();
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(x, &out);
        while (paints.count == before && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        commits.push_back(t.nsecsElapsed() / 1e6);
        wait.restart();
        while (wait.elapsed() < 150) // the step falls due between commits
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Floor: the same text rasterised alone at each rotation of the drag.
    const RenderContext ctx = logic.renderContext();
    const QTransform toDevice = canvas->documentToView();
    Widgets element = *s.widgetList()[std::size_t(text)];
    std::vector<double> floor;
    for (double a : angles) {
        element.rotationAngle = a;
        t.start();
        const ElementLayer layer = ElementRenderer::layer(element, toDevice, ctx);
        floor.push_back(t.nsecsElapsed() / 1e6);
        if (layer.image.isNull())
            std::fprintf(stderr, "empty layer\n");
    }

    const double ours = benchkit::p95(moves);
    const double base = benchkit::p95(floor);
    std::printf(
        "angle slider, 200 moves on 500 elements: p95 per move %.3f ms (target < 16), median %.3f ms\n", ours,
        benchkit::median(moves));
    std::printf("X commit until painted: median %.3f ms, max %.3f ms (no 100 ms step delay)\n",
                benchkit::median(commits), *std::max_element(commits.begin(), commits.end()));
    std::printf("floor ElementRenderer::layer of the text alone: p95 %.3f ms\n", base);
    std::printf("ratio ours/floor: %.3f (target <= 3.0)\n", base > 0 ? ours / base : 0.0);
    return 0;
}
