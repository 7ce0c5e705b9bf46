#pragma once
// The editor canvas of the drag benches: a 1000 × 1000 card of many elements placed by place(n),
// on a shown canvas with one element selected.
#include "drag_timing.h"

#include "../common/editor_kit.h"

#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QHBoxLayout>
#include <functional>

namespace dragbench {

// The plain 40 × 40 shape element n, at place(n).
inline Widgets dragShape(int n) {
    const QPointF at = place(n);
    Widgets e(n + 1, WidgetType::shape);
    e.shapeWidget = ShapeWidget{};
    e.shapeWidget->color = QStringLiteral("#88C0D0");
    e.x = at.x();
    e.y = at.y();
    e.width = 40;
    e.height = 40;
    return e;
}

// Loads a 1000 × 1000 card of count elements, element n made by make(n), at scale and zoom 1.
inline void loadCard(DynamicBoxLogic& logic, int count, const std::function<Widgets(int)>& make) {
    DynamicBoxState& s = logic.dynamicBoxState();
    s.pageType = 2;
    s.templateInfo.width = 1000;
    s.templateInfo.height = 1000;
    for (int n = 0; n < count; ++n) {
        Widgets e = make(n);
        e.cornerPoint = DynamicBoxLogic::cornerPointsOf(e);
        s.templateInfo.widgets.push_back(std::move(e));
    }
    logic.initData();
    s.documentScale = 1;
    s.zoom = 1;
}

// Shows the canvas at 1000 × 1000 with its first frames drawn, then selects element `selected`.
inline void showWithSelection(DynamicBoxCanvas& canvas, DynamicBoxLogic& logic, int selected) {
    canvas.resize(1000, 1000);
    canvas.show();
    settle();
    canvas.flushMeasurements();
    logic.selectItemAddBorder(selected);
    settle();
}

// Loads card for the editor's desktop layout, the controller made for its 974 × 762 canvas area.
template <class Card> void loadDesktopCard(DynamicBoxLogic& logic, Card card) {
    DynamicBoxState& s = logic.dynamicBoxState();
    s.pageType = 2;
    s.templateInfo = std::move(card);
    logic.initData();
}

// The canvas drag benches' card: count plain shapes on a shown canvas, the top one selected.
struct ShapeCanvas {
    explicit ShapeCanvas(int count)
        : logic(nullptr, benchkit::offlineEditorDeps(QSizeF(1000, 1000)))
        , canvas(&logic) {
        loadCard(logic, count, dragShape);
        showWithSelection(canvas, logic, count - 1);
    }
    const Widgets& top() const { return *logic.dynamicBoxState().widgetList().back(); }
    // Where a drag of the top element starts: 20 inside its corner, in view coordinates.
    QPointF grip() const { return canvas.toView(QPointF(top().x + 20, top().y + 20)); }

    DynamicBoxLogic logic;
    DynamicBoxCanvas canvas;
};

// The editor's desktop layout: a canvas for the 974 × 762 area with panel (240 wide) beside it,
// shown, scaled to the area and settled.
inline DynamicBoxCanvas* showBesidePanel(QWidget& window, DynamicBoxLogic& logic, QWidget* panel) {
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    auto* canvas = new DynamicBoxCanvas(&logic, &window);
    row->addWidget(canvas, 1);
    panel->setFixedWidth(240);
    row->addWidget(panel);
    window.resize(974 + 240, 762);
    window.show();
    logic.updateDocumentScale();
    settle();
    return canvas;
}

} // namespace dragbench
