/*
 * Provides the app-scope controller of the phone tab bar, whose filter groups take their choices
 * from CatalogueFilterChoices on construction and on later calls of syncFilterGroups().
 */
#include "page/tabbar/tab_bar_logic.h"

#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"

TabBarLogic::TabBarLogic() {
    syncFilterGroups();
}

TabBarLogic& TabBarLogic::ensure() {
    if (auto* t = Get::findIn<TabBarLogic>(&Get::appScope()))
        return *t;
    return Get::put<TabBarLogic>(std::make_unique<TabBarLogic>(), {}, &Get::appScope());
}

void TabBarLogic::setFilterDialogOpen(bool open) {
    state.filterDialogOpen = open;
    update();
}

void TabBarLogic::syncFilterGroups() {
    const auto& lists = CatalogueFilterChoices::to().lists;
    for (int i = 0; i < int(lists.size()) && i < state.filterList.size(); ++i) {
        FilterEntity& g = state.filterList[i];
        // Groups and lists are paired by position; a group that has choices keeps them, so
        // repeated calls are harmless.
        if (lists[i] && (!g.child || g.child->isEmpty()))
            g.child = lists[i];
    }
}
