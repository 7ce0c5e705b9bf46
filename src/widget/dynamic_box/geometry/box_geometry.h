#pragma once
#include <QPointF>
#include <vector>

// Geometry of canvas boxes: the rotation every stored corner point goes through, and the tests
// marquee selection runs on rotated element outlines. Angles are radians, positive turns clockwise
// on screen (y grows downwards).
class BoxGeometry {
public:
    // (x, y) turned about centre by angle; both coordinates rounded to one decimal, halves away
    // from zero on the exact value (0.25 -> 0.3, -0.25 -> -0.3, 0.35 -> 0.3 as 0.35 is 0.3499...).
    static QPointF rotatePoint(const QPointF& centre, double x, double y, double angle);
    // The same with the angle's cosine and sine worked out once for several points.
    static QPointF rotatePoint(const QPointF& centre, double x, double y, double cosAngle, double sinAngle);
    static double roundToTenth(double v);

    // Crossing count of a ray towards +x. Horizontal edges never count, so a point on a
    // rectangle's upper edge is outside and one on its lower edge inside.
    static bool isPointInPolygon(const QPointF& point, const std::vector<QPointF>& polygon);

    // Separating-axis test on two four-point polygons; shapes that only touch intersect.
    static bool doRectanglesIntersect(const std::vector<QPointF>& a, const std::vector<QPointF>& b);

    // [x, y] pairs (as stored in an element's cornerPoint) to points; pairs of another size are
    // skipped.
    static std::vector<QPointF> toPoints(const std::vector<std::vector<double>>& pairs);
};
