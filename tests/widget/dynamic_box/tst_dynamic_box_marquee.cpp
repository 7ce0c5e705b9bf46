/*
 * Covers drags over the empty canvas: marking elements with a rectangle, the frame made around the
 * marked group, the change from pointer to document coordinates, and the mode in which the same
 * drag draws a text area. Pan start, update and end are called in that order, directly or through
 * drag(); marks change during the update, while the group and its frame are made at the end. Most
 * tests set documentScale to 1, so that pointer positions read as document units.
 */
#include "dynamic_box_harness.h"
#include "test_kit.h"

using namespace boxtest;

class TstDynamicBoxMarquee : public QObject {
    Q_OBJECT
private slots:
    // What decides is the element's centre, (150, 150) for the square, and not how much is
    // overlapped. A marquee 90 wide ends at x 140 and misses it, one 110 wide ends at 160 and
    // takes it. Locked and disabled elements are left out even when wholly covered.
    void marking_data() {
        QTest::addColumn<Widgets>("target");
        QTest::addColumn<QRectF>("marquee");
        QTest::addColumn<bool>("marked");
        const Widgets square = element(1, WidgetType::image, 100, 100, 100, 100);
        Widgets locked = square;
        locked.isLock = true;
        Widgets hidden = square;
        hidden.isEnable = false;
        QTest::newRow("half without the centre") << square << QRectF(50, 50, 90, 200) << false;
        QTest::newRow("covers the centre") << square << QRectF(50, 50, 110, 200) << true;
        QTest::newRow("wholly inside the element") << square << QRectF(120, 120, 20, 20) << false;
        QTest::newRow("locked") << locked << QRectF(0, 0, 300, 300) << false;
        QTest::newRow("disabled") << hidden << QRectF(0, 0, 300, 300) << false;
        // A diamond: its bounding box reaches (100, 100), its outline stays away from that corner.
        QTest::newRow("rotated bounding box only")
            << element(1, WidgetType::image, 100, 100, 100, 100, std::numbers::pi / 4)
            << QRectF(60, 60, 50, 50) << false;
        // The diamond reaches 70.7 from its centre along each axis. The corner (110, 110) of the
        // previous row is 40 + 40 = 80 away by that measure, so outside; this marquee spans 140 to
        // 190 and holds the centre.
        QTest::newRow("rotated outline and centre")
            << element(1, WidgetType::image, 100, 100, 100, 100, std::numbers::pi / 4)
            << QRectF(140, 140, 50, 50) << true;
        Widgets unmeasured = square;
        unmeasured.cornerPoint.reset(); // not laid out yet: its box is used
        QTest::newRow("no corner points yet") << unmeasured << QRectF(50, 50, 110, 200) << true;
    }
    void marking() {
        QFETCH(Widgets, target);
        QFETCH(QRectF, marquee);
        QFETCH(bool, marked);
        Harness h(document({target}));
        h.s().documentScale = 1;
        h.logic->onPanStartCanvas(marquee.bottomRight()); // dragged up-left: the same rectangle
        h.logic->onPanUpdateCanvas(marquee.topLeft());
        // Read before the pan ends: marks follow the rectangle while it is dragged.
        QCOMPARE(h.at(0).isMoveSelect, marked);
        h.logic->onPanEndCanvas();
        // Ending the pan turns the marks into a group and its frame; without a mark there is
        // neither.
        QCOMPARE(h.s().groupList.size(), std::size_t(marked ? 1 : 0));
        QCOMPARE(h.s().selectBox.has_value(), marked);
        // The start goes back to the origin.
        QCOMPARE(h.s().selectStartPosition.value(), QPointF());
        // Marking is not a change of the card, so it must not fill the undo list.
        QCOMPARE(h.takeSteps(), 0);
    }

