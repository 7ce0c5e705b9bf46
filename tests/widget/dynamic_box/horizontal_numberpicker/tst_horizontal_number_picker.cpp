// The ruler picker: its strip, the value under the mark, scrolling by mouse and wheel, the glide
// and the grids' ticks.
#include "res/screen_util.h"
#include "test_kit.h"
#include "widget/dynamic_box/horizontal_numberpicker/horizontal_number_picker.h"
#include "widget/dynamic_box/horizontal_numberpicker/horizontal_number_picker_wrapper.h"

#include <QImage>
#include <QPainter>
#include <QWheelEvent>

namespace {

// The rotation panel's ruler at design scale: -180..180, 10 per sub-grid, 360 wide.
NumberPickerConfig rotationRuler(int initial, std::vector<int>* reports = nullptr) {
    // maxValue is left at its default, which the tests below rely on being 180. The callback keeps
    // the raw reports pointer, so the vector must outlive the picker.
    NumberPickerConfig c;
    c.initialValue = initial;
    c.minValue = -180;
    c.subGridWidth = 10;
    c.rulerHeight = 40;
    c.rulerWidth = 360;
    if (reports)
        c.onSelectedChanged = [reports](int v) { reports->push_back(v); };
    return c;
}

// Drags from the widget's centre by dx pixels; a negative dx pulls the strip left and raises the
// value. sendEvent() delivers at once, so the reports of the moves are in place when this returns.
void dragPicker(QWidget* w, double dx) {
    const QPointF from(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    // a few steps, as a hand moves
    for (int i = 1; i <= 4; ++i) {
        // For dx = -23 the moves stand at -5.75, -11.5, -17.25 and -23 from the start.
        const QPointF at = from + QPointF(dx * i / 4, 0);
        // A move event has no button of its own; the held one is given only in the buttons
        // argument.
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    // The release is at the last move's position, so it adds no travel.
    const QPointF to = from + QPointF(dx, 0);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

class TstHorizontalNumberPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row, so the pixel sizes below
    // do not depend on what ran earlier.
    void init() { ScreenUtil::instance().setLogicalSize({1280, 812}); }

    void stripHoldsBlankEndsAndOneGridPerTen() {
        HorizontalNumberPicker picker(rotationRuler(0));
        // 360 values at 10 per grid make 36 steps, so 37 grids, plus a blank item at each end.
        QCOMPARE(picker.itemCount(), 39);
        // A blank is half the ruler less half a grid: 180 - 50 = 130.
        QCOMPARE(picker.itemWidth(0), 130.0);
        QCOMPARE(picker.itemWidth(38), 130.0);
        QCOMPARE(picker.itemWidth(1), 100.0);
        QCOMPARE(picker.gridItem(1).title, QString("-180"));
        QCOMPARE(picker.gridItem(2).title, QString("-170"));
        QCOMPARE(picker.gridItem(37).title, QString("180"));
        QCOMPARE(picker.gridItem(1).itemType, int(MyPainter::first));
        // Item 19 is the 19th grid, -180 + 18 * 10 = 0, in the middle of the strip.
        QCOMPARE(picker.gridItem(19).itemType, int(MyPainter::middle));
        QCOMPARE(picker.gridItem(37).itemType, int(MyPainter::last));
        // at offset 0 the first grid's middle is under the mark, at the end the last one's
        QCOMPARE(picker.itemWidth(0) + picker.itemWidth(1) / 2, 180.0);
        // The travel runs from the first grid's middle to the last one's, which is 36 grid widths
        // and not 37.
        QCOMPARE(picker.config().maxOffset(), 36 * 100.0);
    }

    void valueUnderTheMark_data() {
        QTest::addColumn<double>("subGrids");
        QTest::addColumn<int>("value");
        QTest::newRow("start") << 0.0 << -180;
        QTest::newRow("12.4 down") << 12.4 << -168;
        // Halves go to the larger value: -180 + 12.5 = -167.5 gives -167, where rounding that sum
        // away from zero would give -168.
        QTest::newRow("12.5 up") << 12.5 << -167;
        QTest::newRow("middle") << 180.0 << 0;
        QTest::newRow("end") << 360.0 << 180;
    }
    void valueUnderTheMark() {
        QFETCH(double, subGrids);
        QFETCH(int, value);
        QCOMPARE(rotationRuler(0).valueAt(subGrids * 10), value);
    }

    void startsAtTheInitialValueAndARebuildStartsThereAgain() {
        HorizontalNumberPicker picker(rotationRuler(30));
        // 30 lies 210 sub-grids above -180, at 10 pixels each.
        QCOMPARE(picker.offset(), 210 * 10.0);
        QCOMPARE(picker.value(), 30);

        std::vector<int> reports;
        HorizontalNumberPickerWrapper wrapper(
            30, -180, [&](int v) { reports.push_back(v); }, 10, 40, 360);
        // Scrolls away from 30 first, since otherwise the check after rebuild() would pass even if
        // the rebuild did nothing.
        wrapper.picker()->scrollTo(0);
        QCOMPARE(reports.back(), -180);
        wrapper.rebuild();
        QCOMPARE(wrapper.picker()->value(), 30);
    }

    void aRangeThatIsNoWholeNumberOfGridsIsRefused() {
        NumberPickerConfig c = rotationRuler(0);
        // -175 to 180 spans 355 values, which 10 does not divide.
        c.minValue = -175;
        QCOMPARE(c.error(), std::optional<QString>(NumberPickerConfig::kRangeError));
        QCOMPARE(NumberPickerConfig::kRangeError,
                 QStringLiteral("(maxValue - minValue)~/step必须是subGridCountPerGrid的整数倍"));
        // Set up before the picker exists so that the warning is caught whenever it comes. Qt Test
        // also fails the function if the message never appears.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(NumberPickerConfig::kRangeError));
        HorizontalNumberPicker picker(c);
        QCOMPARE(picker.itemCount(), 0);
        QImage img(picker.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        // DrawChildren without DrawWindowBackground leaves the white fill in place, so a changed
        // pixel could only come from something the picker painted.
        picker.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(img.pixelColor(180, 0), QColor(Qt::white)); // not even the mark
    }

    void draggingReportsEveryMoveStopsAtTheEndsAndGlidesToTheValue() {
        std::vector<int> reports;
        HorizontalNumberPicker picker(rotationRuler(0, &reports));
        picker.show();
        dragPicker(&picker, -23);     // 2.3 sub-grids to the right
        QVERIFY(reports.size() >= 4); // every move, then the glide's steps
        // The moves put the strip at 0.575, 1.15, 1.725 and 2.3 sub-grids past 0, which round to
        // 1, 1, 2 and 2.
        QCOMPARE(std::vector<int>(reports.begin(), reports.begin() + 4), (std::vector<int>{1, 1, 2, 2}));
        QVERIFY(picker.gliding());
        // The glide is timed, so the event loop has to run until it ends. It takes the offset from
        // 1823 to 1820, exactly on the value 2.
        QTRY_VERIFY(!picker.gliding());
        QCOMPARE(picker.offset(), 180 * 10.0 + 20);

        // a move that keeps the value is still reported
        reports.clear();
        // 1821 is 182.1 sub-grids, still the value 2, so a report sent only on a change of value
        // would be missed here.
        picker.scrollTo(picker.offset() + 1);
        QCOMPARE(reports, std::vector<int>{2});

        reports.clear();
        // Far more than the strip's 3600 pixels of travel, so the offset must stop at the end.
        dragPicker(&picker, -10000);
        QCOMPARE(reports.back(), 180);
        QCOMPARE(picker.offset(), 3600.0);
        dragPicker(&picker, 10000);
        QCOMPARE(reports.back(), -180);
        QCOMPARE(picker.offset(), 0.0);
        // The reports were not cleared between the two long drags, so this covers both ends.
        QVERIFY(std::all_of(reports.begin(), reports.end(), [](int v) { return v >= -180 && v <= 180; }));
    }

    void theWheelScrollsAndSettlesWhenItRests() {
        std::vector<int> reports;
        HorizontalNumberPicker picker(rotationRuler(0, &reports));
        picker.show();
        const QPointF at(180, 20);
        // An angle delta of 120 is one notch. NoScrollPhase means no event marks the end of the
        // scroll, so the picker can only tell it from a pause.
        QWheelEvent wheel(at, picker.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&picker, &wheel);
        QCOMPARE(reports.back(), 2); // one notch: 20 pixels
        // Waits for the glide to start before waiting for it to stop; the second wait alone could
        // pass before the pause had run out.
        QTRY_VERIFY(picker.gliding());
        QTRY_VERIFY(!picker.gliding());
        QCOMPARE(picker.value(), 2);
    }

    void gridTicks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<double>>("xs");
        // A grid is 10 * 10 = 100 wide and its value sits at 50, so nothing is ticked below the
        // minimum, left of 50.
        QTest::newRow("first: middle to right")
            << int(MyPainter::first) << QList<double>{50, 60, 70, 80, 90, 100};
        QTest::newRow("last: left to middle") << int(MyPainter::last) << QList<double>{0, 10, 20, 30, 40, 50};
        QTest::newRow("middle: whole width")
            << int(MyPainter::middle) << QList<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    }
    void gridTicks() {
        QFETCH(int, kind);
        QFETCH(QList<double>, xs);
        const std::vector<double> got = MyPainter::tickXs(kind, 10);
        QCOMPARE(QList<double>(got.begin(), got.end()), xs);
    }

    void theCentreTickIsLongerAndTheLabelSitsOnTheBottom() {
        QImage img(100, 40, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        NumberPickerItem item;
        item.subGridWidth = 10;
        item.height = 40;
        item.title = QStringLiteral("0");
        item.itemType = MyPainter::first;
        item.paint(p);
        // Painting must be finished before the pixels are read.
        p.end();
        const auto dark = [&](int x, int y) { return img.pixelColor(x, y).lightness() < 200; };
        // Rows 14 and 17 lie on either side of the 15 pixel end, with a little room for smoothed
        // edges; 8 and 12 do the same for the 10 pixel ticks.
        QVERIFY(dark(50, 14)); // centre tick: 3h / 8 = 15
        QVERIFY(!dark(50, 17));
        QVERIFY(dark(60, 8)); // others: h / 4 = 10
        QVERIFY(!dark(60, 12));
        QVERIFY(!dark(20, 2)); // nothing left of the first grid's middle
        bool label = false;
        // Glyph shapes depend on the font, so one dark pixel around the centre is enough. Row 36
        // is well below the ticks.
        for (int x = 40; x < 60; ++x)
            label = label || dark(x, 36);
        QVERIFY(label);
    }
};

MIVORA_TEST(TstHorizontalNumberPicker)
#include "tst_horizontal_number_picker.moc"
