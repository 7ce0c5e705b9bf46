/*
 * Checks collageSlots, which divides a canvas among the groups and cells of a layout, and
 * collageViewScale, which fits a canvas into an area on screen. A pass returns rectangles and
 * reports; the logic's records take the sizes only when store is called. Later passes work from
 * those recorded lengths, so the tests on repeated passes and on dragging store a first pass
 * before they go on. The last test removes or alters records to see which groups and cells still
 * get room.
 */
#include "collage_harness.h"
#include "model/collage/collage_template_helper.h"
#include "page/tool/collage/logic/collage_slots.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "test_kit.h"

#include <QSignalSpy>

using namespace collagetest;

namespace {

// In the start grid the groups are columns: group 0 holds cells 0 and 1, top to bottom, and group
// 1 holds cells 2 and 3.
struct Grid {
    Fakes fakes;
    DesktopCollageLogic logic{fakes.deps()};
    Grid() { logic.onInit(); } // the 2 x 2 start grid
    // Computes one pass from the logic's current layout, records and selection. An empty margin
    // means no spacing.
    CollageSlots pass(QSizeF size, std::optional<double> margin, double templateWidth) {
        return collageSlots(&*logic.state().templateEntity->layoutEntity, logic.cells, logic.groups, size,
                            margin, templateWidth, logic.state().selectedId);
    }
    // The first number of the index path counts from two pictures, so five pictures give section
    // 3.
    void use(int pictures, int index) {
        logic.onTemplateChanged(
            CollageTemplateHelper::layoutEntitiesAtImageCount(pictures)[std::size_t(index)],
            IndexPath{pictures - 2, index});
    }
};

// The result points into s, which must outlive it. An unknown id gives a static cell with id -1
// and empty rectangles, so a comparison fails instead of reading past the list.
const CollageSlots::Cell& cellOf(const CollageSlots& s, int id) {
    for (const auto& c : s.cells)
        if (c.id == id)
            return c;
    static const CollageSlots::Cell none{-1, false, {}, {}};
    return none;
}

} // namespace

