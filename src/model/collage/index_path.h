#pragma once

// The place of a layout in the layout table: section = picture count - 2, item = position - 1.
struct IndexPath {
    int section = 0;
    int item = 0;

    bool operator==(const IndexPath&) const = default;
};
