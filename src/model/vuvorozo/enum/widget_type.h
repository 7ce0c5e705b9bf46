#pragma once
#include "common/utils/json_util.h"
#include <array>

// Kind of a canvas element. borderGroup is the box around a multi-selection; it lives only in
// memory and is never part of a stored card.
enum class WidgetType { text, image, shape, video, borderGroup };

template <> struct json::EnumNames<WidgetType> {
    static constexpr std::array names{"text", "image", "shape", "video", "borderGroup"};
};
