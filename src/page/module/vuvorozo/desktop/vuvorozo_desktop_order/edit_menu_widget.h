#pragma once
// The element menu grid (4 columns) at the top of each element panel, and the grid of the six
// canvas alignments (3 columns). Both only forward a tap to the editor's commands.
#include "model/vuvorozo/enum/position_align.h"
#include "model/vuvorozo/menu_entity.h"

#include <QString>
#include <vector>

class QWidget;
class VuvoRozoDesktopLogicMixin;
struct Widgets;

// The lock item of a locked element reads "解锁" in this red.
inline constexpr unsigned kUnlockTint = 0xDF0000;

// element: the selected element, or null (the group panel). Each cell is the anchor of the popover
// its item opens.
QWidget* editMenuWidget(const std::vector<MenuEntity>& menus, const Widgets* element,
                        VuvoRozoDesktopLogicMixin& logic, QWidget* parent);

// What the grid editMenuWidget makes shows for these menus and element: the items, and whether
// the lock item reads "解锁". Equal strings, equal grids.
QString editMenuShape(const std::vector<MenuEntity>& menus, const Widgets* element);

// Paints the menus once out of sight, so the first panel that shows one finds its font, glyphs
// and icons ready.
void warmEditMenus(const std::vector<const std::vector<MenuEntity>*>& menus,
                   VuvoRozoDesktopLogicMixin& logic);

struct PositionEntry {
    QString name;
    QString icon;
    PositionAlign type;
};
// The six entries in grid order.
const std::vector<PositionEntry>& positionList();
QWidget* positionSettingWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent);
