#pragma once
#include "common/utils/json_util.h"
#include <QString>
#include <optional>
#include <vector>

// Payload of a shape element: a nine-patch picture tinted with a colour or a gradient.
// centerSlice is [left, top, right, bottom] in the width x height space.
struct ShapeWidget {
    std::optional<QString> imgUrl;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QString> color;
    double opacity = 1;
    std::optional<std::vector<QString>> gradient;
    std::optional<std::vector<double>> opacityList; // null counts as [1.0, 1.0]
    double gradientDegree = 0;
    std::optional<std::vector<double>> centerSlice;
    std::optional<QString> imgLocalFile;

    template <class V> void visit(V& v) {
        v("imgUrl", imgUrl);
        v("width", width);
        v("height", height);
        v("color", color);
        v("opacity", opacity);
        v("gradient", gradient);
        v("opacityList", opacityList);
        v("gradientDegree", gradientDegree);
        v("centerSlice", centerSlice);
        v("imgLocalFile", imgLocalFile);
    }

    static std::optional<ShapeWidget> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;
    ShapeWidget copyWith() const { return *this; }
    bool operator==(const ShapeWidget&) const = default;
};
