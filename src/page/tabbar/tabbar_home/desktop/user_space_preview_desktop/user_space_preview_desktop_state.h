#pragma once
#include "common/base/paging_controller.h"
#include "model/vuvorozo/space_entity.h"
#include "model/vuvorozo/stats_entity.h"

#include <QStringList>
#include <optional>

struct UserSpacePreviewDesktopState : PagingState<SpaceEntity> {
    QStringList tabTitles{QStringLiteral("全部"), QStringLiteral("卡片"), QStringLiteral("歌单"),
                          QStringLiteral("海报")};
    // The searched user id, written by the main window's search box (keyword mirrors it).
    QString searchController;
    Rx<QString> keyword;
    std::optional<StatsEntity> statsEntity;
    int currentIndex = 0; // 0 all, 1 card, 2 song list, 3 poster
};
