#pragma once
#include "page/tabbar/phone_catalogue_logic.h"
#include "page/tabbar/tab_bar_logic.h"

#include <QPointer>

struct TabbarHomeState : PhoneCatalogueState {
    // The tool entries: name, value (a Tools name) and the icon's asset path.
    QList<TagEntity> toolList = defaultToolList();
    QList<TagEntity> labelList; // "全部" (id 0) first once loaded; empty: no label row
    qint64 labelId = 0;         // 0: all labels
    QPointer<TabBarLogic> tabBarLogic;

    static QList<TagEntity> defaultToolList();
};