class TestCollageSlots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void spacingInsetsFacingSidesOnly_data() {
        QTest::addColumn<double>("templateWidth");
        QTest::addColumn<std::optional<double>>("margin");
        QTest::addColumn<double>("inset");
        QTest::newRow("750 wide, 10") << 750.0 << std::optional<double>(10) << 5.0;
        // The margin is meant for a 750 wide template and grows with the width; each facing side
        // takes half: 10 x 1080 / 750 / 2 = 7.2.
        QTest::newRow("1080 wide, 10") << 1080.0 << std::optional<double>(10) << 7.2;
        QTest::newRow("no spacing") << 750.0 << std::optional<double>() << 0.0;
    }
    void spacingInsetsFacingSidesOnly() {
        QFETCH(double, templateWidth);
        QFETCH(std::optional<double>, margin);
        QFETCH(double, inset);
        Grid g;
        const QSizeF area(templateWidth, templateWidth);
        const CollageSlots s = g.pass(area, margin, templateWidth);
        QCOMPARE(s.cells.size(), 4u);
        const double half = templateWidth / 2;
        // The slot is the cell's share before spacing, the view what is left after the inset. At
        // 750 with margin 10, cell 0 has a 375 slot and a 370 view, and cell 3's view starts at
        // 380.
        QCOMPARE(cellOf(s, 0).slot, QRectF(0, 0, half, half));
        QCOMPARE(cellOf(s, 0).view, QRectF(0, 0, half - inset, half - inset));
        QCOMPARE(cellOf(s, 3).view, QRectF(half + inset, half + inset, half - inset, half - inset));
        // neighbours stand one full spacing apart
        QVERIFY(near(cellOf(s, 2).view.left() - cellOf(s, 0).view.right(), 2 * inset, 1e-9));
        QVERIFY(near(cellOf(s, 1).view.top() - cellOf(s, 0).view.bottom(), 2 * inset, 1e-9));
    }

    void theFirstPassRecordsSizesAndTheNextKeepsThem() {
        Grid g;
        g.use(5, 10); // 5_11: rows of 4:2 and 2:2:2, the upper twice as tall
        g.logic.state().templateEntity->scaleEntity = ScaleEntity{750, 1000, 72, 96, QStringLiteral("3:4")};
        QSignalSpy updates(&g.logic, &Logic::updated);
        const CollageSlots first = g.pass({750, 1000}, 10.0, 750);
        // Storing must stay silent: the spy sees no updated signal.
        first.store(g.logic);
        QCOMPARE(updates.count(), 0);
        // Cell 0 takes 4 of 6 parts of 750, so 500, and the upper row 2 of 3 parts of 1000. Cell 4
        // is the last third of the lower row, from x 500.
        QCOMPARE(cellOf(first, 0).slot, QRectF(0, 0, 500, 1000.0 * 2 / 3));
        QCOMPARE(cellOf(first, 4).slot, QRectF(500, 1000.0 * 2 / 3, 250, 1000.0 / 3));
        for (const auto& [id, cell] : g.logic.cells)
            QVERIFY(cell.width && cell.height);
        for (const auto& [id, group] : g.logic.groups)
            QVERIFY(group.width && group.height);
        QCOMPARE(*g.logic.groups.at(0).height, 1000.0 * 2 / 3);
        // This pass finds recorded lengths where the first had only weights, and must place
        // everything the same.
        const CollageSlots second = g.pass({750, 1000}, 10.0, 750);
        QCOMPARE(second.cells.size(), first.cells.size());
        for (std::size_t i = 0; i < first.cells.size(); ++i) {
            QCOMPARE(second.cells[i].slot, first.cells[i].slot);
            QCOMPARE(second.cells[i].view, first.cells[i].view);
        }
    }

    void recordedLengthsAreKeptAfterADrag() {
        Grid g;
        // The drag changes recorded lengths, so a pass has to store them first.
        g.pass({750, 750}, std::nullopt, 750).store(g.logic);
        g.logic.didSelectedItemAtId(0);
        g.logic.onMoveStart(CollageDirection::right, 0);
        g.logic.onMoveUpdate(CollageDirection::right, 100);
        g.logic.onMoveEnd();
        const CollageSlots s = g.pass({750, 750}, std::nullopt, 750);
        // The columns trade width: 375 + 100 and 375 - 100. Dividing by weight again would put
        // both back to 375.
        QCOMPARE(cellOf(s, 0).slot, QRectF(0, 0, 475, 375));
        QCOMPARE(cellOf(s, 2).slot, QRectF(475, 0, 275, 375));
        QVERIFY(cellOf(s, 0).selected && !cellOf(s, 2).selected);
    }

    void theCanvasFitsItsArea_data() {
        QTest::addColumn<QSizeF>("templateSize");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QSizeF>("shown");
        QTest::newRow("16:9 fills the width")
            << QSizeF(1920, 1080) << QSizeF(974, 700) << QSizeF(974, 547.875);
        QTest::newRow("1:2 fills the height") << QSizeF(750, 1500) << QSizeF(974, 700) << QSizeF(350, 700);
        QTest::newRow("1:1 in a tall area") << QSizeF(750, 750) << QSizeF(300, 900) << QSizeF(300, 300);
    }
    void theCanvasFitsItsArea() {
        QFETCH(QSizeF, templateSize);
        QFETCH(QSizeF, area);
        QFETCH(QSizeF, shown);
        const std::optional<double> scale = collageViewScale(templateSize, area);
        QVERIFY(scale);
        // The scale is template pixels per shown pixel, so the template size is divided by it. An
        // empty area or template size gives no scale at all.
        QCOMPARE(templateSize / *scale, shown);
        QVERIFY(!collageViewScale(templateSize, QSizeF(0, 0)));
        QVERIFY(!collageViewScale(QSizeF(), area));
    }

    void unknownKindsAndMissingRecords() {
        Grid g;
        CollageLayoutEntity layout = *g.logic.state().templateEntity->layoutEntity;
        layout.widgetName = QStringLiteral("stack");
        QVERIFY(collageSlots(&layout, g.logic.cells, g.logic.groups, {750, 750}, 0.0, 750).groups.empty());
        QVERIFY(collageSlots(nullptr, g.logic.cells, g.logic.groups, {750, 750}, 0.0, 750).groups.empty());
        // An infinite side cannot be divided, so the pass yields no cells.
        QVERIFY(g.pass({qInf(), 750}, 0.0, 750).cells.empty());

        g.logic.groups.at(0).widgetName = QStringLiteral("stack"); // its cells are not drawn
        CollageSlots s = g.pass({750, 750}, 0.0, 750);
        // The group keeps its room although its kind is not drawn: cell 2 still starts at x 375.
        QCOMPARE(s.groups.size(), 2u);
        QCOMPARE(s.cells.size(), 2u);
        QCOMPARE(cellOf(s, 2).slot, QRectF(375, 0, 375, 375));

        Grid missing;
        missing.logic.groups.erase(0); // still a weight-1 slot, showing nothing
        missing.logic.cells.erase(3);  // takes no room: cell 2 fills its group
        s = missing.pass({750, 750}, 0.0, 750);
        QCOMPARE(s.groups.size(), 2u);
        QVERIFY(!s.groups[0].present);
        QCOMPARE(s.groups[1].rect, QRectF(375, 0, 375, 750));
        QCOMPARE(s.cells.size(), 1u);
        QCOMPARE(cellOf(s, 2).slot, QRectF(375, 0, 375, 750));
        // The group without a record has a rectangle but no report.
        QCOMPARE(s.groupReports.size(), 1u);
    }
};
MIVORA_TEST(TestCollageSlots)
#include "tst_collage_slots.moc"
