/*
 * Checks what the controller does with a selection: taps in ordinary and batch mode, the separate
 * frame box made from the selected element, clearing, locking, and carrying a group's members
 * along when its frame moves or turns. The frame box is a second Widgets object next to the
 * document, so the tests compare both sides after a change. Selecting and locking must leave the
 * undo list alone, which takeSteps() shows by returning 0.
 */
#include "dynamic_box_harness.h"
#include "test_kit.h"

using namespace boxtest;

class TstDynamicBoxSelection : public QObject {
    Q_OBJECT
private slots:
    // In batch mode a tap toggles a mark and does not select. The last mark cannot be removed: the
    // tap is answered with a toast asking for at least one text. Once a second text is marked, the
    // first can be released.
    void batchTapsToggleMarksButKeepTheLastOne() {
        Harness h(
            document({element(1, WidgetType::text, 0, 0, 10, 10), element(2, WidgetType::text, 0, 0, 10, 10),
                      element(3, WidgetType::image, 0, 0, 10, 10)}));
        h.s().isBatchEdit = true;
        h.edit(0).isBatchEditSelect = true;

        h.tap(0);
        QCOMPARE(h.toasts, QStringList{"至少选中一个文本"});
        QVERIFY(h.at(0).isBatchEditSelect);
        h.tap(1);
        QVERIFY(h.at(1).isBatchEditSelect);
        h.tap(0);
        QVERIFY(!h.at(0).isBatchEditSelect);
        h.tap(2); // not a text
        QVERIFY(!h.at(2).isBatchEditSelect);
        QCOMPARE(h.s().selectIndex, -1);
        // Still the one toast from the first tap: a tap on the image is ignored silently.
        QCOMPARE(h.toasts.size(), 1);

        // Clearing the focus also ends batch mode and removes the marks that are left.
        h.logic->clearFocus();
        QVERIFY(!h.s().isBatchEdit.value());
        QVERIFY(!h.at(1).isBatchEditSelect);
        QCOMPARE(h.takeSteps(), 0);
    }

    // The frame takes place, angle, lock, clip path, corner points and the picture's own angle
    // from the element, but has its own id and neither the flip nor the opacity, so it is not
    // drawn mirrored or faded.
    void selectingMakesTheFrameBoxFromTheElement() {
        Widgets img = element(5, WidgetType::image, 10, 20, 30, 40, 0.3);
        // The picture's angle inside its box, separate from the element's 0.3: 0.5236 radians are
        // 30 degrees, the whole number the slider value shows.
        img.imageWidget->rotationAngle = 0.5236;
        img.flipX = true;
        img.opacity = 0.5;
        img.isLock = true;
        img.clipPath = std::vector<QString>{"M0 0 L1 1"};
        Harness h(document({element(4, WidgetType::text, 0, 0, 10, 10), img}));
        h.tap(1);
        QCOMPARE(h.s().selectIndex, 1);
        QCOMPARE(h.s().imageRotation.value(), 30);
        QCOMPARE(h.updates, 1);
        const Widgets& box = *h.s().selectBox;
        QVERIFY(box.id != 5);
        QCOMPARE(box.type, WidgetType::image);
        QCOMPARE(QRectF(box.x, box.y, box.width, box.height), QRectF(10, 20, 30, 40));
        QCOMPARE(box.rotationAngle, 0.3);
        QVERIFY(box.isLock && !box.flipX && box.isEnable);
        QCOMPARE(box.opacity, 1.0);
        QCOMPARE(box.clipPath, img.clipPath);
        QCOMPARE(box.cornerPoint, img.cornerPoint);
        QCOMPARE(box.imageWidget->rotationAngle, std::optional<double>(0.5236));

        h.tap(1); // the selected element again: deselects
        QCOMPARE(h.s().selectIndex, -1);
        QVERIFY(!h.s().selectBox);
        QCOMPARE(h.s().imageRotation.value(), 0);
    }

    // Cropping and the text area menu need the selection to stay, so clearFocus() does nothing
    // during them; with the canvas menu open it clears as usual.
    void clearFocusLeavesModesAndEmptySelectionsAlone() {
        Harness h(document({element(1, WidgetType::image, 0, 0, 10, 10)}));
        h.logic->clearFocus();
        QCOMPARE(h.updates, 0); // nothing selected: no rebuild

        h.logic->selectItemAddBorder(0);
        h.s().isImageCrop = true;
        h.logic->clearFocus();
        QCOMPARE(h.s().selectIndex, 0);
        QVERIFY(h.s().selectBox);
        h.s().isImageCrop = false;
        h.s().currentMenu = MenuEntity(BottomMenu::textArea);
        h.logic->clearFocus();
        QCOMPARE(h.s().selectIndex, 0);
        h.s().currentMenu = MenuEntity(BottomMenu::canvas);
        h.logic->clearFocus();
        QCOMPARE(h.s().selectIndex, -1);
    }

