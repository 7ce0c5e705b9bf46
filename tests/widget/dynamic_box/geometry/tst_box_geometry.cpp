/*
 * Pins down the geometry behind boxes on the canvas: rounding, rotation, hit tests, overlap, and
 * whether a picture still covers its frame. The functions are called directly, without a
 * controller, and their results compared with values worked out by hand. Points are in screen
 * coordinates with y pointing down, and angles are in radians. Polygons built by the two helpers
 * feed the overlap and cover tests, and most checks on rotated values allow a small tolerance
 * because sine and cosine are not exact.
 */
#include "test_kit.h"
#include "widget/dynamic_box/geometry/box_geometry.h"
#include "widget/dynamic_box/geometry/collage_rotation_image_utils.h"
#include <cmath>

using Poly = std::vector<QPointF>;
// Qt Test stores table cells as QVariant, so a polygon column needs the type registered.
Q_DECLARE_METATYPE(Poly)

namespace {
constexpr double kPi = 3.14159265358979323846;
// Corners run from the top left clockwise on screen, four points without a centre.
Poly square(double x, double y, double size) {
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}
// Turns the box about its own centre and returns five points: the four corners, then the centre.
Poly corners(double x, double y, double w, double h, double a) {
    return CollageRotationImageUtils::calculateRotatedCorners({x, y}, w, h, a);
}
// Compares each axis by itself. A NaN coordinate is never near anything, because the comparison is
// false.
bool near(const QPointF& a, const QPointF& b, double eps = 1e-9) {
    return std::fabs(a.x() - b.x()) < eps && std::fabs(a.y() - b.y()) < eps;
}
} // namespace

