#pragma once
#include "common/utils/json_util.h"
#include <array>

// Kind of a cloud-space item, group or share; travels by name.
enum class SpaceEnum {
    space_asset_image,
    space_asset_video,
    space_asset_audio,
    space_asset_font,
    space_template
};

template <> struct json::EnumNames<SpaceEnum> {
    static constexpr std::array names{"space_asset_image", "space_asset_video", "space_asset_audio",
                                      "space_asset_font", "space_template"};
};
