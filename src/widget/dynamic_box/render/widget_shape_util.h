#pragma once
// Shape elements: a nine-slice picture stretched to the box, tinted by a colour and a gradient.
#include "model/vuvorozo/shape_widget.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QPainter>
#include <QRectF>

#include <array>
#include <optional>

class WidgetShapeUtil {
public:
    // The nine-slice grid: source edges in picture pixels, target edges in box units.
    struct Slices {
        std::array<double, 4> sourceX; // 0, left, right, picture width
        std::array<double, 4> sourceY;
        std::array<double, 4> targetX; // 0, left, box width - right border, box width
        std::array<double, 4> targetY;
    };
    // centerSlice is [left, top, right, bottom] in the shape's width x height space (the picture
    // size when it was added); the borders keep that size in document units, whatever the
    // picture's pixel size, and shrink together only when the box is smaller than both borders.
    // Without a usable slice the whole picture stretches.
    static Slices slices(const ShapeWidget& shape, const QSize& picture, const QSizeF& box);
    // Box coordinates; the element's opacity and flips are the caller's.
    static void paint(QPainter& p, const ShapeWidget& shape, const QSizeF& box, const RenderContext& ctx);
};