    void theGroupBoxFramesEveryMember() {
        Harness h(document({element(1, WidgetType::text, 10, 10, 20, 20),
                            element(2, WidgetType::image, 50, 40, 30, 10),
                            element(3, WidgetType::image, 400, 400, 10, 10)}));
        h.s().documentScale = 1;
        // Selects the element outside the marquee first, to show that a group replaces a single
        // selection.
        h.logic->selectItemAddBorder(2);
        h.drag({0, 0}, {100, 100});
        QCOMPARE(h.s().selectIndex, -1);
        QCOMPARE(h.s().groupList, (std::vector<qint64>{1, 2}));
        QVERIFY(h.at(0).isMoveSelect && h.at(1).isMoveSelect && !h.at(2).isMoveSelect);
        const Widgets& box = *h.s().selectBox;
        QCOMPARE(box.type, WidgetType::borderGroup);
        // The union of 10 to 30 and 50 to 80 across, and of 10 to 30 and 40 to 50 down: 70 x 40
        // from (10, 10).
        QCOMPARE(QRectF(box.x, box.y, box.width, box.height), QRectF(10, 10, 70, 40));
        QCOMPARE(box.rotationAngle, 0.0);
        using Points = std::vector<std::vector<double>>;
        // Four corners clockwise from the top left, then the centre.
        QCOMPARE(*box.cornerPoint, (Points{{10, 10}, {80, 10}, {80, 50}, {10, 50}, {45, 30}}));
        QVERIFY(box.isEnable && box.fixedSize && !box.isLock);

        h.logic->clearFocus();
        QVERIFY(h.s().groupList.empty());
        QVERIFY(!h.at(0).isMoveSelect);
        h.drag({300, 0}, {350, 50}); // marks nothing
        QVERIFY(h.s().groupList.empty());
        QVERIFY(!h.s().selectBox);
    }

    // Worked through for x: 300 / 2 - 100 = 50, times 2 is 100; for y: 200 / 2 - 50 = 50, times 2
    // is 100. The origin is asked for when the pan starts, and selectStartPosition keeps the raw
    // pointer position.
    void pointerPositionsBecomeDocumentUnits() {
        DynamicBoxActions deps;
        deps.canvasAreaOrigin = [] { return QPointF(-100, -50); };
        Harness h(document({}), 2, deps);
        h.s().documentScale = 2;
        h.s().zoom = 2;
        h.logic->onPanStartCanvas({300, 200});
        QCOMPARE(h.s().canvasOrigin, QPointF(-100, -50));
        QCOMPARE(h.s().selectStart, QPointF(100, 100)); // (p / zoom + origin) * scale
        QCOMPARE(h.s().selectStartPosition.value(), QPointF(300, 200));
    }

    // The text's centre (160, 260) lies inside the dragged rectangle, so ordinary marking would
    // have taken it.
    void textAreaModeDrawsAnAreaInsteadOfMarking() {
        Harness h(document({element(1, WidgetType::text, 150, 250, 20, 20)}));
        h.s().documentScale = 1;
        h.s().currentMenu = MenuEntity(BottomMenu::textArea);
        TextWidget style(QString(), TextAxis::horizontal, 30);
        h.s().textAreaTemplate = style;
        h.drag({300, 400}, {100, 200});
        QVERIFY(!h.at(0).isMoveSelect);
        QVERIFY(h.s().groupList.empty());
        QCOMPARE(h.s().templateInfo.textAreas->size(), std::size_t(1));
        const TextArea& area = h.s().templateInfo.textAreas->front();
        // Start and end are kept as dragged, from bottom right to top left, so both rectangles
        // compared here have negative sizes.
        QCOMPARE(QRectF(QPointF(area.startX, area.startY), QPointF(area.endX, area.endY)),
                 QRectF(QPointF(300, 400), QPointF(100, 200)));
        // The new area takes its style from textAreaTemplate.
        QCOMPARE(area.textWidget.fontSize, 30.0);
        QCOMPARE(h.s().selectEnd, QPointF());
        // The area is part of the card: one undo step, and the draft has it.
        QCOMPARE(h.takeSteps(), 1);
        QCOMPARE(h.drafts.back()["data"]["textAreas"].size(), std::size_t(1));
    }
};

MIVORA_TEST(TstDynamicBoxMarquee)
#include "tst_dynamic_box_marquee.moc"
