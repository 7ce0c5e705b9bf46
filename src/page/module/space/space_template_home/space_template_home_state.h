#pragma once
#include "common/base/rx.h"
#include "model/space/enum/space_enum.h"
#include "model/space/space_template_stats_entity.h"
#include "page/module/space/space_home/space_home_state.h"

#include <optional>

// The template space's home: the work quota, and the batch-edit mode with its selection of works.
struct SpaceTemplateHomeState : SpaceSelectionState {
    std::optional<SpaceTemplateStatsEntity> statsEntity;
    Rx<QString> spaceText{QStringLiteral("0/100个")};

    SpaceEnum getSpaceEnum() const { return SpaceEnum::space_template; }
};
