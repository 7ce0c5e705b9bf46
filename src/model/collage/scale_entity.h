#pragma once
#include "common/utils/json_util.h"

#include <QString>
#include <optional>

// A canvas ratio: the template's size in template pixels and its chip in the ratio pickers.
struct ScaleEntity {
    double width = 0;
    double height = 0;
    std::optional<double> dWidth; // chip size in design units; absent counts as 72
    std::optional<double> dHeight;
    QString title;

    static constexpr double kDefaultChip = 72;

    bool operator==(const ScaleEntity&) const = default;
    // "image" is never set and written as null.
    Json toJson() const;
};
