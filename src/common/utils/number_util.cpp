/*
 * Turns doubles into the whole numbers shown on screen: percentOf and degreesOf scale through
 * ceilTimes, then limit the result through toInt.
 */
#include "common/utils/number_util.h"

#include <climits>
#include <cmath>
#include <numbers>

double NumberUtil::ceilTimes(double value, double factor) {
    const double p = value * factor;
    if (!std::isfinite(p))
        return p;
    const double whole = std::round(p);
    // 7.000000000000001 lies within kSnap of 7 and gives 7; 12.3 does not and is raised to 13.
    if (std::abs(p - whole) <= kSnap)
        return whole + 0.0; // no "-0"
    return std::ceil(p) + 0.0;
}

int NumberUtil::percentOf(double fraction) {
    return toInt(ceilTimes(fraction, 100.0));
}

int NumberUtil::degreesOf(double radians) {
    return toInt(ceilTimes(radians, 180.0 / std::numbers::pi));
}

double NumberUtil::radiansOf(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double NumberUtil::roundHalfAway(double value) {
    return std::round(value);
}

int NumberUtil::toInt(double value) {
    if (std::isnan(value))
        return 0;
    // Limited before the cast, because casting a double outside the int range is undefined
    // behaviour.
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}
