/*
 * Checks the layer list and the layer popover against a card of four elements. The document keeps
 * its elements from bottom to top while the list shows the top one first, so with four elements
 * row r stands for index 3 − r. Moves, toggles and clicks made by row are checked by index in the
 * harness, and the rows, previews and buttons are then checked to have followed. Reordering takes
 * an undo step; the lock, enable and visible toggles take none.
 */
#include "order_test_util.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/layer_list_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/widget_preview_view.h"
#include "widget/dynamic_box/dynamic_box_harness.h"

namespace {
// A, B, C, D from bottom to top (ids 1..4).
CardTemplateEntity layerCard() {
    // Each id is its index plus one, so a mix-up of id and index hits another element and fails
    // the test.
    return boxtest::document({boxtest::element(1, WidgetType::text, 0, 0, 50, 20),
                              boxtest::element(2, WidgetType::image, 0, 0, 50, 20),
                              boxtest::element(3, WidgetType::shape, 0, 0, 50, 20),
                              boxtest::element(4, WidgetType::text, 0, 0, 50, 20)});
}

// The preview shown in a row of the list.
WidgetPreviewView* rowPreview(const LayerListWidget& list, int row) {
    // The row must exist, as the first lookup's result is used directly.
    return list.findChild<QWidget*>(QStringLiteral("layerRow%1").arg(row))->findChild<WidgetPreviewView*>();
}

// Ids in document order, from bottom to top, the reverse of LayerListWidget::rows().
std::vector<qint64> layerOrder(boxtest::Harness& h) {
    std::vector<qint64> ids;
    for (const WidgetRef& w : h.s().widgetList())
        ids.push_back(w->id);
    return ids;
}
} // namespace

class TstLayerList : public QObject {
    Q_OBJECT
private slots:
    void rowsShowTheTopLayerFirst() {
        boxtest::Harness h(layerCard());
        h.tap(1);
        LayerListWidget list(*h.logic);
        QCOMPARE(list.rows(), (std::vector<qint64>{4, 3, 2, 1}));
        // Index 1 is row 3 − 1 = 2.
        QCOMPARE(list.selectedRow(), 2);
    }

    void reorderFromTheDrop_data() {
        // The first number is the dragged row, the second the gap it is dropped in: gap 0 lies
        // above the top row, gap 4 below the last, and −1 means outside the list.
        QTest::addColumn<int>("o");
        QTest::addColumn<int>("p");
        QTest::addColumn<std::vector<qint64>>("order");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("steps");
        // Rows 4, 3, 2, 1: gap 3 lies between rows 2 and 3. Taking 4 out and putting it there
        // gives rows 3, 2, 4, 1, which is 1, 4, 2, 3 in the document, with D now at index 1.
        QTest::newRow("D between B and A") << 0 << 3 << std::vector<qint64>{1, 4, 2, 3} << 1 << 1;
        QTest::newRow("A to the top") << 3 << 0 << std::vector<qint64>{2, 3, 4, 1} << 3 << 1;
        // Gaps 1 and 2 both touch row 1, so dropping there moves nothing, takes no step and leaves
        // the selection empty.
        QTest::newRow("dropped on itself") << 1 << 1 << std::vector<qint64>{1, 2, 3, 4} << -1 << 0;
        QTest::newRow("just below itself") << 1 << 2 << std::vector<qint64>{1, 2, 3, 4} << -1 << 0;
        QTest::newRow("outside") << 1 << -1 << std::vector<qint64>{1, 2, 3, 4} << -1 << 0;
    }
    void reorderFromTheDrop() {
        QFETCH(int, o);
        QFETCH(int, p);
        QFETCH(std::vector<qint64>, order);
        QFETCH(int, selected);
        QFETCH(int, steps);
        boxtest::Harness h(layerCard());
        LayerListWidget list(*h.logic);
        list.handleReorder(o, p);
        QCOMPARE(layerOrder(h), order);
        // Nothing was selected beforehand, so an index here shows that a real move also selects
        // the moved element.
        QCOMPARE(h.s().selectIndex, selected);
        QCOMPARE(h.takeSteps(), steps);
        // the list follows the document
        std::vector<qint64> rows(order.rbegin(), order.rend());
        QCOMPARE(list.rows(), rows);
    }

