/*
 * Turns panel names and BottomMenu kinds into widgets for the editor pages. install puts two
 * lambdas into the factories of VuvoRozoDeskTopPageBase, and these call panel and popover when a
 * page asks for a widget. drawer is not registered there, so its user calls it directly. Nothing
 * is cached: a call that finds a match makes a new widget, and an unknown name or kind gives null,
 * which the caller has to handle.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/desktop_order_panels.h"

#include "page/module/vuvorozo/desktop/vuvo_rozo_desk_top_page_base.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/arrangement_popovers.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_batch_edit_text_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_canvas_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_image_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_shape_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_video_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_text_area_list_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/layer_list_widget.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "widget/dialog/vuvorozo/video_trim_dialog.h"

#include <QScrollArea>

// The panel lambda holds its own copy of deps, so the caller's object may go away after install
// returns. The popover lambda needs no deps.
void DesktopOrderPanels::install(EditOrderPanelActions deps) {
    VuvoRozoDeskTopPageBase::panelFactory() = [deps](const QString& name, VuvoRozoDesktopLogicMixin& logic) {
        return panel(name, logic, deps);
    };
    VuvoRozoDeskTopPageBase::popoverFactory() = [](BottomMenu kind, VuvoRozoDesktopLogicMixin& logic,
                                                   std::function<void()> close) {
        return popover(kind, logic, std::move(close));
    };
}

// Names are compared exactly, including case. The panels are made without a parent, so the caller
// takes ownership by placing or deleting them. The group panel and the text area list take the
// logic alone; the others get deps as well.
QWidget* DesktopOrderPanels::panel(const QString& name, VuvoRozoDesktopLogicMixin& logic,
                                   const EditOrderPanelActions& deps) {
    if (name == QLatin1String("EditOrderCanvasWidget"))
        return new EditOrderCanvasWidget(logic, deps);
    if (name == QLatin1String("EditOrderGroupWidget"))
        return new EditOrderGroupWidget(logic);
    if (name == QLatin1String("EditOrderTextWidget"))
        return new EditOrderTextWidget(logic, deps);
    if (name == QLatin1String("EditOrderBatchEditTextWidget"))
        return new EditOrderBatchEditTextWidget(logic, deps);
    if (name == QLatin1String("EditTextAreaListWidget"))
        return new EditTextAreaListWidget(logic);
    if (name == QLatin1String("EditOrderShapeWidget"))
        return new EditOrderShapeWidget(logic, deps);
    if (name == QLatin1String("EditOrderImageWidget"))
        return new EditOrderImageWidget(logic, deps);
    if (name == QLatin1String("EditOrderVideoWidget"))
        return new EditOrderVideoWidget(logic, deps);
    return nullptr; // the element panels come with their own parts
}

// One case runs per call, so close is moved at most once. For a kind without a popover it is
// dropped uncalled, so a caller that gets null must not wait for it.
QWidget* DesktopOrderPanels::popover(BottomMenu kind, VuvoRozoDesktopLogicMixin& logic,
                                     std::function<void()> close) {
    switch (kind) {
    case BottomMenu::flip:
        return new FlipSettingWidget(logic, std::move(close));
    case BottomMenu::adjustment:
        return new AdjustmentSettingWidget(logic, std::move(close));
    case BottomMenu::layer:
        return new LayerSettingWidget(logic, std::move(close));
    case BottomMenu::coordinateAlignment:
        return new CoordinateAlignmentWidget(logic, std::move(close));
    case BottomMenu::videoTrim:
        return VideoTrimDialog::create(logic, std::move(close));
    default:
        return nullptr;
    }
}

QWidget* DesktopOrderPanels::drawer(BottomMenu kind, VuvoRozoDesktopLogicMixin& logic, QWidget* parent) {
    if (kind != BottomMenu::layer)
        return nullptr;
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width. With the horizontal bar switched off, a list wider
    // than the viewport would have a part that no bar leads to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget hands the list to the scroll area, so deleting the scroll area, or its parent,
    // deletes both.
    scroll->setWidget(new LayerListWidget(logic));
    return scroll;
}
