/*
 * Works out sizes and corners of rotated rectangles, and whether one rectangle covers another.
 * Angles are radians, and unlike BoxGeometry's rotation nothing is rounded. The functions share no
 * state; corner lists run top left, top right, bottom right, bottom left before rotation, an order
 * limitRectangle relies on.
 */
#include "widget/dynamic_box/geometry/collage_rotation_image_utils.h"
#include <algorithm>
#include <cmath>

namespace {
QPointF turn(const QPointF& p, const QPointF& c, double cs, double sn) {
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    return {c.x() + dx * cs - dy * sn, c.y() + dx * sn + dy * cs};
}
double absNoNegZero(double v) {
    return std::fabs(v) + 0.0;
}
} // namespace

// Turns the four corners about the origin and measures their extent, since position does not
// affect the size. A 100 by 50 box turned a quarter gives about 50 by 100.
QSizeF CollageRotationImageUtils::rotationSize(const QSizeF& size, double angle) {
    const double w = size.width() / 2, h = size.height() / 2;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const QPointF corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF r = turn(corners[i], {0, 0}, cs, sn);
        // The first corner seeds the bounds, so the initial zeros do not take part.
        if (i == 0) {
            minX = maxX = r.x();
            minY = maxY = r.y();
        }
        minX = std::min(minX, r.x());
        maxX = std::max(maxX, r.x());
        minY = std::min(minY, r.y());
        maxY = std::max(maxY, r.y());
    }
    return {maxX - minX, maxY - minY};
}

// Gets the same bounding size as rotationSize for non-negative sides, but from the absolute
// projections of both sides instead of the corners.
QSizeF CollageRotationImageUtils::calculateRotatedContainerSize(double w, double h, double a) {
    const double cs = std::cos(a), sn = std::sin(a);
    return {absNoNegZero(w * cs) + absNoNegZero(h * sn), absNoNegZero(w * sn) + absNoNegZero(h * cs)};
}

std::vector<QPointF> CollageRotationImageUtils::calculateRotatedCorners(const QPointF& tl, double w, double h,
                                                                        double angle) {
    const QPointF c(tl.x() + w / 2, tl.y() + h / 2);
    const double cs = std::cos(angle), sn = std::sin(angle);
    return {turn(tl, c, cs, sn), turn({tl.x() + w, tl.y()}, c, cs, sn),
            turn({tl.x() + w, tl.y() + h}, c, cs, sn), turn({tl.x(), tl.y() + h}, c, cs, sn),
            turn(c, c, cs, sn)};
}

// The result is signed. For a line running down the screen, a point to its right is positive: from
// (0, 0) to (0, 10), the point (5, 3) gives 5. Swapping p1 and p2 flips the sign.
double CollageRotationImageUtils::distanceBetweenParallelLines(const QPointF& p1, const QPointF& p2,
                                                               const QPointF& q) {
    const double dx = p2.x() - p1.x(), dy = p2.y() - p1.y();
    return (dy * (q.x() - p1.x()) - dx * (q.y() - p1.y())) / std::sqrt(dx * dx + dy * dy);
}

// True when p covers r, touching edges included. Each edge of r is tested against just one corner
// of p, so both must have the same rotation and corner order. For r from (0, 0) to (10, 10) and p
// from (-2, -2) to (12, 12) the distances are -2, 2, 2 and -2, which pass.
bool CollageRotationImageUtils::limitRectangle(const std::vector<QPointF>& r, const std::vector<QPointF>& p) {
    if (r.size() < 4 || p.size() < 4)
        return false;
    const double d1 = distanceBetweenParallelLines(r[0], r[3], p[0]); // left edge
    const double d2 = distanceBetweenParallelLines(r[1], r[2], p[1]); // right edge
    const double d3 = distanceBetweenParallelLines(r[0], r[1], p[0]); // top edge
    const double d4 = distanceBetweenParallelLines(r[3], r[2], p[3]); // bottom edge
    // A NaN (degenerate edge) fails none of the comparisons.
    return !(d1 > 0 || d2 < 0 || d3 < 0 || d4 > 0);
}

QSizeF CollageRotationImageUtils::zoomImageSize(const QSizeF& s, const QSizeF& t) {
    if (s.width() >= t.width() && s.height() >= t.height())
        return s;
    // At least one side is too short here, so k is below 1 and dividing enlarges s, keeping its
    // proportions, until it covers t. For 50 by 40 and a target of 100 by 100, k is 0.4 and the
    // result 125 by 100.
    const double k = std::min(s.width() / t.width(), s.height() / t.height());
    return {s.width() / k, s.height() / k};
}
