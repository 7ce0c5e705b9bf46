#pragma once
#include "common/utils/json_util.h"
#include <QString>
#include <optional>

// One shadow of a text; a shadow without a colour fails the read of its text.
struct FontShadow {
    QString color;
    double opacity = 1;
    double offsetX = 0;
    double offsetY = 0;
    double blurRadius = 0;

    template <class V> void visit(V& v) {
        v.required("color", color);
        v("opacity", opacity);
        v("offsetX", offsetX);
        v("offsetY", offsetY);
        v("blurRadius", blurRadius);
    }

    static std::optional<FontShadow> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;
    FontShadow copyWith() const { return *this; }
    bool operator==(const FontShadow&) const = default;
};