    void dropPositionFollowsThePointer() {
        boxtest::Harness h(layerCard());
        LayerListWidget list(*h.logic);
        list.resize(230, 400);
        list.show();
        // The rows must be laid out before positions are asked for, as the answer depends on their
        // geometry.
        QCoreApplication::processEvents();
        QCOMPARE(list.dropPosition(QPoint(50, 2)), 0);
        // Below the last row's middle but still inside the 400 high list, this is the gap after
        // row 3. A point outside on either axis gives −1.
        QCOMPARE(list.dropPosition(QPoint(50, 395)), 4);
        QCOMPARE(list.dropPosition(QPoint(-5, 100)), -1);
        QCOMPARE(list.dropPosition(QPoint(50, 500)), -1);
    }

    void selectabilityOnlyForAuthoringAndBareDocuments() {
        for (const int pageType : {0, 1, 2}) {
            boxtest::Harness h(layerCard(), pageType);
            LayerListWidget list(*h.logic);
            QCOMPARE(list.showsEnableToggle(), pageType != 1);
            // Counts the toggles themselves: findChildren returns hidden ones too, so for page
            // type 1 they must not be created at all.
            QCOMPARE(list.findChildren<OrderCellButton*>("enable").size(), pageType != 1 ? 4 : 0);
        }
    }

    // Toggles take no step; the lock reaches the selection frame at once; the card counts as
    // changed and the draft carries the lock.
    void togglesTakeNoStep() {
        boxtest::Harness h(layerCard());
        h.tap(3); // D, row 0
        h.takeSteps();
        // Read after the pending steps are taken, so that the selection's own work can't be
        // mistaken for a step of a toggle.
        const std::size_t steps = h.s().stepList.size();
        LayerListWidget list(*h.logic);
        list.toggleLock(0);
        QVERIFY(h.at(3).isLock);
        QVERIFY(h.s().selectBox->isLock);
        QVERIFY(h.logic->isDocumentChanged() || steps > 1);
        // The draft keeps document order: row 0 is the last of its widgets.
        QCOMPARE(h.drafts.back()["data"]["widgets"][3]["isLock"].get<bool>(), true);
        list.toggleEnable(1);
        QVERIFY(!h.at(2).isEnable);
        list.toggleVisible(2);
        QVERIFY(!h.at(1).isVisible);
        // The toggles are found in row order, so position 2 is row 2. "strong" follows the flag
        // itself: off for a hidden element, on for a locked one.
        QVERIFY(!list.findChildren<OrderCellButton*>("visible")[2]->property("strong").toBool());
        QVERIFY(list.findChildren<OrderCellButton*>("lock")[0]->property("strong").toBool());
        QCOMPARE(h.takeSteps(), 0);
        QCOMPARE(h.s().stepList.size(), steps);
    }

    void lockAloneMakesLeavingAsk() {
        boxtest::Harness h(layerCard());
        h.logic->onReady();
        h.takeSteps();
        QVERIFY(!h.logic->isDocumentChanged());
        LayerListWidget list(*h.logic);
        list.toggleLock(1);
        QVERIFY(h.logic->isDocumentChanged());
        // The step list still holds its single entry, so the changed state can't be derived from
        // the number of steps alone.
        QCOMPARE(h.s().stepList.size(), std::size_t(1));
    }

    void previewsAreDrawnAgainOnlyForChangedElements() {
        boxtest::Harness h(layerCard());
        LayerListWidget list(*h.logic);
        // A QPointer turns null when its widget dies, so a new preview at a reused address can't
        // pass for the old one.
        QPointer<WidgetPreviewView> top = rowPreview(list, 0);
        QPointer<WidgetPreviewView> second = rowPreview(list, 1);
        QVERIFY(top && second);
        // Addressed by id: 3 is C, shown in row 1. Row 0 must therefore keep its preview.
        QVERIFY(h.logic->editElement(3, [](Widgets& w) { w.width = 80; }));
        h.logic->announce(DynamicBoxLogic::Refresh::document);
        QCOMPARE(rowPreview(list, 0), top.data());
        QVERIFY(rowPreview(list, 1) != second.data());
        // The old preview may outlive the refresh for a moment, so its end is waited for.
        QTRY_VERIFY(!second);
    }

