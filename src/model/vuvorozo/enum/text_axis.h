#pragma once
#include "common/utils/json_util.h"
#include <array>

// Direction of a text: horizontal lines, or vertical columns written top to bottom.
enum class TextAxis { horizontal, vertical };

template <> struct json::EnumNames<TextAxis> { static constexpr std::array names{"horizontal", "vertical"}; };
