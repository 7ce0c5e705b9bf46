/*
 * Strokes the outline of a box, or a line along its top, with one pen. paint() joins the steps:
 * outlinePath() gives the shape, and dashPath() cuts it by length when isDish is set. Painting
 * changes none of the settings.
 */
#include "widget/ui_custom_dashed_painter.h"

#include <QPainter>
#include <cmath>

UiCustomDashedPainter::UiCustomDashedPainter(QColor c, std::vector<double> pattern, double width, bool enable,
                                             bool dish, bool line, QMarginsF pad)
    : strokeWidth(width)
    , dashPattern(std::move(pattern))
    , color(c)
    , padding(pad)
    , enableBorder(enable)
    , isDish(dish)
    , isLine(line) {}

QPainterPath UiCustomDashedPainter::outlinePath(const QSizeF& size) const {
    QRectF r;
    // Without padding the outline lies half a stroke outside the box, so the stroke's inner edge
    // meets the box: width 2 on 100 by 40 gives a rectangle at (-1, -1) of 102 by 42.
    if (padding.isNull()) {
        const double h = strokeWidth / 2;
        r = QRectF(-h, -h, size.width() + strokeWidth, size.height() + strokeWidth);
    } else {
        r = QRectF(-padding.left(), -padding.top(), size.width() + padding.left() + padding.right(),
                   size.height() + padding.top() + padding.bottom());
    }
    QPainterPath path;
    path.moveTo(r.topLeft());
    if (isLine) {
        path.lineTo(r.topRight());
        path.closeSubpath();
        return path;
    }
    path.lineTo(r.topRight());
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

namespace {
// The contours of a polygonal path as point lists (closed ones end at their start again).
std::vector<QPolygonF> contours(const QPainterPath& path) {
    std::vector<QPolygonF> out;
    for (const QPolygonF& poly : path.toSubpathPolygons())
        out.push_back(poly);
    return out;
}
} // namespace

// Entries are taken in turn while dash and gap alternate on their own, so {5} means 5 on and 5
// off. With {6, 4} on a length of 15 the dashes are 0 to 6 and 10 to 15, the last one cut short.
QPainterPath UiCustomDashedPainter::dashPath(const QPainterPath& path, const std::vector<double>& pattern) {
    QPainterPath out;
    if (pattern.empty())
        return path;
    size_t index = 0;
    for (const QPolygonF& poly : contours(path)) {
        double length = 0;
        // Distance from the start to each point: a 100 by 40 rectangle gives 0, 100, 140, 240,
        // 280.
        std::vector<double> cum{0};
        for (int i = 1; i < poly.size(); ++i) {
            length += std::hypot(poly[i].x() - poly[i - 1].x(), poly[i].y() - poly[i - 1].y());
            cum.push_back(length);
        }
        // Finds the edge that holds d and mixes its ends. In that rectangle 120 lies on the second
        // edge at t = 20 / 40 = 0.5. An edge without length uses 0, which avoids dividing by zero.
        auto pointAt = [&](double d) {
            for (int i = 1; i < poly.size(); ++i)
                if (d <= cum[i] || i == poly.size() - 1) {
                    const double seg = cum[i] - cum[i - 1];
                    const double t = seg > 0 ? (d - cum[i - 1]) / seg : 0;
                    return poly[i - 1] + (poly[i] - poly[i - 1]) * std::clamp(t, 0.0, 1.0);
                }
            return poly.isEmpty() ? QPointF() : poly.front();
        };
        double distance = 0;
        bool draw = true; // every contour starts with a dash
        while (distance < length) {
            const double len = pattern[index % pattern.size()];
            ++index;
            if (draw) {
                const double end = std::min(length, distance + len);
                out.moveTo(pointAt(distance));
                // Corners strictly inside a dash are added, so the dash bends round them instead
                // of cutting across.
                for (int i = 1; i < poly.size(); ++i)
                    if (cum[i] > distance && cum[i] < end)
                        out.lineTo(poly[i]);
                out.lineTo(pointAt(end));
            }
            distance += len;
            draw = !draw;
            if (len <= 0 && pattern.size() == 1)
                break;
        }
    }
    return out;
}

void UiCustomDashedPainter::paint(QPainter& p, const QSizeF& size) const {
    if (!enableBorder)
        return;
    QPainterPath path = outlinePath(size);
    if (isDish)
        path = dashPath(path, dashPattern);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is solid because the dashes are already cut. Round caps add half a stroke at both
    // ends, so width 2 narrows a gap of 4 to 2.
    QPen pen(color, strokeWidth);
    pen.setCapStyle(strokeCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

bool UiCustomDashedPainter::shouldRepaint(const UiCustomDashedPainter& old) const {
    return strokeWidth != old.strokeWidth || color != old.color || dashPattern != old.dashPattern ||
           padding != old.padding;
}
