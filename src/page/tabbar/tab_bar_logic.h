#pragma once
// The phone tab bar's controller: an app-wide flag that a filter or sort sheet of the phone home
// is open, and the filter groups (颜色, 版式, 风格) that the template search starts from. Their
// choices are the tags the main window loads at start.
#include "common/base/logic.h"
#include "model/catalogue/filter_entity.h"

#include <QList>

struct TabBarState {
    bool filterDialogOpen = false;
    QList<FilterEntity> filterList = FilterEntity::catalogueGroups();
};

class TabBarLogic : public Logic {
    Q_OBJECT
public:
    TabBarLogic();

    TabBarState state;

    // The registered one, made in the app scope when absent.
    static TabBarLogic& ensure();

    // Sets the sheet flag and rebuilds the tab bar.
    void setFilterDialogOpen(bool open);
    // Gives groups still without choices the tags the main window has loaded by now.
    void syncFilterGroups();
};
