/*
 * Checks the arithmetic behind the colour sliders without making a widget. A drag progress goes
 * through slide() and comes out as a new HsvColor, and thumbFraction() turns a colour back into a
 * place on the track. layout(), checkerboard() and trackStops() give the geometry and gradient to
 * draw. Expected values are exact where the model promises exactness, so a changed factor or
 * rounding shows up here.
 */
#include "test_kit.h"
#include "widget/dialog/vuvorozo/color_picker_model.h"

class TstColorSliderModel : public QObject {
    Q_OBJECT
private slots:
    // Progress is clamped to 0..1 and then multiplied by 359, not 360: 0.5 gives 179.5, and 1.7
    // counts as 1 and gives 359.0. The far right thus never wraps round to the red of hue 0.
    void hueEnds_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("hue");
        QTest::newRow("far left") << 0.0 << 0.0;
        QTest::newRow("beyond left") << -0.3 << 0.0;
        QTest::newRow("middle") << 0.5 << 179.5;
        QTest::newRow("far right") << 1.0 << 359.0;
        QTest::newRow("beyond right") << 1.7 << 359.0;
    }
    void hueEnds() {
        QFETCH(double, progress);
        QFETCH(double, hue);
        const HsvColor red = HsvColor::fromColor(QColor("#ff0000"));
        QCOMPARE(ColorSliderModel::slide(TrackType::hue, red, progress).hue, hue);
    }

    // QColor gives hue -1 for a grey; ours keeps the hue the slider set, and the grey stays grey.
    void greyKeepsItsColourAndItsHue() {
        // The second argument is the hue to use when the colour has none of its own.
        const HsvColor grey = HsvColor::fromColor(QColor("#808080"), 200);
        QCOMPARE(grey.hue, 200.0);
        const HsvColor moved = ColorSliderModel::slide(TrackType::hue, grey, 0.25);
        QCOMPARE(moved.hue, 0.25 * 359);
        QCOMPARE(moved.toColor().name(), QString("#808080"));
        // The grey QColor has lost the hue, so it must be handed back in as the fallback to
        // survive the round trip.
        QVERIFY(std::abs(HsvColor::fromColor(moved.toColor(), moved.hue).hue - moved.hue) < 0.01);
        // The thumb divides by 360 while slide() multiplies by 359, so progress 0.25 gives hue
        // 89.75 and a thumb at about 0.2493.
        QCOMPARE(ColorSliderModel::thumbFraction(TrackType::hue, moved), moved.hue / 360);
    }

    void channelStepsKeepTheOthers() {
        const HsvColor c = HsvColor::fromColor(QColor("#336699"));
        // Each 8-bit step must survive the way through HSV and back with no rounding loss, and
        // must leave green and blue as they were.
        for (int i = 0; i <= 255; ++i) {
            const QColor got = ColorSliderModel::slide(TrackType::red, c, i / 255.0).toColor().toRgb();
            QCOMPARE(got.red(), i);
            QCOMPARE(got.green(), 0x66);
            QCOMPARE(got.blue(), 0x99);
        }
        QCOMPARE(ColorSliderModel::thumbFraction(TrackType::blue, c), 0x99 / 255.0);
    }

    void alphaTrackAndThumb() {
        const ColorSliderModel::Layout l = ColorSliderModel::layout(QSizeF(212, 14));
        QCOMPARE(l.track, QRectF(0, 0.28 * 14, 212, 7));
        QCOMPARE(l.thumb, QRectF(0, 0.4 * 14, 5, 7));
        QCOMPARE(l.gesture, QRectF(0, 0, 212, 14));
        const ColorSliderModel::Checkerboard b = ColorSliderModel::checkerboard(l.track.size());
        // The 7 high track holds two rows of 3.5; across, 212 / 3.5 = 60.57 is rounded up to 61 so
        // that the last column is covered.
        QCOMPARE(b.side, 3.5);
        QCOMPARE(b.rows, 2);
        QCOMPARE(b.columns, 61);
        HsvColor c = HsvColor::fromColor(QColor("#336699"));
        c.alpha = 0.4;
        QCOMPARE(ColorSliderModel::thumbFraction(TrackType::alpha, c), 0.4);
        QCOMPARE(ColorSliderModel::slide(TrackType::alpha, c, 0.75).alpha, 0.75);
        const QGradientStops s = ColorSliderModel::trackStops(TrackType::alpha, c);
        // The stops run from clear to opaque whatever alpha the colour itself has, here 0.4.
        QCOMPARE(s.first().second.alpha(), 0);
        QCOMPARE(s.last().second.alpha(), 255);
    }

    // A kind whose track does not follow the colour draws the same track for any two colours;
    // every other kind draws another for another hue, saturation or value.
    void trackFollowsColour() {
        const HsvColor a{1, 30, 0.4, 0.6}, b{1, 210, 0.9, 0.3};
        for (int t = 0; t < ColorSliderModel::kTrackTypes; ++t) {
            const TrackType type = TrackType(t);
            // Comparing two booleans catches both mistakes: a track that changes though its kind
            // says it does not, and one that stays the same though its kind says it follows.
            QCOMPARE(ColorSliderModel::trackStops(type, a) != ColorSliderModel::trackStops(type, b),
                     ColorSliderModel::trackFollowsColor(type));
        }
    }

    // HSL round trips and the kinds that go through it.
    void hslKinds_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lightness 0.5 of red") << int(TrackType::lightness) << 0.5 << "#ff0000";
        QTest::newRow("lightness 1 is white") << int(TrackType::lightness) << 1.0 << "#ffffff";
        // Red has HSL lightness 0.5, so without saturation it becomes mid grey; HSV saturation 0
        // at value 1 gives white instead.
        QTest::newRow("HSL saturation 0 is grey") << int(TrackType::saturationForHSL) << 0.0 << "#808080";
        QTest::newRow("value 0 is black") << int(TrackType::value) << 0.0 << "#000000";
        QTest::newRow("saturation 0 is white") << int(TrackType::saturation) << 0.0 << "#ffffff";
    }
    void hslKinds() {
        QFETCH(int, type);
        QFETCH(double, progress);
        QFETCH(QString, expected);
        const HsvColor red = HsvColor::fromColor(QColor("#ff0000"));
        QCOMPARE(ColorSliderModel::slide(TrackType(type), red, progress).toColor().name(), expected);
    }
};
// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// not in a header.
MIVORA_TEST(TstColorSliderModel)
#include "tst_color_slider_model.moc"
