// Ours: the editor canvas with a card of plain shape elements; the top one selected and dragged.
#include "drag_timing.h"

#include "../common/editor_kit.h"

#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QStandardPaths>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    for (int count : {100, 300, 1000}) {
        DynamicBoxLogic logic(nullptr, benchkit::offlineEditorDeps(QSizeF(1000, 1000)));
        DynamicBoxState& s = logic.dynamicBoxState();
        s.pageType = 2;
        s.templateInfo.width = 1000;
        s.templateInfo.height = 1000;
        for (int n = 0; n < count; ++n) {
            const QPointF at = dragbench::place(n);
            Widgets e(n + 1, WidgetType::shape);
            e.shapeWidget = ShapeWidget{};
            e.shapeWidget->color = QStringLiteral("#88C0D0");
            e.x = at.x();
            e.y = at.y();
            e.width = 40;
            e.height = 40;
            e.cornerPoint = DynamicBoxLogic::cornerPointsOf(e);
            s.templateInfo.widgets.push_back(std::move(e));
        }
        logic.initData();
        s.documentScale = 1;
        s.zoom = 1;
        DynamicBoxCanvas canvas(&logic);
        canvas.resize(1000, 1000);
        canvas.show();
        dragbench::settle();
        canvas.flushMeasurements();
        logic.selectItemAddBorder(count - 1);
        dragbench::settle();
        const Widgets& top = *s.widgetList().back();
        dragbench::PaintCounter paints(&canvas);
        const QPointF before(top.x, top.y);
        const double figure = dragbench::roundsP95(&canvas, canvas.toView(QPointF(top.x + 20, top.y + 20)));
        const Widgets& moved = *s.widgetList().back();
        std::fprintf(stderr, "ours moved by (%.0f, %.0f), %d paints\n", moved.x - before.x(),
                     moved.y - before.y(), paints.count);
        std::printf("ours %d %.3f\n", count, figure);
    }
    return 0;
}
