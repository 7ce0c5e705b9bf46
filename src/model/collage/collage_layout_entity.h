#pragma once
#include "common/utils/json_util.h"
#include "model/collage/collage_item_layout_entity.h"

#include <QString>
#include <optional>
#include <vector>

// A size that may be unset, as the collage records write it: a real or null.
Json collageOptionalReal(const std::optional<double>& v);

// A group's reference to one of its cells. Its "flex" is never set: a cell's share lives in its
// cell record.
struct CollageItemIdEntity {
    int id = 0;
    int parentId = 0;

    bool operator==(const CollageItemIdEntity&) const = default;
    Json toJson() const;
};

// A flex group: a row or a column of cells.
struct CollageFlexEntity {
    QString widgetName; // "row" or "column"
    std::vector<CollageItemIdEntity> children;
    int flex = 1;
    int id = 0;
    std::optional<double> width; // laid-out size in template pixels; border drags change it
    std::optional<double> height;

    bool operator==(const CollageFlexEntity&) const = default;
    Json toJson() const;
};

// One layout: a row or a column of flex groups, and one cell record per cell in id order.
struct CollageLayoutEntity {
    QString widgetName; // "row" or "column"
    std::vector<CollageFlexEntity> children;
    std::vector<CollageItemLayoutEntity> itemLayouts;

    bool operator==(const CollageLayoutEntity&) const = default;
    // Groups and their child entries only; the cell records are not written.
    Json toJson() const;
};
