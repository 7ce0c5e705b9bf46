#pragma once
#include "common/utils/json_util.h"
#include <QString>
#include <optional>

// One shadow of an image; unlike a text shadow its colour may be null.
struct ImageShadow {
    std::optional<QString> color;
    double opacity = 1;
    double offsetX = 0;
    double offsetY = 0;
    double blurRadius = 0;

    template <class V> void visit(V& v) {
        v("color", color);
        v("opacity", opacity);
        v("offsetX", offsetX);
        v("offsetY", offsetY);
        v("blurRadius", blurRadius);
    }

    static std::optional<ImageShadow> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;
    ImageShadow copyWith() const { return *this; }
    bool operator==(const ImageShadow&) const = default;
};
