/*
 * Tests a sliding segmented control at two levels. The geometry type is checked on its own with
 * numbers for a row 200 wide, and then the widget is driven with mouse events laid out to match
 * that row. The widget reports a choice through a callback, and its owner confirms it with
 * setSelectedValue(); several tests turn on which of the two moves the highlight. Scale, padding
 * and animation state all affect the results, so the tests set the scale first and wait for
 * animations to settle.
 */
#include "res/screen_util.h"
#include "test_kit.h"
#include "widget/ui_cupertino_sliding_segmented_control.h"

namespace {
using G = SegmentedControlGeometry;

// Owns a shown widget and records the values it reports. The callback captures this, so a Control
// must stay where it was built.
struct Control {
    QList<int> reported;
    std::unique_ptr<UiCupertinoSlidingSegmentedControl> w;

    explicit Control(std::optional<int> selected, int count = 2) {
        UiCupertinoSlidingSegmentedControl::Args a;
        const QStringList labels{"纯色", "渐变", "纹理"};
        // Values equal the segment's index, so a reported number can be read as a position. There
        // are three labels, so count must not exceed 3.
        for (int i = 0; i < count; ++i)
            a.segments.append({i, labels[i]});
        a.selectedValue = selected;
        a.onValueSelected = [this](int v) { reported << v; };
        a.rowHeight = 30;
        a.padding = QMarginsF(4, 0, 4, 0);
        w = std::make_unique<UiCupertinoSlidingSegmentedControl>(a);
        // 208 less the padding of 4 on each side leaves a row of 200, the same width as in the
        // geometry tests.
        w->resize(208, 30);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // x from the row's left edge
    QPoint at(double x, double y = 15) const { return QPoint(qRound(4 + x), qRound(y)); }
};
} // namespace

class TstSegmentedControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812)); }
    // ScreenUtil is a shared instance and one test here doubles its size, so the base size is put
    // back for whatever runs next.
    void cleanupTestCase() { ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812)); }

    void positionUnderThePointer_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("position");
        // two segments of 99.5 with a separator slot of 1 between them (row 200 wide)
        QTest::newRow("before the row") << 2 << false << -5.0 << 0;
        QTest::newRow("first edge") << 2 << false << 0.0 << 0;
        QTest::newRow("end of the first") << 2 << false << 99.4 << 0;
        // The separator covers 99.5 to 100.5 and is split at its middle, 100: 99.9 belongs to the
        // first segment and 100.1 to the second.
        QTest::newRow("separator, first half") << 2 << false << 99.9 << 0;
        QTest::newRow("separator, second half") << 2 << false << 100.1 << 1;
        QTest::newRow("inside the second, near its start") << 2 << false << 102.0 << 1;
        QTest::newRow("last edge") << 2 << false << 199.9 << 1;
        QTest::newRow("beyond the row") << 2 << false << 400.0 << 1;
        // Right to left, slots are still found from the left but the entries are mirrored: x 10 is
        // slot 0, which holds entry 2 - 1 - 0 = 1.
        QTest::newRow("rtl first slot is the last entry") << 2 << true << 10.0 << 1;
        QTest::newRow("rtl last slot is the first entry") << 2 << true << 150.0 << 0;
        // three segments of 66 with two slots (row 200 wide)
        QTest::newRow("three, middle start") << 3 << false << 67.0 << 1;
        // Each segment is (200 - 2) / 3 = 66 wide, so with the separators they start at 0, 67 and
        // 134.
        QTest::newRow("three, last start") << 3 << false << 134.0 << 2;
    }
    void positionUnderThePointer() {
        QFETCH(int, count);
        QFETCH(bool, rtl);
        QFETCH(double, x);
        QFETCH(int, position);
        const G g = G::forRow(count, 200, 30, 1, rtl);
        QCOMPARE(g.positionAt(x), position);
    }

    void segmentsShareTheRowEqually() {
        const G g = G::forRow(2, 200, 30, 1, false);
        QCOMPARE(g.segmentWidth, 99.5);
        QCOMPARE(g.segmentRect(1), QRectF(100.5, 0, 99.5, 30));
        // The thumb reaches 2 beyond its segment on both sides: 99.5 + 4 = 103.5, starting at -2.
        QCOMPARE(g.thumbRect(0, 2), QRectF(-2, 0, 103.5, 30));
        // A thumb is held within the row plus that margin of 2, so 300 is cut to 204. Its vertical
        // place is replaced by the full row height.
        QCOMPARE(*g.boundThumb(QRectF(-10, 5, 300, 3), 2), QRectF(-2, 0, 204, 30));
        // The widest label sets the width for all segments: (40 + 4) * 2 + 1 = 89, not the sum of
        // the two labels.
        QCOMPARE(G::preferredRowWidth({20, 40}, 2, 1), (40 + 4) * 2 + 1.0);
    }

    void springAndTooFar() {
        QCOMPARE(G::spring(0), 0.0);
        double last = 0;
        for (int ms = 10; ms <= 600; ms += 10) {
            // The spring takes seconds and must rise steadily from 0 without passing 1.
            const double v = G::spring(ms / 1000.0);
            QVERIFY(v >= last && v <= 1.0); // no overshoot
            last = v;
        }
        QVERIFY(G::spring(0.412) > 0.999);
        const QSizeF size(208, 30);
        // The limit is the straight-line distance to the widget's edge or corner, and exactly 50
        // is still allowed. (-40, -40) is too far, since 1600 + 1600 exceeds 2500 although neither
        // axis reaches 50.
        QVERIFY(!G::draggedTooFar(QPointF(100, 80), size)); // 50 below
        QVERIFY(G::draggedTooFar(QPointF(100, 81), size));
        QVERIFY(!G::draggedTooFar(QPointF(-30, -30), size)); // 30² + 30² < 2500
        QVERIFY(G::draggedTooFar(QPointF(-40, -40), size));
    }

    void aPressMapsToTheSegmentUnderItAndFollowsResizes() {
        Control c(0);
        QTest::mouseClick(c.w.get(), Qt::LeftButton, {}, c.at(102));
        QCOMPARE(c.reported, QList<int>{1});
        c.w->resize(308, 30);
        // The row is now 308 - 8 = 300 wide, and (300 - 1) / 2 = 149.5.
        QCOMPARE(c.w->rowGeometry().segmentWidth, 149.5);
        // a larger window scales the padding and separator with it
        ScreenUtil::instance().setLogicalSize(QSizeF(2560, 1624));
        c.w->resize(416, 60);
        // At double scale the padding is 8 and the separator 2, so the row is 416 - 16 = 400 and
        // each segment (400 - 2) / 2 = 199.
        const G g = c.w->rowGeometry();
        QCOMPARE(c.w->rowOrigin().x(), 8.0);
        QCOMPARE(g.separatorWidth, 2.0);
        QCOMPARE(g.segmentWidth, 199.0);
        QCOMPARE(g.rowHeight, 60.0);
    }

    void tapsReportAndTheOwnerMovesTheThumb() {
        Control c(0);
        QTest::mouseClick(c.w.get(), Qt::LeftButton, {}, c.at(20));
        QVERIFY(c.reported.isEmpty()); // the selected segment
        QTest::mouseClick(c.w.get(), Qt::LeftButton, {}, c.at(150));
        QCOMPARE(c.reported, QList<int>{1});
        QCOMPARE(c.w->highlightedValue(), std::optional<int>(0)); // until the owner says so
        c.w->setSelectedValue(1);
        QVERIFY(c.w->thumbSliding());
        QTRY_VERIFY(!c.w->thumbSliding());
        // repaint() paints at once, so lastThumbRect() holds the settled thumb. It is in widget
        // coordinates, hence the shift by the left padding of 4 in the comparison.
        c.w->repaint();
        QCOMPARE(*c.w->lastThumbRect(), c.w->rowGeometry().thumbRect(1, 2).translated(4, 0));
    }

    void withoutSelectionThereIsNoThumbUntilOneIsGiven() {
        Control c(std::nullopt);
        c.w->repaint();
        QVERIFY(!c.w->lastThumbRect());
        c.w->setSelectedValue(1);
        c.w->repaint();
        // shown at once on its segment, not slid in from anywhere
        QCOMPARE(*c.w->lastThumbRect(), c.w->rowGeometry().thumbRect(1, 2).translated(4, 0));
    }

    void draggingTheThumbReportsOnceAtRelease() {
        Control c(0, 3);
        // The press lands on the selected segment, which is what picks up the thumb; a press
        // elsewhere does not.
        QTest::mousePress(c.w.get(), Qt::LeftButton, {}, c.at(30));
        QVERIFY(c.w->thumbDragging());
        // The thumb shrinks over time, so the test waits for its smallest scale.
        QTRY_COMPARE(c.w->thumbScale(), G::kMinThumbScale);
        QTest::mouseMove(c.w.get(), c.at(100));
        QCOMPARE(c.w->highlightedValue(), std::optional<int>(1));
        QTest::mouseMove(c.w.get(), c.at(180));
        QCOMPARE(c.w->highlightedValue(), std::optional<int>(2));
        QVERIFY(c.reported.isEmpty());
        // an owner rebuild during the drag is ignored
        c.w->setSelectedValue(0);
        QCOMPARE(c.w->highlightedValue(), std::optional<int>(2));
        QTest::mouseRelease(c.w.get(), Qt::LeftButton, {}, c.at(180));
        // One report for the whole drag, with the segment under the release; passing over segment
        // 1 was not reported.
        QCOMPARE(c.reported, QList<int>{2});
        QTRY_COMPARE(c.w->thumbScale(), 1.0);
        // released on its own segment: nothing
        c.w->setSelectedValue(2);
        c.reported.clear();
        QTest::mousePress(c.w.get(), Qt::LeftButton, {}, c.at(180));
        QTest::mouseMove(c.w.get(), c.at(190));
        QTest::mouseRelease(c.w.get(), Qt::LeftButton, {}, c.at(190));
        QVERIFY(c.reported.isEmpty());
    }

    void dragFromAnotherSegmentFadesAndCanBeAbandoned() {
        Control c(0);
        QTest::mousePress(c.w.get(), Qt::LeftButton, {}, c.at(150));
        // Row positions 150 and 175 are both in the second segment, so the press keeps its target
        // and the label fades.
        QTest::mouseMove(c.w.get(), c.at(175));
        QCOMPARE(c.w->pressedValue(), std::optional<int>(1));
        QCOMPARE(c.w->labelOpacityTarget(1), 0.2);
        QVERIFY(!c.w->thumbDragging());
        // more than 50 outside: the press is cleared and the release selects nothing
        QTest::mouseMove(c.w.get(), c.at(175, 30 + 51));
        QCOMPARE(c.w->pressedValue(), std::nullopt);
        QTest::mouseRelease(c.w.get(), Qt::LeftButton, {}, c.at(175, 30 + 51));
        QVERIFY(c.reported.isEmpty());
        QCOMPARE(c.w->highlightedValue(), std::optional<int>(0));
        // released on the pressed segment: the thumb moves there and it is reported
        QTest::mousePress(c.w.get(), Qt::LeftButton, {}, c.at(150));
        QTest::mouseMove(c.w.get(), c.at(170));
        QTest::mouseRelease(c.w.get(), Qt::LeftButton, {}, c.at(170));
        // A plain tap leaves the highlight for the owner to move. Here the pointer travelled 20
        // before release, and the highlight goes to 1 without setSelectedValue().
        QCOMPARE(c.reported, QList<int>{1});
        QCOMPARE(c.w->highlightedValue(), std::optional<int>(1));
    }
};

MIVORA_TEST(TstSegmentedControl)
#include "tst_segmented_control.moc"
