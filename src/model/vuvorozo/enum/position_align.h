#pragma once
#include "common/utils/json_util.h"
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>

// Where the position grid puts the selected box on the canvas; only one coordinate changes.
enum class PositionAlign { left, top, right, bottom, centerH, centerV };

template <> struct json::EnumNames<PositionAlign> {
    static constexpr std::array names{"left", "top", "right", "bottom", "centerH", "centerV"};
};

namespace position_align {
// The order in which the grid shows the values.
inline constexpr std::array<PositionAlign, 6> kGridOrder{PositionAlign::left,    PositionAlign::centerH,
                                                         PositionAlign::right,   PositionAlign::top,
                                                         PositionAlign::centerV, PositionAlign::bottom};
// Chinese label of the grid cell.
QString label(PositionAlign align);
// Top-left of box after aligning it on a canvas of the given size.
QPointF aligned(PositionAlign align, const QSizeF& canvas, const QRectF& box);
} // namespace position_align
