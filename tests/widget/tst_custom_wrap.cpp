/*
 * Checks how a wrapping layout picks the width at which it breaks lines, first through the static
 * CustomWrapLayout functions and then through CustomWrap inside a scroll area. The static cases
 * pass the window width as a parameter, while the widget case sets it on the shared ScreenUtil,
 * which cleanup puts back. The figures of the first data row return in the widget case, so a
 * change to the break rule has to keep both in step.
 */
#include "res/screen_util.h"
#include "test_kit.h"
#include "widget/extend_wrap/custom_wrap.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {
std::vector<QSizeF> chips(int n, double width, double height = 30) {
    return std::vector<QSizeF>(static_cast<size_t>(n), QSizeF(width, height));
}
// Counts the children in each run from the run index stored per child, so each index must be below
// r.runs. A run without children would show as 0.
QList<int> runSizes(const CustomWrapLayout::Result& r) {
    QList<int> out(r.runs, 0);
    for (int run : r.runOf)
        ++out[run];
    return out;
}
} // namespace

class TstCustomWrap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812)); }

    // The expected figures follow from the chip sizes. Ten chips of 150 with gaps of 10 take 1590,
    // between one and two windows, and the break width is the window less one chip: 1000 - 150 =
    // 850. Five chips take 790 and a sixth would need 950, hence runs of 5 and 5.
    void budgetChoosesTheBreakWidth_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<int>("maxLine");
        QTest::addColumn<double>("breakWidth");
        QTest::addColumn<QList<int>>("runs");
        QTest::addColumn<double>("wrapWidth");
        // a sideways strip (unbounded width) in a window 1000 wide
        QTest::newRow("between one and two windows")
            << 10 << 150.0 << 10.0 << 2 << 850.0 << QList<int>{5, 5} << 790.0;
        // The total is 30 * 150 + 29 * 10 = 4790; half of it plus one chip gives 2545. Fifteen
        // chips take 2390, and a sixteenth would need 2550.
        QTest::newRow("beyond two windows")
            << 30 << 150.0 << 10.0 << 2 << 2545.0 << QList<int>{15, 15} << 2390.0;
        // Nine chips fill 900 exactly and still fit. The nineteenth chip opens a third run
        // although maxLine is 2.
        QTest::newRow("not a hard limit") << 19 << 100.0 << 0.0 << 2 << 900.0 << QList<int>{9, 9, 1} << 900.0;
        // 5 * 190 + 4 * 10 = 990 stays within 1000, so no break width is set.
        QTest::newRow("fits the window")
            << 5 << 190.0 << 10.0 << 5 << CustomWrapLayout::kUnbounded << QList<int>{5} << 990.0;
    }
    void budgetChoosesTheBreakWidth() {
        QFETCH(int, count);
        QFETCH(double, width);
        QFETCH(double, spacing);
        QFETCH(int, maxLine);
        QFETCH(double, breakWidth);
        QFETCH(QList<int>, runs);
        QFETCH(double, wrapWidth);
        CustomWrapLayout::Params p;
        p.maxLine = maxLine;
        p.spacing = spacing;
        p.runSpacing = 10;
        p.windowWidth = 1000;
        const auto r = CustomWrapLayout::layout(chips(count, width), {}, p);
        QCOMPARE(r.breakWidth, breakWidth);
        QCOMPARE(runSizes(r), runs);
        QCOMPARE(r.size.width(), wrapWidth);
        // Run spacing counts between runs and not after the last: three runs give 3 * 30 + 2 * 10
        // = 110.
        QCOMPARE(r.size.height(), runs.size() * 30 + (runs.size() - 1) * 10.0);
        // every child is placed: the second run starts at the left, one run lower
        if (runs.size() > 1)
            QCOMPARE(r.positions[static_cast<size_t>(runs[0])], QPointF(0, 40));
        // measuring without layout in the strip makes one run
        QCOMPARE(CustomWrapLayout::dryLayout(chips(count, width), {}, p).runs, 1);
    }

    void boundedBoxesAndEmptyWraps() {
        CustomWrapLayout::Params p;
        p.maxLine = 2;
        p.spacing = 10;
        p.windowWidth = 1000;
        CustomWrapLayout::Constraints c;
        c.maxWidth = 500;
        // not wider than the window: a plain wrapping flow at the box's width
        const auto r = CustomWrapLayout::layout(chips(10, 150), c, p);
        QCOMPARE(r.breakWidth, 500.0);
        // Three chips take 470 and a fourth would need 630. The four runs also show that maxLine
        // does not hold here.
        QCOMPARE(runSizes(r), (QList<int>{3, 3, 3, 1}));
        c.minWidth = 20;
        c.minHeight = 7;
        // With no children the size falls back to the minimum constraints.
        QCOMPARE(CustomWrapLayout::layout({}, c, p).size, QSizeF(20, 7));
        // right to left: the first child's right edge at the wrap's width
        p.direction = Qt::RightToLeft;
        // Two chips and one gap make 210, so the first child starts at 210 - 100 = 110.
        const auto rtl = CustomWrapLayout::layout(chips(2, 100), {}, p);
        QCOMPARE(rtl.positions[0], QPointF(110, 0));
        QCOMPARE(rtl.positions[1], QPointF(0, 0));
    }

    void chipsInASidewaysStripFoldIntoRuns() {
        ScreenUtil::instance().setLogicalSize(QSizeF(1000, 634));
        QScrollArea strip;
        strip.setWidgetResizable(true);
        strip.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        auto* wrap = new CustomWrap(2, 10, 10, content);
        // Without this the strip's 600 would bound the wrap; the break width is meant to come from
        // the logical window width of 1000.
        wrap->setUnboundedWidth(true);
        for (int i = 0; i < 10; ++i) {
            auto* chip = new QWidget;
            chip->setFixedSize(150, 30);
            wrap->addWidget(chip);
        }
        // The scroll area takes ownership of content. The layout has to be in place before this
        // call for the content to be sized and shown properly.
        strip.setWidget(content);
        strip.resize(600, 120);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QCOMPARE(wrap->runCount(), 2);
        QCOMPARE(content->width(), 790);
        // Child 5 is the first of the second run: 30 for the row above plus 10 of run spacing.
        QCOMPARE(wrap->itemAt(5)->geometry().topLeft(), QPoint(0, 40));
        // the strip scrolls sideways to reach every chip
        QVERIFY(strip.horizontalScrollBar()->maximum() > 0);
    }
};

MIVORA_TEST(TstCustomWrap)
#include "tst_custom_wrap.moc"
