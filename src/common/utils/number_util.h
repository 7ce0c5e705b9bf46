#pragma once
// How the editor shows stored numbers: opacities as whole percents, radians as whole degrees,
// typed numbers taken whole. A product such as 0.07 × 100 comes out as 7.000000000000001 in
// doubles; raised as it is, it would show 8, so products are snapped to whole numbers within
// 1e-9 before they are raised.

class NumberUtil {
public:
    static constexpr double kSnap = 1e-9;
    // ceil(value × factor), the product first snapped to a whole number within kSnap. Values that
    // are not finite come back unchanged.
    static double ceilTimes(double value, double factor = 1.0);
    // An opacity 0..1 as the percent shown (0.07 -> 7, 0.123 -> 13); not clamped.
    static int percentOf(double fraction);
    // A rotation in radians as the whole degrees shown.
    static int degreesOf(double radians);
    static double radiansOf(double degrees);
    // The nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
    static double roundHalfAway(double value);
    // A double limited to the int range (NaN gives 0), for counters and fields.
    static int toInt(double value);
};
