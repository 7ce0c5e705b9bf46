/*
 * Checks the rounding helpers that turn stored fractions and radians back into whole numbers. The
 * difficulty is binary floating point: a product that should be whole can land slightly above it,
 * and a plain ceil would then show one too many. The tests go through the whole angles and
 * percents, then try single values around the limits, and end with NaN and values too large for an
 * int.
 */
#include "common/utils/number_util.h"
#include "test_kit.h"

#include <cmath>

class TstNumberUtil : public QObject {
    Q_OBJECT
private slots:
    // Every whole angle a field stores as radians shows again as that angle; raised naively,
    // 35 of them (13°, 26°, 52°, ...) would show one more.
    void wholeDegreesSurviveTheRadianRoundTrip() {
        // Counts how often the plain formula goes wrong, to prove that the loop really meets the
        // hard cases. If this count changed, the floating-point results would differ from those
        // the test was built on.
        int naiveMisses = 0;
        for (int d = 0; d <= 360; ++d) {
            const double rad = NumberUtil::radiansOf(d);
            QCOMPARE(NumberUtil::degreesOf(rad), d);
            if (std::ceil(rad * 180.0 / M_PI) != d)
                ++naiveMisses;
        }
        QCOMPARE(naiveMisses, 35);
    }

    // Likewise every percent stored as p / 100.
    void wholePercentsSurviveTheFraction() {
        // For example 0.07 * 100 gives 7.000000000000001, which a plain ceil would raise to 8.
        for (int p = 0; p <= 100; ++p)
            QCOMPARE(NumberUtil::percentOf(p / 100.0), p);
    }

    void ceilTimes_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("expected");
        // These products come out just above a whole number, so the expected value is the rounded
        // product: 7 for 0.07, not 8.
        for (double v : {0.07, 0.14, 0.28, 0.55, 0.56})
            QTest::addRow("%g × 100", v) << v << 100.0 << std::round(v * 100);
        QTest::newRow("0.123 raised") << 0.123 << 100.0 << 13.0;
        QTest::newRow("0.351 raised") << 0.351 << 100.0 << 36.0;
        QTest::newRow("0.01 rad in degrees") << 0.01 << 180.0 / M_PI << 1.0;
        QTest::newRow("45.2 raised") << 45.2 << 1.0 << 46.0;
        // Sets a bound on the tolerance: an excess of 0.000001 is a real one and must still raise
        // 7 to 8.
        QTest::newRow("just above by more than the snap") << 7.000001 << 1.0 << 8.0;
        QTest::newRow("negative") << -0.5 << 1.0 << 0.0;
        QTest::newRow("large") << 1e9 << 1.0 << 1e9;
    }
    void ceilTimes() {
        QFETCH(double, value);
        QFETCH(double, factor);
        QFETCH(double, expected);
        QCOMPARE(NumberUtil::ceilTimes(value, factor), expected);
        // A ceil of -0.5 yields -0.0, which compares equal to 0.0, so QCOMPARE cannot see the
        // sign. The sign bit is tested separately.
        QVERIFY(!std::signbit(NumberUtil::ceilTimes(value, factor)) || expected < 0);
    }

    void roundHalfAway_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5") << 2.5 << 3.0;
        // Tells this rounding from floor(x + 0.5), which would give -2.
        QTest::newRow("-2.5") << -2.5 << -3.0;
        QTest::newRow("2.49") << 2.49 << 2.0;
        QTest::newRow("-0.4") << -0.4 << 0.0;
    }
    void roundHalfAway() {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(NumberUtil::roundHalfAway(value), expected);
    }

    void notFiniteAndHugeStayInRange() {
        QVERIFY(std::isnan(NumberUtil::ceilTimes(std::nan(""), 100)));
        QCOMPARE(NumberUtil::percentOf(std::nan("")), 0);
        // Converting a double outside the int range is undefined in C++, so the result has to stop
        // at the limits; NaN becomes 0.
        QCOMPARE(NumberUtil::percentOf(1e300), INT_MAX);
        QCOMPARE(NumberUtil::percentOf(-1e300), INT_MIN);
    }
};
MIVORA_TEST(TstNumberUtil)
#include "tst_number_util.moc"
