#pragma once
#include "model/collage/collage_image_entity.h"

#include <memory>
#include <optional>

class CollageBoxModel;
// The handle through which the controller reaches a cell's picture state (and, through it, the
// cell view that shows it). A fresh one is made each time a layout is applied.
using CollageBoxKey = std::shared_ptr<CollageBoxModel>;

// What a cell has in common with any laid-out box. A margin flag (stored as 0.0) is present on
// exactly the sides that face another cell; only its presence counts.
struct LayoutAble {
    std::optional<double> marginLeft;
    std::optional<double> marginRight;
    std::optional<double> marginBottom;
    std::optional<double> marginTop;
    std::optional<double> width; // laid-out size in template pixels, written by the layout pass
    std::optional<double> height;
    std::optional<double> opacity; // 0..1; absent counts as 1
    std::optional<int> rotation;   // whole degrees; absent counts as 0

    double opacityOrDefault() const { return opacity.value_or(1.0); }
    int rotationOrDefault() const { return rotation.value_or(0); }

    bool operator==(const LayoutAble&) const = default;
};

// One cell of a collage layout.
struct CollageItemLayoutEntity : LayoutAble {
    CollageBoxKey key; // absent in the table
    int flex = 1;
    int id = 0;
    int parentId = 0;
    std::optional<CollageImageEntity> imageEntity; // absent: an empty cell

    CollageItemLayoutEntity() = default;
    CollageItemLayoutEntity(int flex, int id, int parentId)
        : flex(flex)
        , id(id)
        , parentId(parentId) {}

    bool operator==(const CollageItemLayoutEntity&) const = default;
};
