#pragma once
#include "common/utils/json_util.h"

#include <QString>
#include <array>

// The kind of a group of tag filters.
enum class FilterType { color, format, style, tag };

template <> struct json::EnumNames<FilterType> {
    static constexpr std::array names{"color", "format", "style", "tag"};
};

// "FilterType." followed by the name.
inline QString toString(FilterType t) {
    return QStringLiteral("FilterType.") + QString::fromLatin1(json::enumName(t));
}
