/*
 * Checks an SVG path parser by the geometry it produces, not by the path elements it stores. Pairs
 * of strings for one outline are parsed and sampled at equal fractions of their length, and arcs
 * are held against the circle or ellipse they should lie on. Malformed strings must report an
 * error, and what was read before the error stays in the result, so most tests check ok() before
 * they look at the path. The last test joins several path strings into one shape.
 */
#include "test_kit.h"
#include "widget/dynamic_box/geometry/svg_path_parser.h"
#include <cmath>

namespace {
// Points spread along the path by length; equal paths give equal samples.
QList<QPointF> samples(const QPainterPath& p) {
    QList<QPointF> out;
    // The 41 samples run from 0 to 1 inclusive, so both end points are compared. Dividing by 40.0
    // matters: with integer division the first 40 samples would all be the start point.
    for (int i = 0; i <= 40; ++i)
        out << p.pointAtPercent(i / 40.0);
    return out;
}
} // namespace

class TstSvgPathParser : public QObject {
    Q_OBJECT
private slots:
    // Each pair writes the same outline in two ways.
    void sameShapeTwoWays_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("relative lines") << "M10 10 l20 0 l0 20 z"
                                        << "M10 10 L30 10 L30 30 Z";
        QTest::newRow("implicit lineto after M") << "M0 0 10 0 10 10"
                                                 << "M0 0 L10 0 L10 10";
        // A leading m counts from the origin, giving (5,5). The pairs after it are relative
        // linetos: (5,5)+(10,0) is (15,5), then +(0,10) is (15,15).
        QTest::newRow("implicit relative after m") << "m5 5 10 0 0 10"
                                                   << "M5 5 L15 5 L15 15";
        QTest::newRow("repeated L") << "M0 0 L10 0 10 10 0 10"
                                    << "M0 0 L10 0 L10 10 L0 10";
        QTest::newRow("H and V") << "M0 0 H10 V10 h-10 v-10"
                                 << "M0 0 L10 0 L10 10 L0 10 L0 0";
        // A sign or a second decimal point starts a new number, so this reads as -1, -2.5, .5, .5.
        QTest::newRow("compact numbers") << "M-1-2.5.5.5"
                                         << "M -1 -2.5 L 0.5 0.5";
        QTest::newRow("exponents and commas") << "M1e1,2E0L3e-1,4"
                                              << "M10 2 L0.3 4";
        QTest::newRow("relative cubic") << "M10 10 c0 10 10 10 10 0"
                                        << "M10 10 C10 20 20 20 20 10";
        // S mirrors the last control point about the current point: (10,10) about (10,0) gives
        // (10,-10).
        QTest::newRow("smooth cubic reflects") << "M0 0 C0 10 10 10 10 0 S20 -10 20 0"
                                               << "M0 0 C0 10 10 10 10 0 C10 -10 20 -10 20 0";
        // After a line there is no control point to mirror, so the current point (5,0) serves as
        // the first one.
        QTest::newRow("smooth cubic after line") << "M0 0 L5 0 S10 10 15 0"
                                                 << "M0 0 L5 0 C5 0 10 10 15 0";
        QTest::newRow("smooth quad reflects") << "M0 0 Q5 10 10 0 T20 0"
                                              << "M0 0 Q5 10 10 0 Q15 -10 20 0";
        QTest::newRow("relative quad") << "M0 0 q5 10 10 0 t10 0"
                                       << "M0 0 Q5 10 10 0 Q15 -10 20 0";
        // z moves the current point back to (10,10), so l0 5 ends at (10,15) and not at (15,15).
        QTest::newRow("after close starts at subpath start") << "M10 10 l5 0 z l0 5"
                                                             << "M10 10 L15 10 Z M10 10 L10 15";
        QTest::newRow("relative arc") << "M0 0 a50 50 0 0 1 100 0"
                                      << "M0 0 A50 50 0 0 1 100 0";
        // Arc flags are one character each, so 0110 reads as flag 0, flag 1 and then x = 10.
        QTest::newRow("compact arc flags") << "M0 0 a5 5 0 0110 0"
                                           << "M0 0 a5 5 0 0 1 10 0";
        // End points 100 apart need a radius of at least 50, so 10 is scaled up to 50.
        QTest::newRow("radius too small grows") << "M0 0 A10 10 0 0 1 100 0"
                                                << "M0 0 A50 50 0 0 1 100 0";
        QTest::newRow("zero radius is a line") << "M0 0 A0 5 0 0 1 10 0"
                                               << "M0 0 L10 0";
        QTest::newRow("repeated arc") << "M0 0 A5 5 0 0 1 10 0 5 5 0 0 1 20 0"
                                      << "M0 0 A5 5 0 0 1 10 0 A5 5 0 0 1 20 0";
    }
    void sameShapeTwoWays() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        auto pa = SvgPathParser::parse(a);
        auto pb = SvgPathParser::parse(b);
        // Leaves on a parse error, so that two partial paths are not compared as if they were
        // whole.
        QVERIFY2(pa.ok(), qPrintable(pa.error));
        QVERIFY2(pb.ok(), qPrintable(pb.error));
        const auto sa = samples(pa.path), sb = samples(pb.path);
        for (int i = 0; i < sa.size(); ++i)
            QVERIFY2(QLineF(sa[i], sb[i]).length() < 1e-6, qPrintable(QStringLiteral("sample %1").arg(i)));
    }

    // A semicircle from (0,0) to (100,0) about (50,0): the sweep flag picks the side.
    void arcsFollowTheCircle_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("side"); // sign of y along the arc
        QTest::newRow("sweep clockwise goes up") << "M0 0 A50 50 0 0 1 100 0" << -1;
        QTest::newRow("sweep anticlockwise goes down") << "M0 0 A50 50 0 0 0 100 0" << 1;
        // The chord is a full diameter, so both arcs span 180 degrees and the large-arc flag
        // changes nothing.
        QTest::newRow("large arc of a circle") << "M0 0 A50 50 0 1 1 100 0" << -1;
        // With equal radii the 45 degree rotation has no effect.
        QTest::newRow("rotated ellipse axes") << "M0 0 A50 50 45 0 1 100 0" << -1;
    }
    void arcsFollowTheCircle() {
        QFETCH(QString, data);
        QFETCH(int, side);
        auto r = SvgPathParser::parse(data);
        QVERIFY2(r.ok(), qPrintable(r.error));
        for (const QPointF& p : samples(r.path)) {
            // QPainterPath stores curves as cubic Béziers, which only approximate a circle, hence
            // the tolerance of 0.05.
            QVERIFY(std::fabs(QLineF(p, QPointF(50, 0)).length() - 50) < 0.05);
            // Y grows downwards, so -1 means above the chord. The small slack lets the end points,
            // where y is 0, be off by rounding.
            QVERIFY(p.y() * side >= -1e-9);
        }
        QVERIFY(QLineF(r.path.currentPosition(), QPointF(100, 0)).length() < 1e-9);
    }

    void quarterArcEndsAndBulges() {
        auto r = SvgPathParser::parse(QStringLiteral("M100 0 A100 50 0 0 1 0 50"));
        QVERIFY(r.ok());
        // On the ellipse centred at (0, 0): (x/100)^2 + (y/50)^2 = 1.
        for (const QPointF& p : samples(r.path))
            QVERIFY(std::fabs(std::pow(p.x() / 100, 2) + std::pow(p.y() / 50, 2) - 1) < 0.002);
    }

    void badDataIsAnError_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("no moveto") << "L10 10";
        QTest::newRow("number first") << "10 10";
        QTest::newRow("missing number") << "M10";
        QTest::newRow("unknown command") << "M0 0 X5 5";
        // 1e400 is beyond the range of a double, which ends near 1.8e308.
        QTest::newRow("overflow") << "M1e400 0";
        QTest::newRow("bad arc flag") << "M0 0 A5 5 0 2 1 10 10";
        // Z takes no numbers, so unlike after L there is no command for them to repeat.
        QTest::newRow("numbers after Z") << "M0 0 L1 1 Z 5 5";
        QTest::newRow("lone sign") << "M0 0 L- 5";
        // Each number here fits in a double, but the square of 1e308 does not, so checking the
        // numbers alone would miss this.
        QTest::newRow("arc overflow") << "M0 0 A1e308 1e-308 0 0 1 1e308 -1e308";
    }
    void badDataIsAnError() {
        QFETCH(QString, data);
        auto r = SvgPathParser::parse(data);
        QVERIFY(!r.ok());
    }

    void pathUpToAnErrorIsKept() {
        auto r = SvgPathParser::parse(QStringLiteral("M0 0 L10 0 L"));
        QVERIFY(!r.ok());
        QCOMPARE(r.path.currentPosition(), QPointF(10, 0));
        // Blank data is valid and is not treated as a missing moveto.
        QVERIFY(SvgPathParser::parse(QStringLiteral("  ")).ok());
    }

    void maskIsTheUnionOfItsPaths() {
        QString error;
        // An empty list gives no shape, and in the next check one bad string rejects the whole
        // list although the other is valid.
        QVERIFY(!SvgPathParser::unite({}, &error));
        QVERIFY(!SvgPathParser::unite({QStringLiteral("M0 0 L10 0 L10 10 Z"), QStringLiteral("L")}, &error));
        auto shape = SvgPathParser::unite(
            {QStringLiteral("M0 0 H20 V20 H0 Z"), QStringLiteral("M10 10 H30 V30 H10 Z")});
        QVERIFY(shape);
        QCOMPARE(shape->boundingRect(), QRectF(0, 0, 30, 30));
        QVERIFY(shape->contains(QPointF(15, 15))); // the overlap is not cut out
        QVERIFY(shape->contains(QPointF(5, 5)));
        QVERIFY(shape->contains(QPointF(25, 25)));
        // (25,5) is inside the bounding rectangle but in neither square, so a shape that was
        // merely the bounding box would fail here.
        QVERIFY(!shape->contains(QPointF(25, 5)));
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included at its end.
MIVORA_TEST(TstSvgPathParser)
#include "tst_svg_path_parser.moc"
