/*
 * Runs the text area list panel against a headless editor and checks deleting, copying, clearing
 * and leaving. Each test builds a harness around a card, hands the harness's logic to the panel,
 * calls the panel and then reads the card back from the shared state. takeSteps shows whether a
 * change was recorded for undo.
 */
#include "order_test_util.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_text_area_list_widget.h"
#include "test_kit.h"
#include "widget/dynamic_box/dynamic_box_harness.h"

namespace {
// Area i spans x from 10 * i to 10 * i + 100, so startX tells which area is which after the list
// changes: with n = 3 they start at 0, 10 and 20.
CardTemplateEntity areaCard(int n) {
    CardTemplateEntity doc = boxtest::document({});
    doc.textAreas = std::vector<TextArea>{};
    for (int i = 0; i < n; ++i)
        doc.textAreas->push_back(
            TextArea(10 * i, 0, 10 * i + 100, 50, TextWidget(QString(), TextAxis::horizontal, 20)));
    return doc;
}
} // namespace

class TstTextAreaList : public QObject {
    Q_OBJECT
private slots:
    void deleteRenumbersAndTakesAStep() {
        boxtest::Harness h(areaCard(3));
        EditTextAreaListWidget panel(*h.logic);
        QCOMPARE(panel.titles(), (QStringList{"区域1", "区域2", "区域3"}));
        panel.deleteArea(0);
        QCOMPARE(panel.titles(), (QStringList{"区域1", "区域2"}));
        // The titles alone would look the same whichever area went; startX 10 shows it was the
        // first.
        QCOMPARE(h.s().templateInfo.textAreas->front().startX, 10.0);
        QCOMPARE(h.takeSteps(), 1);
    }

    void copyLandsAfterItsSource() {
        boxtest::Harness h(areaCard(2));
        // The opening step is taken and drained first, so the undo below has a two-area state to
        // return to.
        h.logic->onReady();
        h.takeSteps();
        EditTextAreaListWidget panel(*h.logic);
        panel.copyArea(0);
        const auto& areas = *h.s().templateInfo.textAreas;
        QCOMPARE(areas.size(), std::size_t(3));
        QCOMPARE(areas[1].startX, areas[0].startX);
        QCOMPARE(areas[1].endY, areas[0].endY);
        QCOMPARE(areas[2].startX, 10.0);
        QCOMPARE(h.takeSteps(), 1);
        // the step holds the copy: undo brings back two areas
        h.logic->backStepNode();
        QCOMPARE(h.s().templateInfo.textAreas->size(), std::size_t(2));
    }

    void clearEmptiesOnceAndNothingWithoutAreas() {
        boxtest::Harness h(areaCard(2));
        EditTextAreaListWidget panel(*h.logic);
        panel.clearAreas();
        QVERIFY(h.s().templateInfo.textAreas->empty());
        QCOMPARE(h.takeSteps(), 1);
        panel.clearAreas();
        QCOMPARE(h.takeSteps(), 0);

        // With no list at all, the three calls must leave the optional unset rather than create an
        // empty list.
        boxtest::Harness none(boxtest::document({}));
        EditTextAreaListWidget empty(*none.logic);
        empty.clearAreas();
        empty.copyArea(0);
        empty.deleteArea(0);
        QVERIFY(!none.s().templateInfo.textAreas);
        QCOMPARE(none.takeSteps(), 0);
        QVERIFY(empty.titles().isEmpty());
    }

    void headerLeavesTextAreaMode() {
        boxtest::Harness h(areaCard(1));
        h.s().currentMenu = MenuEntity(BottomMenu::textArea);
        EditTextAreaListWidget panel(*h.logic);
        panel.leave();
        QCOMPARE(h.s().currentMenu.value().menuType, BottomMenu::canvas);
    }
};

MIVORA_TEST(TstTextAreaList)
#include "tst_text_area_list.moc"