    // An edit of the selected element (its undo step taken, as at the end of a slider drag)
    // shows in its row's preview without a change of selection; the other rows keep theirs.
    void theSelectedElementsPreviewFollowsItsEdits() {
        boxtest::Harness h(layerCard());
        h.tap(2); // C, row 1
        h.takeSteps();
        LayerListWidget list(*h.logic);
        QPointer<WidgetPreviewView> top = rowPreview(list, 0);
        QPointer<WidgetPreviewView> edited = rowPreview(list, 1);
        QPointer<QWidget> row = list.findChild<QWidget*>(QStringLiteral("layerRow1"));
        QVERIFY(h.logic->editSelected([](Widgets& w) { w.opacity = 0.4; }, DynamicBoxLogic::Edit::step));
        // No announce is needed here: taking the step is what brings the list up to date.
        QVERIFY(h.takeSteps() > 0);
        QVERIFY(rowPreview(list, 1) != edited.data());
        QCOMPARE(rowPreview(list, 0), top.data());
        QCOMPARE(list.findChild<QWidget*>(QStringLiteral("layerRow1")), row.data()); // in place
        QCOMPARE(list.selectedRow(), 1);
        // a lock set by a command reaches its toggle the same way
        QVERIFY(h.logic->editSelected([](Widgets& w) { w.isLock = true; }, DynamicBoxLogic::Edit::step));
        h.takeSteps();
        QVERIFY(list.findChildren<OrderCellButton*>("lock")[1]->property("strong").toBool());
        QVERIFY(!list.findChildren<OrderCellButton*>("lock")[0]->property("strong").toBool());
    }

    void clickSelectsAndClickAgainDrops() {
        boxtest::Harness h(layerCard());
        LayerListWidget list(*h.logic);
        list.clickRow(1);
        // Waits for the selection, which need not be set by the time clickRow returns. Row 1 is
        // index 3 − 1 = 2.
        QTRY_COMPARE(h.s().selectIndex, 2);
        list.clickRow(1);
        QTRY_COMPARE(h.s().selectIndex, -1);
    }

    void popoverDisabledStates() {
        boxtest::Harness one(boxtest::document({boxtest::element(1, WidgetType::text, 0, 0, 50, 20)}));
        one.tap(0);
        LayerSettingWidget single(*one.logic);
        // A lone element is top and bottom at once, so all four moves are off.
        for (const char* name : {"上移一层", "图层置顶", "下移一层", "图层置底"})
            QVERIFY(!ordertest::child<OrderCellButton>(&single, name)->isEnabled());

        boxtest::Harness h(layerCard());
        h.tap(3);
        h.takeSteps();
        LayerSettingWidget top(*h.logic);
        QVERIFY(!ordertest::child<OrderCellButton>(&top, "上移一层")->isEnabled());
        QVERIFY(!ordertest::child<OrderCellButton>(&top, "图层置顶")->isEnabled());
        QVERIFY(ordertest::child<OrderCellButton>(&top, "下移一层")->isEnabled());
        top.press(LayerSettingWidget::Move::up); // checked again: nothing
        QCOMPARE(h.takeSteps(), 0);
        ordertest::child<OrderCellButton>(&top, "图层置底")->click();
        QCOMPARE(layerOrder(h), (std::vector<qint64>{4, 1, 2, 3}));
        // The selection stays with D as it goes from index 3 to 0; the same open popover then
        // disables the move to the bottom.
        QCOMPARE(h.s().selectIndex, 0);
        QCOMPARE(h.takeSteps(), 1);
        QVERIFY(!ordertest::child<OrderCellButton>(&top, "图层置底")->isEnabled());
    }

    void advancedOpensTheLayerList() {
        boxtest::Harness h(layerCard());
        h.tap(0);
        int closes = 0;
        // The callback stands for closing the popover: it must run exactly once, along with the
        // switch to the layer menu.
        LayerSettingWidget pop(*h.logic, [&closes] { ++closes; });
        ordertest::child<OrderCellButton>(&pop, "高级调整")->click();
        QCOMPARE(closes, 1);
        QCOMPARE(h.s().currentMenu.value().menuType, BottomMenu::layer);
        QCOMPARE(h.s().currentMenu.value().menuName, std::optional<QString>("图层调整"));
        QVERIFY(h.s().isShowLeftOrder.value());
    }
};

MIVORA_TEST(TstLayerList)
#include "tst_layer_list.moc"
