#pragma once
#include "common/utils/json_util.h"
#include <array>

// Alignment of text lines; in vertical text left means top and right means bottom.
enum class TextAlignEnum { left, right, center, justify };

template <> struct json::EnumNames<TextAlignEnum> {
    static constexpr std::array names{"left", "right", "center", "justify"};
};
