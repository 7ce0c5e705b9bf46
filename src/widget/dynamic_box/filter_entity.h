#pragma once
#include "model/asset/tag_entity.h"
#include <QString>
#include <optional>
#include <vector>

// Kinds of template tag filters.
enum class FilterType { color, format, style, tag };

// One group of tag filters: a one-choice group keeps selectId, a many-choice group selectIds.
struct FilterEntity {
    QString title;
    FilterType filterType = FilterType::tag;
    std::vector<TagEntity> child;
    std::optional<qint64> selectId;
    std::optional<std::vector<qint64>> selectIds;
};
