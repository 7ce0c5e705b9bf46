/*
 * Converts degrees to a unit-circle point, negating sine because y grows downward.
 */
#include "common/utils/gradient_aliment_util.h"
#include <cmath>
#include <numbers>

QPointF GradientAlimentUtil::alignmentFromAngle(double degrees) {
    const double r = degrees * std::numbers::pi / 180;
    return {std::cos(r), -std::sin(r)};
}
