/*
 * Picks the controllers for a space kind by searching from the calling controller. Templates have
 * their own tabs, list and home classes; other kinds go through the asset classes, which also take
 * the kind as a key. Callers of the two lookups must handle null.
 */
#include "page/module/space/space_group/space_kinds.h"

#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_list_logic.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template/template_list_logic.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"

SpaceGroupTabsLogic* SpaceKinds::tabsOf(const Logic& from, SpaceEnum kind) {
    if (kind == SpaceEnum::space_template)
        return from.find<SpaceTemplateLogic>();
    return SpaceAssetTabLogic::tabOf(from, kind);
}

SpaceGroupList* SpaceKinds::listOf(const Logic& from, SpaceEnum kind, qint64 groupId) {
    if (kind == SpaceEnum::space_template)
        return from.find<TemplateListLogic>(QString::number(groupId));
    return SpaceAssetListLogic::listOf(from, kind, groupId);
}

void SpaceKinds::changeEditState(const Logic& from, SpaceEnum kind) {
    if (kind == SpaceEnum::space_template) {
        // If no home is found, the mode is left as it is.
        if (SpaceTemplateHomeLogic* home = from.find<SpaceTemplateHomeLogic>())
            home->changeEditState();
    } else if (SpaceHomeLogic* home = from.find<SpaceHomeLogic>()) {
        home->changeEditState();
    }
}
