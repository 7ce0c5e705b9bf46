/*
 * Drives the popovers that nudge, flip and align elements, and the group panel that deletes them,
 * against a real logic object on a small card. Each test selects by tap, by dragging a frame or by
 * batch marks, presses a button and reads the elements back through the harness. Where setup may
 * leave steps behind, takeSteps is called once before the action, so that the later count belongs
 * to the action alone. Popovers report closing through a callback, which the tests count.
 */
#include "order_test_util.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/arrangement_popovers.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"
#include "page/module/vuvorozo/logic/desk_harness.h"
#include "test_kit.h"

namespace {
// Every test gets a card of its own, built from the given elements; at(i) later follows their
// order here.
desktest::EditHarness arrangementHarness(std::vector<Widgets> elements) {
    return desktest::EditHarness(
        desktest::spaceCard(TemplateType::card, desktest::cardWith(std::move(elements))));
}
} // namespace

class TstArrangementPopovers : public QObject {
    Q_OBJECT
private slots:
    void fiveNudgesAreFiveSteps() {
        auto h = arrangementHarness({boxtest::element(1, WidgetType::image, 100, 100, 50, 50)});
        h.tap(0);
        h.takeSteps();
        // Declared before the popover because the callback holds a reference to it.
        int closes = 0;
        AdjustmentSettingWidget pop(*h.logic, [&closes] { ++closes; });
        // The button is looked up again on every turn, so the loop does not depend on the popover
        // keeping the same button after a press.
        for (int i = 0; i < 5; ++i)
            ordertest::child<OrderCellButton>(&pop, "arrow2")->click(); // right
        // Each press moves by 2: 100 + 5 × 2 = 110.
        QCOMPARE(h.at(0).x, 110.0);
        QCOMPARE(h.at(0).cornerPoint->front()[0], 110.0); // the corners move along
        // The selection frame has corners of its own, which must follow the element or the frame
        // would stay behind.
        QCOMPARE(h.s().selectBox->cornerPoint->front()[0], 110.0);
        // Quick presses are not merged; each one can be undone alone.
        QCOMPARE(h.takeSteps(), 5);
        pop.press(AdjustmentSettingWidget::Arrow::top);
        // Up lowers y: 100 - 2 = 98.
        QCOMPARE(h.at(0).y, 98.0);
        QCOMPARE(closes, 0);
    }

    void nudgeMovesTheWholeGroup() {
        auto h = arrangementHarness({boxtest::element(1, WidgetType::image, 0, 0, 100, 100),
                                     boxtest::element(2, WidgetType::text, 200, 300, 100, 50)});
        // The frame from (-10, -10) to (400, 400) encloses both elements, the second ending at
        // (300, 350), so the drag forms a group of two.
        h.logic->onPanStartCanvas(QPointF(-10, -10));
        h.logic->onPanUpdateCanvas(QPointF(400, 400));
        h.logic->onPanEndCanvas();
        QCOMPARE(h.s().groupList.size(), std::size_t(2));
        h.takeSteps();
        AdjustmentSettingWidget pop(*h.logic);
        pop.press(AdjustmentSettingWidget::Arrow::bottom);
        QCOMPARE(h.at(0).y, 2.0);
        QCOMPARE(h.at(1).y, 302.0);
        // each member's corners move along
        QVERIFY(h.at(0).cornerPoint && h.at(1).cornerPoint);
        QCOMPARE(h.at(0).cornerPoint->front()[1], 2.0);
        // Corner 2 lies on the bottom edge: 300 + 50 + 2 = 352.
        QCOMPARE(h.at(1).cornerPoint->at(2)[1], 352.0);
        // The group moves as one edit, unlike five separate presses, which make five steps.
        QCOMPARE(h.takeSteps(), 1);
    }

    // The selection went while the popover stayed open: nothing changes and the popover closes.
    void pressWithNothingSelectedCloses() {
        auto h = arrangementHarness({boxtest::element(1, WidgetType::image, 100, 100, 50, 50)});
        int closes = 0;
        AdjustmentSettingWidget nudge(*h.logic, [&closes] { ++closes; });
        // Nothing has been tapped yet, so this press only closes.
        nudge.press(AdjustmentSettingWidget::Arrow::left);
        h.tap(0);
        FlipSettingWidget flip(*h.logic, [&closes] { ++closes; });
        // Here the flip popover was opened with a selection, which is taken away before the press.
        h.logic->clearFocus();
        flip.pressHorizontal();
        QCOMPARE(closes, 2);
        QCOMPARE(h.at(0).x, 100.0);
        QVERIFY(!h.at(0).flipX);
        // The count was never emptied in this test, so zero also shows that tapping and clearing
        // the focus add no step.
        QCOMPARE(h.takeSteps(), 0);
        QVERIFY(!flip.findChild<OrderCellButton*>()); // nothing selected: an empty box
    }

