/*
 * Turns points and tests outlines for the canvas. Rotation rounds its results to tenths, while the
 * polygon tests work on the coordinates as given. A marquee check typically converts stored pairs
 * with toPoints, then passes them to the overlap and point tests, which keep no state.
 */
#include "widget/dynamic_box/geometry/box_geometry.h"
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

double BoxGeometry::roundToTenth(double v) {
    // Beyond this every double is already a whole number.
    if (!std::isfinite(v) || std::fabs(v) >= 4.5e15)
        return v;
    // Away from a half the nearest tenth is plain: n / 10 is the double that "n/10" parses to.
    const double r = v * 10;
    // Distance of the scaled value above the whole number below it. For 0.27 it is about 0.7, so
    // plain rounding gives 0.3; for 0.25 it is 0.5 and the formatting path decides.
    const double f = r - std::floor(r);
    if (std::fabs(r) < 1e14 && std::fabs(f - 0.5) > 1e-3)
        return std::round(r) / 10;
    // Near a half, fixed formatting rounds the exact binary value, halves away from zero.
    return QString::number(v, 'f', 1).toDouble();
}

QPointF BoxGeometry::rotatePoint(const QPointF& centre, double x, double y, double angle) {
    return rotatePoint(centre, x, y, std::cos(angle), std::sin(angle));
}

// Takes cosine and sine in that order. With 0 and 1, a quarter turn, (10, 0) about the origin
// becomes (0, 10).
QPointF BoxGeometry::rotatePoint(const QPointF& centre, double x, double y, double c, double s) {
    const double dx = x - centre.x();
    const double dy = y - centre.y();
    return {roundToTenth(centre.x() + dx * c - dy * s), roundToTenth(centre.y() + dx * s + dy * c)};
}

bool BoxGeometry::isPointInPolygon(const QPointF& p, const std::vector<QPointF>& polygon) {
    const std::size_t n = polygon.size();
    int crossings = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        const double x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
        // The height range excludes its upper end and includes its lower one, so a corner shared
        // by two edges on the same side is counted once. For (5, 5) in a square from 0 to 10 only
        // the right edge counts, giving one crossing: inside.
        if (p.y() > std::min(y1, y2) && p.y() <= std::max(y1, y2) && p.x() <= std::max(x1, x2) && y1 != y2 &&
            (x1 == x2 || p.x() <= (p.y() - y1) * (x2 - x1) / (y2 - y1) + x1))
            ++crossings;
    }
    return crossings % 2 == 1;
}

namespace {
// Writes the range poly covers along axis. A zero axis makes each distance NaN, which min and max
// ignore, so lo stays above hi and doRectanglesIntersect returns false. A marquee without width or
// height therefore hits nothing.
void projectOn(const std::vector<QPointF>& poly, const QPointF& axis, double& lo, double& hi) {
    const double len = std::hypot(axis.x(), axis.y());
    lo = std::numeric_limits<double>::infinity();
    hi = -std::numeric_limits<double>::infinity();
    for (const QPointF& p : poly) {
        const double d = (p.x() * axis.x() + p.y() * axis.y()) / len;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}
} // namespace

bool BoxGeometry::doRectanglesIntersect(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
    if (a.size() < 4 || b.size() < 4)
        return false;
    for (const std::vector<QPointF>* poly : {&a, &b}) {
        const std::vector<QPointF>& p = *poly;
        const QPointF edges[4] = {p[1] - p[0], p[2] - p[1], p[3] - p[2], p[0] - p[3]};
        for (const QPointF& e : edges) {
            const QPointF axis(-e.y(), e.x());
            double aLo, aHi, bLo, bHi;
            projectOn(a, axis, aLo, aHi);
            projectOn(b, axis, bLo, bHi);
            // One axis with a gap, such as ranges 0 to 10 and 12 to 20, proves the shapes apart.
            if (aHi < bLo || bHi < aLo)
                return false;
        }
    }
    return true;
}

std::vector<QPointF> BoxGeometry::toPoints(const std::vector<std::vector<double>>& pairs) {
    std::vector<QPointF> out;
    out.reserve(pairs.size());
    for (const auto& p : pairs)
        if (p.size() == 2)
            out.emplace_back(p[0], p[1]);
    return out;
}
