/*
 * Holds the picture data of an image element and maps it to JSON. fromJson() and toJson() both
 * walk the one key list in visit(), so a field left out of that list is neither stored nor
 * restored. copyWith() lays a set of changes over a copy and leaves the original as it was.
 */
#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/image_shadow.h"
#include <QString>
#include <optional>
#include <vector>

// Payload of an image element: the picture has its own size, offset and rotation inside the box.
// shadowColor/shadowOffsetX/shadowOffsetY are the single shadow of older documents.
struct ImageWidget {
    std::optional<QString> imgUrl;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> dx;
    std::optional<double> dy;
    std::optional<double> rotationAngle;
    std::optional<double> borderWidth;
    std::optional<QString> borderColor;
    // Fields with an initialiser keep it when their key is absent, so an older card without this
    // key reads as 1, not as null.
    double borderOpacity = 1;
    std::optional<QString> shadowColor;
    std::optional<double> shadowOffsetX;
    std::optional<double> shadowOffsetY;
    double sigmaX = 0;
    double sigmaY = 0;
    double opacity = 1;
    std::optional<std::vector<ImageShadow>> imageShadows;
    std::optional<QString> imgLocalFile;

    // No key is required here, so renaming one raises no error on older cards: the field just
    // falls back to its default.
    template <class V> void visit(V& v) {
        v("imgUrl", imgUrl);
        v("width", width);
        v("height", height);
        v("dx", dx);
        v("dy", dy);
        v("rotationAngle", rotationAngle);
        v("borderWidth", borderWidth);
        v("borderColor", borderColor);
        v("borderOpacity", borderOpacity);
        v("shadowColor", shadowColor);
        v("shadowOffsetX", shadowOffsetX);
        v("shadowOffsetY", shadowOffsetY);
        v("sigmaX", sigmaX);
        v("sigmaY", sigmaY);
        v("opacity", opacity);
        v("imageShadows", imageShadows);
        v("imgLocalFile", imgLocalFile);
    }

    static std::optional<ImageWidget> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;

    using Changes = RecordChanges<ImageWidget>;
    ImageWidget copyWith(const Changes& changes = {}) const { return changes.appliedTo(*this); }
    // Compares every field, so the same imgUrl with a different imgLocalFile counts as unequal.
    bool operator==(const ImageWidget&) const = default;
};