    void flipTwiceIsTwoSteps() {
        auto h = arrangementHarness({boxtest::element(1, WidgetType::image, 0, 0, 50, 50)});
        h.tap(0);
        h.takeSteps();
        FlipSettingWidget pop(*h.logic);
        ordertest::child<OrderCellButton>(&pop, "水平翻转")->click();
        QVERIFY(h.at(0).flipX);
        // Looked up afresh after the click; the filled look has to follow the element's flip
        // state.
        QVERIFY(ordertest::child<OrderCellButton>(&pop, "水平翻转")->isFilled());
        QVERIFY(!ordertest::child<OrderCellButton>(&pop, "垂直翻转")->isFilled());
        pop.pressHorizontal();
        QVERIFY(!h.at(0).flipX);
        QVERIFY(!ordertest::child<OrderCellButton>(&pop, "水平翻转")->isFilled());
        // The second flip restores the element but still counts as an edit, so both can be undone.
        QCOMPARE(h.takeSteps(), 2);
    }

    void alignLeftMovesMarkedTextsAndCloses() {
        auto h = arrangementHarness({boxtest::element(1, WidgetType::text, 10, 0, 50, 20),
                                     boxtest::element(2, WidgetType::image, 70, 0, 50, 20),
                                     boxtest::element(3, WidgetType::text, 50, 40, 50, 20),
                                     boxtest::element(4, WidgetType::text, 90, 80, 50, 20),
                                     boxtest::element(5, WidgetType::text, 120, 80, 50, 20)});
        // Ids start at 1 and at() at 0, so ids 1, 3 and 4 are at(0), at(2) and at(3). The image
        // and the last text stay unmarked as a control.
        for (const qint64 id : {1, 3, 4})
            QVERIFY(h.logic->editElement(id, [](Widgets& w) { w.isBatchEditSelect = true; }));
        h.takeSteps();
        int closes = 0;
        CoordinateAlignmentWidget pop(*h.logic, [&closes] { ++closes; });
        ordertest::child<OrderCellButton>(&pop, "左对齐")->click();
        // The smallest x among the marked texts is 10, so those at 50 and 90 move there, while the
        // unmarked elements at 70 and 120 stay.
        QCOMPARE(h.at(0).x, 10.0);
        QCOMPARE(h.at(2).x, 10.0);
        QCOMPARE(h.at(3).x, 10.0);
        QCOMPARE(h.at(1).x, 70.0);
        QCOMPARE(h.at(4).x, 120.0);
        // Aligning left changes x only; the row at y 40 is kept.
        QCOMPARE(h.at(2).y, 40.0);
        // Aligning closes the popover after one press, whereas nudging leaves it open.
        QCOMPARE(closes, 1);
        QCOMPARE(h.takeSteps(), 1);
    }

    void groupPanelDeletesEveryMemberInOneStep() {
        auto h = arrangementHarness({boxtest::element(1, WidgetType::image, 0, 0, 100, 100),
                                     boxtest::element(2, WidgetType::text, 200, 300, 100, 50),
                                     boxtest::element(3, WidgetType::text, 900, 900, 50, 50)});
        // The frame ends at 400, so the third element at 900 stays outside the group and must
        // survive the deletion.
        h.logic->onPanStartCanvas(QPointF(-10, -10));
        h.logic->onPanUpdateCanvas(QPointF(400, 400));
        h.logic->onPanEndCanvas();
        h.takeSteps();
        EditOrderGroupWidget panel(*h.logic);
        QVERIFY(panel.findChild<QWidget*>("positionGrid"));
        ordertest::child<OrderCellButton>(&panel, "menu:delete")->click();
        QCOMPARE(h.s().widgetList().size(), std::size_t(1));
        // Index 0 now belongs to the element with id 3, which shows that the right two were
        // removed.
        QCOMPARE(h.at(0).id, qint64(3));
        QCOMPARE(h.takeSteps(), 1);
    }
};

MIVORA_TEST(TstArrangementPopovers)
#include "tst_arrangement_popovers.moc"
