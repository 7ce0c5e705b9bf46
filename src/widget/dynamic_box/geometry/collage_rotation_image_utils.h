#pragma once
#include <QPointF>
#include <QSizeF>
#include <vector>

// Rectangles rotated about their own centres (angles in radians, positive clockwise on screen).
// A corner list is top-left, top-right, bottom-right, bottom-left (of the unrotated rectangle),
// then the centre. Nothing is rounded.
class CollageRotationImageUtils {
public:
    // Bounding box of the w x h rectangle rotated by angle, from its rotated corners.
    static QSizeF rotationSize(const QSizeF& size, double angle);
    // The same bounding box by formula.
    static QSizeF calculateRotatedContainerSize(double w, double h, double angle);
    static std::vector<QPointF> calculateRotatedCorners(const QPointF& topLeft, double w, double h,
                                                        double angle);
    // Signed distance of q from the line p1 -> p2; left of the walker (on screen) is positive.
    static double distanceBetweenParallelLines(const QPointF& p1, const QPointF& p2, const QPointF& q);
    // True while picture P still covers reference R (both carrying the same rotation).
    static bool limitRectangle(const std::vector<QPointF>& reference, const std::vector<QPointF>& picture);
    // s when it covers t, else the smallest uniform enlargement of s that covers t.
    static QSizeF zoomImageSize(const QSizeF& s, const QSizeF& t);
};