class TstBoxGeometry : public QObject {
    Q_OBJECT
private slots:
    // The double's exact value decides, not its printed form. 0.25 is an exact half and goes away
    // from zero to 0.3, whereas 0.35 is stored slightly below and gives 0.3. Multiplying by ten
    // first would turn 0.35 into exactly 3.5 and end at 0.4. The huge row would overflow a detour
    // through a 64-bit integer.
    void roundsToOneDecimalHalfAwayFromZero_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("12.34") << 12.34 << 12.3;
        QTest::newRow("0.25") << 0.25 << 0.3;
        QTest::newRow("-0.25") << -0.25 << -0.3;
        QTest::newRow("0.35 is below half") << 0.35 << 0.3;
        QTest::newRow("0.05 is above half") << 0.05 << 0.1;
        QTest::newRow("-12.35") << -12.35 << -12.3;
        QTest::newRow("whole") << 7.0 << 7.0;
        QTest::newRow("huge") << 1e20 << 1e20;
    }
    void roundsToOneDecimalHalfAwayFromZero() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(BoxGeometry::roundToTenth(value), rounded);
    }

    void rotatePointTurnsClockwiseOnScreen() {
        QCOMPARE(BoxGeometry::rotatePoint({0, 0}, 1, 0, kPi / 2), QPointF(0, 1));
        // The first argument is the centre. From (50, 25) the point (0, 0) is offset by (-50,
        // -25); a quarter turn makes that (25, -50), hence (75, -25).
        QCOMPARE(BoxGeometry::rotatePoint({50, 25}, 0, 0, kPi / 2), QPointF(75, -25));
        // Results are rounded to tenths: 10 times cos 30° is 8.66 and comes back as 8.7.
        QCOMPARE(BoxGeometry::rotatePoint({0, 0}, 10, 0, kPi / 6), QPointF(8.7, 5));
        QVERIFY(std::isnan(BoxGeometry::rotatePoint({0, 0}, std::nan(""), 0, 0).x()));
    }

    // Upper and left edges are outside, lower and right ones inside. For two boxes side by side, a
    // point on the shared edge thus belongs to the left one only.
    void pointInPolygon_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("centre") << QPointF(5, 5) << true;
        QTest::newRow("outside right") << QPointF(11, 5) << false;
        QTest::newRow("outside above") << QPointF(5, -1) << false;
        QTest::newRow("upper edge") << QPointF(5, 0) << false;
        QTest::newRow("lower edge") << QPointF(5, 10) << true;
        QTest::newRow("left edge") << QPointF(0, 5) << false;
        QTest::newRow("right edge") << QPointF(10, 5) << true;
    }
    void pointInPolygon() {
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        QCOMPARE(BoxGeometry::isPointInPolygon(point, square(0, 0, 10)), inside);
    }

    void rectanglesIntersect_data() {
        QTest::addColumn<Poly>("a");
        QTest::addColumn<Poly>("b");
        QTest::addColumn<bool>("intersect");
        QTest::newRow("overlap") << square(0, 0, 10) << square(5, 5, 10) << true;
        // Merely touching counts as intersecting.
        QTest::newRow("shared edge") << square(0, 0, 1) << square(1, 0, 1) << true;
        QTest::newRow("one apart") << square(0, 0, 1) << square(2, 0, 1) << false;
        QTest::newRow("contained") << square(0, 0, 10) << square(2, 2, 1) << true;
        // A diamond whose bounding box reaches into the marquee's corner, its outline does not.
        Poly diamond = corners(10, 10, 10, 10, kPi / 4);
        // Drops the fifth point, the centre, which would otherwise act as an extra corner of the
        // outline.
        diamond.resize(4);
        // The diamond is centred on (15, 15) and its tips reach 7.07 out, so its bounding box
        // starts at 7.93, inside the 9.5 square. The square's corner is still outside the slanted
        // side; at 12 it is past it.
        QTest::newRow("rotated bounding box only") << square(0, 0, 9.5) << diamond << false;
        QTest::newRow("rotated overlap") << square(0, 0, 12) << diamond << true;
    }
    void rectanglesIntersect() {
        QFETCH(Poly, a);
        QFETCH(Poly, b);
        QFETCH(bool, intersect);
        QCOMPARE(BoxGeometry::doRectanglesIntersect(a, b), intersect);
        // Swapping the arguments must not change the answer.
        QCOMPARE(BoxGeometry::doRectanglesIntersect(b, a), intersect);
    }

    void rotatedCornersAndSizes() {
        const Poly c = corners(0, 0, 100, 50, kPi / 2);
        const Poly expected{{75, -25}, {75, 75}, {25, 75}, {25, -25}, {50, 25}};
        // Checked first, because the loop reads five entries and a failed QCOMPARE leaves the
        // test.
        QCOMPARE(c.size(), std::size_t(5));
        for (std::size_t i = 0; i < 5; ++i)
            QVERIFY2(near(c[i], expected[i]), qPrintable(QStringLiteral("corner %1").arg(i)));

        // Width is 300 cos 30° + 200 sin 30° = 359.81, height 300 sin 30° + 200 cos 30° = 323.21.
        // Both functions must agree, and a quarter turn swaps the sides.
        const QSizeF s = CollageRotationImageUtils::rotationSize({300, 200}, kPi / 6);
        const QSizeF f = CollageRotationImageUtils::calculateRotatedContainerSize(300, 200, kPi / 6);
        QVERIFY(std::fabs(s.width() - 359.81) < 0.01 && std::fabs(s.height() - 323.21) < 0.01);
        QVERIFY(std::fabs(s.width() - f.width()) < 1e-9 && std::fabs(s.height() - f.height()) < 1e-9);
        const QSizeF q = CollageRotationImageUtils::rotationSize({300, 200}, kPi / 2);
        QVERIFY(std::fabs(q.width() - 200) < 1e-9 && std::fabs(q.height() - 300) < 1e-9);
    }

    // The sign tells the side: positive lies to the left when travelling on screen from the first
    // point to the second. Going down, x = 3 is on the left; going right, y = 3 is below and so
    // negative.
    void signedDistance() {
        QCOMPARE(CollageRotationImageUtils::distanceBetweenParallelLines({0, 0}, {0, 10}, {3, 5}), 3.0);
        QCOMPARE(CollageRotationImageUtils::distanceBetweenParallelLines({0, 0}, {0, 10}, {-3, 5}), -3.0);
        QCOMPARE(CollageRotationImageUtils::distanceBetweenParallelLines({0, 0}, {10, 0}, {5, 3}), -3.0);
    }

    void pictureCoversReference_data() {
        QTest::addColumn<Poly>("reference");
        QTest::addColumn<Poly>("picture");
        QTest::addColumn<bool>("covers");
        QTest::newRow("larger") << corners(0, 0, 100, 100, 0) << corners(-10, -10, 120, 120, 0) << true;
        QTest::newRow("left edge inside")
            << corners(0, 0, 100, 100, 0) << corners(5, -10, 120, 120, 0) << false;
        QTest::newRow("both rotated")
            << corners(0, 0, 100, 100, 0.3) << corners(-10, -10, 120, 120, 0.3) << true;
        // The picture has 10 units to spare all round, but seen along its turned axes the frame's
        // corner lies about 62.5 from the centre, beyond the half width of 60.
        QTest::newRow("only picture rotated")
            << corners(0, 0, 100, 100, 0) << corners(-10, -10, 120, 120, 0.3) << false;
        QTest::newRow("degenerate reference")
            << corners(0, 0, 0, 0, 0) << corners(-10, -10, 120, 120, 0) << true;
    }
    void pictureCoversReference() {
        QFETCH(Poly, reference);
        QFETCH(Poly, picture);
        QFETCH(bool, covers);
        QCOMPARE(CollageRotationImageUtils::limitRectangle(reference, picture), covers);
    }

    // The larger of the two ratios scales both sides, and a picture that already covers is not
    // shrunk. For 100 x 50 over 200 x 200 the ratios are 2 and 4, so 4 gives 400 x 200.
    void zoomToCover() {
        const QSizeF a = CollageRotationImageUtils::zoomImageSize({300, 300}, {359.81, 323.21});
        QVERIFY(std::fabs(a.width() - 359.81) < 1e-9 && std::fabs(a.height() - 359.81) < 1e-9);
        QCOMPARE(CollageRotationImageUtils::zoomImageSize({400, 400}, {300, 200}), QSizeF(400, 400));
        QCOMPARE(CollageRotationImageUtils::zoomImageSize({100, 50}, {200, 200}), QSizeF(400, 200));
    }
};

MIVORA_TEST(TstBoxGeometry)
#include "tst_box_geometry.moc"