    // The lock is kept twice, in the element and in the frame box. The frame is refreshed only
    // when the locked element is the selected one.
    void lockReachesElementAndFrameWithoutAStep() {
        Harness h(document(
            {element(1, WidgetType::text, 0, 0, 10, 10), element(2, WidgetType::text, 0, 0, 10, 10)}));
        h.logic->selectItemAddBorder(1);
        int boxRefreshes = 0;
        h.s().boxRefreshId.listen(h.logic.get(), [&] { ++boxRefreshes; });
        h.logic->updateLockState(2, true);
        QVERIFY(h.at(1).isLock);
        QVERIFY(h.s().selectBox->isLock);
        QCOMPARE(boxRefreshes, 1);
        h.logic->updateLockState(1, true); // not the selected one: the frame stays
        QVERIFY(h.at(0).isLock);
        QCOMPARE(boxRefreshes, 1);
        QCOMPARE(h.takeSteps(), 0);
    }

    void groupMoveCarriesMembersAndTheirPoints() {
        Harness h(document({element(1, WidgetType::text, 0, 0, 20, 20, 0.2),
                            element(2, WidgetType::image, 50, 50, 10, 10)}));
        h.s().documentScale = 1;
        h.drag({-10, -10}, {100, 100});
        QCOMPARE(h.s().groupList, (std::vector<qint64>{1, 2}));
        // A copy, taken before the move, since the stored points are shifted in place.
        const auto pointsBefore = h.s().groupCornerPoints;
        Widgets box = *h.s().selectBox;
        box.x += 10;
        box.y -= 5;
        // Members move by the difference between the new box and the stored one: +10 and -5 take
        // (0, 0) to (10, -5) and (50, 50) to (60, 45).
        h.logic->valueChangeGroupSave(box);
        QCOMPARE(h.byId(1).x, 10.0);
        QCOMPARE(h.byId(1).y, -5.0);
        QCOMPARE(h.byId(2).x, 60.0);
        QCOMPARE(h.byId(2).y, 45.0);
        QCOMPARE(h.byId(1).rotationAngle, 0.2);
        // Second member, fifth point, which is its centre; the points must move along with the
        // members.
        QCOMPARE(h.s().groupCornerPoints[1][4][0], pointsBefore[1][4][0] + 10);
        QCOMPARE(h.s().groupCornerPoints[1][4][1], pointsBefore[1][4][1] - 5);
        QCOMPARE(h.s().selectBox->x, box.x);
    }

    // The member's centre (10, 10) is (-40, -40) from the box centre (50, 50). A quarter turn
    // makes that (40, -40), so the centre lands on (90, 10) and the top left of the 20 x 20
    // element on (80, 0).
    void groupTurnPlacesMembersAboutTheBoxCentre() {
        Harness h(document({element(1, WidgetType::text, 0, 0, 20, 20)}));
        h.s().groupList = {1};
        h.s().groupCornerPoints = {{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {10, 10}}};
        Widgets old(99, WidgetType::borderGroup);
        old.width = old.height = 100; // centred at (50, 50)
        h.s().selectBox = old;
        Widgets turned = old;
        turned.rotationAngle = std::numbers::pi / 2;
        h.logic->valueChangeGroupSave(turned, old);
        QCOMPARE(h.at(0).x, 80.0);
        QCOMPARE(h.at(0).y, 0.0);
        QCOMPARE(h.at(0).rotationAngle, std::numbers::pi / 2);
        QCOMPARE(h.s().selectBox->rotationAngle, std::numbers::pi / 2);
        QCOMPARE(h.s().groupCornerPoints[0][0], (std::vector<double>{0, 0})); // a turn keeps the layout
    }

    // A positive angle takes +x to +y, clockwise on a screen whose y grows downwards. Results are
    // rounded to one decimal; 0.25 is exact in binary, so that row tests a true half.
    void rotatePoint_data() {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("quarter turn")
            << QPointF(0, 0) << QPointF(1, 0) << std::numbers::pi / 2 << QPointF(0, 1);
        QTest::newRow("rounds 12.34") << QPointF(0, 0) << QPointF(12.34, 0) << 0.0 << QPointF(12.3, 0);
        QTest::newRow("halves away from zero")
            << QPointF(0, 0) << QPointF(0.25, -0.25) << 0.0 << QPointF(0.3, -0.3);
    }
    void rotatePoint() {
        QFETCH(QPointF, centre);
        QFETCH(QPointF, point);
        QFETCH(double, angle);
        QFETCH(QPointF, expected);
        QCOMPARE(DynamicBoxLogic::rotatePoint(centre, point.x(), point.y(), angle), expected);
    }
};

MIVORA_TEST(TstDynamicBoxSelection)
#include "tst_dynamic_box_selection.moc"
