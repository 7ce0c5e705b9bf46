#pragma once
#include <QString>
#include <optional>

// The picture of one collage cell. It belongs to one cell record and is replaced, not changed,
// when the picture changes.
struct CollageImageEntity {
    QString path;                // local file path or URL
    std::optional<double> width; // natural size in pixels, as the picker measured it
    std::optional<double> height;

    bool operator==(const CollageImageEntity&) const = default;
};
