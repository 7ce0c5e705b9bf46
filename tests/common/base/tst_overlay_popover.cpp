/*
 * Checks where a popover lands beside its anchor and what closes it. The data-driven test feeds
 * plain rectangles to the position function, while the others put an OverlayHost on a real window
 * and read back the panel's geometry and the popover count. Popovers and overlays are counted
 * apart, yet closeAll() ends both kinds. Expected positions are in window coordinates and depend
 * on the window sizes set in each test.
 */
#include "common/base/overlay_host.h"
#include "test_kit.h"

#include <QPushButton>
#include <QSignalSpy>

class TstOverlayPopover : public QObject {
    Q_OBJECT
private slots:
    // The rows assume the 100 x 50 panel, 800 x 600 window and gap of 4 passed by the test below.
    // The first gives x = 300 - 4 - 100 = 196.
    void placesOnItsSideOrMoves_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("side");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("left, tops level")
            << QRect(300, 200, 40, 20) << int(PopoverSide::leftTop) << QPoint(196, 200);
        // On the left x would be 20 - 4 - 100 = -84, outside the window, so the panel goes right:
        // 20 + 40 + 4 = 64.
        QTest::newRow("left, no room: right")
            << QRect(20, 200, 40, 20) << int(PopoverSide::leftTop) << QPoint(64, 200);
        // QRect::center() rounds down: the middle of rows 200 to 219 is 209, and 209 - 25 gives
        // 184, not 185.
        QTest::newRow("left, centred")
            << QRect(300, 200, 40, 20) << int(PopoverSide::leftCenter) << QPoint(196, 184);
        QTest::newRow("right of a point, lower edges level")
            << QRect(350, 60, 1, 1) << int(PopoverSide::rightBottom) << QPoint(355, 11);
        // Level lower edges would put the top at 20 + 1 - 50 = -29, so the top edges are lined up
        // instead.
        QTest::newRow("right of a point, no room above")
            << QRect(350, 20, 1, 1) << int(PopoverSide::rightBottom) << QPoint(355, 20);
        QTest::newRow("below, right edges level")
            << QRect(300, 200, 40, 20) << int(PopoverSide::belowRight) << QPoint(240, 224);
        // Below, the panel would end at 570 + 20 + 4 + 50 = 644, past 600, so it sits above: 570 -
        // 4 - 50 = 516.
        QTest::newRow("below, no room: above")
            << QRect(300, 570, 40, 20) << int(PopoverSide::belowRight) << QPoint(240, 516);
        // On the right it would end at 780 + 10 + 4 + 100 = 894, so x flips to 780 - 4 - 100 =
        // 676, while y stays 590 + 5 - 50 = 545.
        QTest::newRow("kept inside the window")
            << QRect(780, 590, 10, 5) << int(PopoverSide::rightBottom) << QPoint(676, 545);
    }
    void placesOnItsSideOrMoves() {
        QFETCH(QRect, anchor);
        QFETCH(int, side);
        QFETCH(QPoint, topLeft);
        QCOMPARE(OverlayHost::popoverPosition(anchor, QSize(100, 50), QSize(800, 600), PopoverSide(side), 4),
                 topLeft);
    }

    void aPressOutsideClosesItAndReachesTheWidgetBeneath() {
        QWidget window;
        window.resize(800, 600);
        auto* beneath = new QPushButton(QStringLiteral("下面"), &window);
        beneath->setGeometry(10, 10, 80, 30);
        auto* anchor = new QPushButton(QStringLiteral("锚"), &window);
        anchor->setGeometry(500, 300, 60, 30);
        OverlayHost host(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* panel = new QPushButton(QStringLiteral("面板"));
        panel->resize(120, 60);
        int dismissed = 0;
        PopoverOptions o;
        o.anchor = anchor;
        o.onDismissed = [&] { ++dismissed; };
        const int id = host.showPopover(panel, o);
        // With no side set the panel goes left of the anchor, tops level, with a gap of 4: 500 - 4
        // - 120 = 376.
        QCOMPARE(panel->geometry(), QRect(376, 300, 120, 60));
        QVERIFY(!host.hasOverlay());

        QSignalSpy insideClicks(panel, &QPushButton::clicked);
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(insideClicks.size(), 1);
        QCOMPARE(host.popoverCount(), 1); // a press inside keeps it

        QSignalSpy clicks(beneath, &QPushButton::clicked);
        QTest::mouseClick(beneath, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(host.popoverCount(), 0);
        QCOMPARE(dismissed, 1);
        // The press has already closed this id, so closing it again returns false.
        QVERIFY(!host.closePopover(id));
    }

    // A popover whose anchor is rebuilt (the colour swatch refilled by the colour being picked)
    // and whose content then grows keeps its side against where the anchor was; it moves only as
    // far as it must to stay inside the window.
    void growingAfterItsAnchorWentKeepsItsPlace() {
        QWidget window;
        window.resize(800, 600);
        auto* anchor = new QPushButton(QStringLiteral("色块"), &window);
        anchor->setGeometry(700, 100, 40, 20);
        OverlayHost host(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* panel = new QWidget;
        panel->resize(200, 300);
        PopoverOptions o;
        o.anchor = anchor;
        o.side = PopoverSide::leftTop;
        host.showPopover(panel, o);
        QCOMPARE(panel->geometry(), QRect(496, 100, 200, 300));

        delete anchor;
        panel->resize(200, 420); // the gradient tab adds its rows
        QCoreApplication::processEvents();
        QCOMPARE(panel->geometry(), QRect(496, 100, 200, 420));
        panel->resize(200, 560); // no longer fits below: it moves up, inside the window
        QCoreApplication::processEvents();
        // From y = 100 the panel would end at 660, so it moves up to 600 - 560 = 40 and keeps its
        // x.
        QCOMPARE(panel->geometry(), QRect(496, 40, 200, 560));
    }

    void closeFunctionAndCloseAll() {
        QWidget window;
        window.resize(400, 300);
        OverlayHost host(&window);
        PopoverOptions o;
        o.point = QPoint(100, 100);
        const int a = host.showPopover(new QWidget, o);
        host.showPopover(new QWidget, o);
        host.show(new QWidget);
        host.popoverCloser(a)();
        QCOMPARE(host.popoverCount(), 1);
        host.closeAll();
        QCOMPARE(host.popoverCount(), 0);
        QVERIFY(!host.hasOverlay());
    }
};

MIVORA_TEST(TstOverlayPopover)
#include "tst_overlay_popover.moc"
