#pragma once
// Hands the editor pages the panels of the right-hand column, the element menus' popovers and
// the layer list of the left drawer.
#include "model/vuvorozo/enum/bottom_menu.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

class VuvoRozoDesktopLogicMixin;

class DesktopOrderPanels {
public:
    // Installs the factories of both editor pages; deps reach every panel made.
    static void install(EditOrderPanelActions deps = {});
    static QWidget* panel(const QString& name, VuvoRozoDesktopLogicMixin& logic,
                          const EditOrderPanelActions& deps);
    static QWidget* popover(BottomMenu kind, VuvoRozoDesktopLogicMixin& logic, std::function<void()> close);
    // The drawer's panel for a menu, or null.
    static QWidget* drawer(BottomMenu kind, VuvoRozoDesktopLogicMixin& logic, QWidget* parent);
};
