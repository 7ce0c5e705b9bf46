/*
 * Checks the geometry and painting of small drawing helpers and controls against numbers worked
 * out by hand. Most cases ask a helper for a path or rectangle and compare it directly; a few
 * paint into an image and read pixels back. Sizes given through W() depend on the shared
 * ScreenUtil, so the scale is set before every test. The switch is the one control driven by a
 * mouse click and an animation.
 */
#include "test_kit.h"

#include "res/screen_util.h"
#include "widget/ui_custom_dashed_painter.h"
#include "widget/ui_custom_linear_progress_painter.h"
#include "widget/ui_lines.h"
#include "widget/ui_slider_track_shape.h"
#include "widget/ui_switch.h"
#include "widget/ui_tab_indicator.h"

#include <QPainter>

class TestPaintersAndControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // At this size W(1) is 1, so expected values can be written as plain numbers. It runs before
    // each test because the thumb test leaves the shared instance at four times the scale.
    void init() { ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812)); }

    void dashedOutlineLiesOutsideTheBox() {
        const UiCustomDashedPainter p(Qt::black, {2, 5}, 2);
        // The outline runs half a stroke outside the box: width 2 moves each side out by 1, so 100
        // x 40 becomes 102 x 42.
        QCOMPARE(p.outlinePath(QSizeF(100, 40)).boundingRect(), QRectF(-1, -1, 102, 42));
        // Explicit margins replace the half stroke instead of adding to it: 5 on each side gives
        // 110 x 50, not 112 x 52.
        const UiCustomDashedPainter padded(Qt::black, {2, 5}, 2, true, true, false, QMarginsF(5, 5, 5, 5));
        QCOMPARE(padded.outlinePath(QSizeF(100, 40)).boundingRect(), QRectF(-5, -5, 110, 50));
        const UiCustomDashedPainter line(Qt::black, {2, 5}, 1, true, true, true);
        QCOMPARE(line.outlinePath(QSizeF(100, 40)).boundingRect().height(), 0.0);
    }

    void dashWalk_data() {
        QTest::addColumn<QList<double>>("pattern");
        QTest::addColumn<QList<double>>("dashStarts"); // along the top edge of a 100-wide line
        QTest::addColumn<QList<double>>("dashLengths");
        // Entries are taken in turn as dash, gap, dash and so on. With 2,5 a dash covers 0 to 2
        // and the next starts at 2 + 5 = 7. With 2,3,4 the walk is dash 0 to 2, gap to 5, dash to
        // 9, gap of 2 to 11, dash of 3 to 14, so an odd count swaps the roles each round.
        QTest::newRow("2,5") << QList<double>{2, 5} << QList<double>{0, 7, 14} << QList<double>{2, 2, 2};
        // three entries: the roles of the entries alternate from one period to the next
        QTest::newRow("2,3,4") << QList<double>{2, 3, 4} << QList<double>{0, 5, 11} << QList<double>{2, 4, 3};
    }
    void dashWalk() {
        QFETCH(QList<double>, pattern);
        QFETCH(QList<double>, dashStarts);
        QFETCH(QList<double>, dashLengths);
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(100, 0);
        const QPainterPath dashes =
            UiCustomDashedPainter::dashPath(line, std::vector<double>(pattern.begin(), pattern.end()));
        // Each dash is its own subpath, so it becomes one polygon whose first and last points are
        // the ends of the dash.
        const auto polys = dashes.toSubpathPolygons();
        // Compares the leading dashes only; the 100-wide line holds more than the three listed.
        for (int i = 0; i < dashStarts.size(); ++i) {
            QCOMPARE(polys[i].front().x(), dashStarts[i]);
            QCOMPARE(polys[i].back().x() - polys[i].front().x(), dashLengths[i]);
        }
    }

    void disabledBorderPaintsNothing() {
        QImage img(50, 50, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // Leaves room around the box. A stroke of 4 drawn outside it would reach from 6 to 44,
        // still within the image, so stray painting would be caught.
        p.translate(10, 10);
        UiCustomDashedPainter(Qt::black, {2, 5}, 4, false, false).paint(p, QSizeF(30, 30));
        p.end();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                QCOMPARE(img.pixel(x, y), 0xFFFFFFFFu);
    }

    void dashedRepaintRules() {
        const UiCustomDashedPainter a(Qt::black, {2, 5}, 1);
        UiCustomDashedPainter b = a;
        b.isDish = false;
        b.enableBorder = false;
        // Changing these two flags alone does not ask for a repaint; a change of colour does.
        QVERIFY(!b.shouldRepaint(a));
        b.color = Qt::red;
        QVERIFY(b.shouldRepaint(a));
    }

    void progressBar_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("semantics");
        // The bar keeps the exact fraction, 45.6 of 100, while the spoken value is rounded to a
        // whole percent.
        QTest::newRow("0.456") << 0.456 << 45.6 << "46%";
        QTest::newRow("over") << 1.3 << 100.0 << "100%";
        QTest::newRow("under") << -0.2 << 0.0 << "0%";
        // NaN has no place in the range, and it counts as full rather than empty.
        QTest::newRow("nan") << std::nan("") << 100.0 << "100%";
    }
    void progressBar() {
        QFETCH(double, value);
        QFETCH(double, width);
        QFETCH(QString, semantics);
        UiCustomLinearProgressPainter p;
        p.value = value;
        QCOMPARE(p.barRect(QSizeF(100, 9)).width(), width);
        QCOMPARE(UiCustomLinearProgressPainter::semanticsValue(value), semantics);
        // From right to left the bar grows from the right edge, so its right side stays at 100
        // whatever its width. The empty bar is left out of this check.
        p.textDirection = Qt::RightToLeft;
        if (width > 0)
            QCOMPARE(p.barRect(QSizeF(100, 9)).right(), 100.0);
    }

    void tabIndicator_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("lineBottom");
        QTest::newRow("offset 6") << 6.0 << 94.0;
        QTest::newRow("offset 0") << 0.0 << 100.0;
    }
    void tabIndicator() {
        QFETCH(double, offset);
        QFETCH(double, lineBottom);
        const UiTabIndicator ind(BorderSide{Qt::blue, W(2)}, W(offset), W(38));
        const QRectF tab(0, 60, 100, 40);
        // The 38-wide indicator is centred in the 100-wide tab: (100 - 38) / 2 = 31, so it spans
        // 31 to 69. The rectangle's bottom is the middle of the line, hence 93 for offset 6, where
        // the 2-thick line ends at 94.
        const QRectF r = ind.indicatorRect(tab);
        QCOMPARE(r.left(), 31.0);
        QCOMPARE(r.right(), 69.0);
        // the line runs along the rectangle's lower edge, w thick: from bottom − b − w to bottom − b
        QCOMPARE(r.bottom() + W(2) / 2, lineBottom);
        QCOMPARE(ind.clipRect(tab), r);
    }

    void sliderTrackSpansTheBox() {
        SliderThemeData t;
        const QRectF r = UiSliderTrackShape().preferredRect(QSizeF(200, 20), t);
        // The track is centred vertically: (20 - 1) / 2 = 9.5 for the default height of 1. With
        // height 4 and the offset below, the top is 5 + (20 - 4) / 2 = 13.
        QCOMPARE(r, QRectF(0, 9.5, 200, 1));
        t.trackHeight = 4;
        QCOMPARE(UiSliderTrackShape().preferredRect(QSizeF(200, 20), t, QPointF(10, 5)),
                 QRectF(10, 13, 200, 4));
        QCOMPARE(UiRoundSliderThumbShape(W(6.5)).preferredSize(), QSizeF(13, 13));
    }

    void thumbHasARingOfTheActiveColour() {
        ScreenUtil::instance().setLogicalSize(QSizeF(1280 * 4, 812 * 4)); // W(1) = 4
        QImage img(60, 60, QImage::Format_ARGB32);
        img.fill(Qt::black);
        SliderThemeData t;
        t.activeTrackColor = Qt::blue;
        t.thumbColor = Qt::white;
        QPainter p(&img);
        // The argument is the radius. At the normal scale the ring would be 1 wide, too thin to
        // reach a pixel sampled 18 out from the centre.
        UiRoundSliderThumbShape(20).paint(p, QPointF(30, 30), t);
        p.end();
        QCOMPARE(img.pixel(30, 30), 0xFFFFFFFFu);
        QCOMPARE(img.pixel(30 + 18, 30), 0xFF0000FFu); // inside the 4-wide ring
    }

    void switchFlipsAndAnimates() {
        bool last = true;
        int calls = 0;
        UISwitch s(true, [&](bool v) {
            last = v;
            ++calls;
        });
        s.show();
        QCOMPARE(s.size(), QSize(48, 22));
        QCOMPARE(s.trackColor().rgb(), QColor(0x19, 0x65, 0xE5).rgb());
        QVERIFY(s.knobRect().right() > 40);
        QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(5, 5));
        // The new value is reported at the click, before the knob has finished moving.
        QCOMPARE(calls, 1);
        QCOMPARE(last, false);
        QVERIFY(s.position() > 0.5); // still on its way
        // Runs the event loop so that the animation can advance; the resting colour and knob place
        // are valid only once the position is 0.
        QTRY_COMPARE_WITH_TIMEOUT(s.position(), 0.0, 1000);
        QCOMPARE(s.trackColor().rgb(), QColor(0xE5, 0xE5, 0xEA).rgb());
        QCOMPARE(s.knobRect().left(), 2.0);
    }

    void horizontalLineKeepsItsMargins() {
        UiHorizontalLine l(W(1), QColor(0xEA, 0xEA, 0xED), 10);
        l.resize(200, 1);
        QCOMPARE(l.lineRect(), QRectF(10, 0, 180, 1));
    }
};

MIVORA_TEST(TestPaintersAndControls)
#include "tst_painters_and_controls.moc"
