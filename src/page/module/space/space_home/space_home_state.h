#pragma once
#include "common/base/rx.h"
#include "model/space/enum/space_enum.h"
#include "model/space/space_stats_entity.h"

#include <QList>
#include <QStringList>
#include <optional>

// Batch-edit mode and the selection, shared by every tab and group list beneath a space home.
struct SpaceSelectionState {
    Rx<bool> isEdit;
    Rx<bool> isAllSelect;
    QList<qint64> selectIds; // in the order they were picked
};

struct SpaceHomeState : SpaceSelectionState {
    static constexpr int kImageTab = 0;
    static constexpr int kVideoTab = 1;
    static constexpr int kFontTab = 2;

    std::optional<SpaceStatsEntity> statsEntity;
    Rx<QString> spaceText{QStringLiteral("0M/0M")};
    QStringList tabTitles{QStringLiteral("图片"), QStringLiteral("视频"), QStringLiteral("字体")};
    // The kind tabs' index (0 images, 1 videos, else fonts); it outlives the view.
    Rx<int> tabController;

    SpaceEnum getSpaceEnum() const {
        switch (tabController.value()) {
        case kVideoTab:
            return SpaceEnum::space_asset_video;
        case kFontTab:
            return SpaceEnum::space_asset_font;
        default:
            return SpaceEnum::space_asset_image;
        }
    }
};
