#pragma once
#include "common/utils/json_util.h"
#include "model/collage/collage_layout_entity.h"
#include "model/collage/scale_entity.h"

#include <QString>
#include <optional>
#include <vector>

// The collage document. Lengths are settings 0..100 for a template 750 wide (see templateWidth).
struct CollageTemplateEntity {
    std::optional<QString> backgroundImage;       // URL or local file; empty text counts as none
    std::optional<QString> backgroundColor;       // "#rrggbb"; drawn only without a gradient
    std::optional<std::vector<QString>> gradient; // left to right, evenly spaced
    std::optional<ScaleEntity> scaleEntity;
    std::optional<double> padding; // outer frame
    std::optional<double> margin;  // spacing between cells
    std::optional<double> radius;  // corner radius, percent of half the template width
    std::optional<CollageLayoutEntity> layoutEntity;

    static constexpr double kDefaultTemplateWidth = 750;

    // The ratio's width, 750 without a ratio.
    double templateWidth() const { return scaleEntity ? scaleEntity->width : kDefaultTemplateWidth; }

    bool operator==(const CollageTemplateEntity&) const = default;
    Json toJson() const;
};
