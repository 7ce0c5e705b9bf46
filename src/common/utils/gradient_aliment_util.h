#pragma once
#include <QPointF>

class GradientAlimentUtil {
public:
    // Point of the unit square [-1, 1]² that an angle in degrees points at: 0° right, 90° up.
    static QPointF alignmentFromAngle(double degrees);
};
