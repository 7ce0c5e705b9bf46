/*
 * Checks the layout table that CollageTemplateHelper builds: how many layouts a number of pictures
 * has, how their cells tile the unit square, and which cell sides carry a margin flag. Table row s
 * holds the layouts of s + 2 cells, while names such as 5_11 count layouts from 1. Expected values
 * are written by hand or derived from the geometry of cellRectsOnUnitSquare. Further tests cover
 * notation errors, JSON text, the scale list and the thumbnails.
 */
#include "model/collage/collage_template_entity.h"
#include "model/collage/collage_template_helper.h"
#include "model/collage/source_helper.h"
#include "test_kit.h"

#include <QFile>
#include <numeric>

namespace {

// Turns 5_11 into table[3][10], as rows start at two pictures and names count from 1. A part that
// isn't a number becomes 0 in toInt, the subtraction wraps to a huge index and at() throws. The
// result refers into the given table, which has to outlive it.
const CollageLayoutEntity& layoutNamed(const std::vector<std::vector<CollageLayoutEntity>>& table,
                                       const QString& name) {
    const int n = name.section(QLatin1Char('_'), 0, 0).toInt();
    const int k = name.section(QLatin1Char('_'), 1, 1).toInt();
    return table.at(std::size_t(n - 2)).at(std::size_t(k - 1));
}

// Spells the set margins in the fixed order L, R, T, B, which expected strings have to follow: LTB
// can match, TLB can't.
QString flags(const CollageItemLayoutEntity& c) {
    QString s;
    if (c.marginLeft)
        s += QLatin1Char('L');
    if (c.marginRight)
        s += QLatin1Char('R');
    if (c.marginTop)
        s += QLatin1Char('T');
    if (c.marginBottom)
        s += QLatin1Char('B');
    return s;
}

} // namespace

class TestCollageLayoutTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Holds the table, itemLength and rows() to the same total. The sizes 6, 6, 14, 11, 10, 11, 7
    // and 5 add up to 70, so a layout added in one place alone fails here.
    void countsPerPictureNumber() {
        const auto table = CollageTemplateHelper::layoutEntities();
        QCOMPARE(table.size(), 8u);
        int total = 0;
        for (std::size_t s = 0; s < table.size(); ++s) {
            QCOMPARE(int(table[s].size()), CollageTemplateHelper::itemLength[s]);
            total += int(table[s].size());
            for (const CollageLayoutEntity& l : table[s])
                QCOMPARE(int(l.itemLayouts.size()), int(s) + 2);
        }
        QCOMPARE(total, 70);
        QCOMPARE(int(CollageTemplateHelper::rows().size()), 70);
    }

    // The count is clamped to 2 through 9, as the rows with an arrow show: 0, 1 and -3 get the six
    // two-cell layouts, 12 the five nine-cell ones.
    void layoutsAtImageCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("layouts");
        QTest::addColumn<int>("cells");
        QTest::newRow("0 -> 2") << 0 << 6 << 2;
        QTest::newRow("1 -> 2") << 1 << 6 << 2;
        QTest::newRow("2") << 2 << 6 << 2;
        QTest::newRow("3") << 3 << 6 << 3;
        QTest::newRow("4") << 4 << 14 << 4;
        QTest::newRow("5") << 5 << 11 << 5;
        QTest::newRow("6") << 6 << 10 << 6;
        QTest::newRow("7") << 7 << 11 << 7;
        QTest::newRow("8") << 8 << 7 << 8;
        QTest::newRow("9") << 9 << 5 << 9;
        QTest::newRow("12 -> 9") << 12 << 5 << 9;
        QTest::newRow("-3 -> 2") << -3 << 6 << 2;
    }
    void layoutsAtImageCount() {
        QFETCH(int, count);
        QFETCH(int, layouts);
        QFETCH(int, cells);
        const auto list = CollageTemplateHelper::layoutEntitiesAtImageCount(count);
        QCOMPARE(int(list.size()), layouts);
        QCOMPARE(int(list.front().itemLayouts.size()), cells);
    }

    // Ids, parent ids, directions, flags and geometry of all 70: the cells tile the square, every
    // flag sits on an inner side, and a flagged side always has a cell across it.
    void everyLayoutKeepsTheInvariants() {
        const auto table = CollageTemplateHelper::layoutEntities();
        for (std::size_t s = 0; s < table.size(); ++s) {
            for (std::size_t k = 0; k < table[s].size(); ++k) {
                const CollageLayoutEntity& l = table[s][k];
                const QByteArray name =
                    QByteArray::number(qulonglong(s + 2)) + '_' + QByteArray::number(qulonglong(k + 1));
                QVERIFY2(l.widgetName == "row" || l.widgetName == "column", name);
                // Cell ids run on across the groups instead of starting over: in 5_11 the first
                // group holds 0 and 1, the second 2, 3 and 4. That lets an id serve as index into
                // itemLayouts.
                int nextCell = 0;
                for (std::size_t g = 0; g < l.children.size(); ++g) {
                    const CollageFlexEntity& group = l.children[g];
                    QVERIFY2(group.id == int(g), name);
                    QVERIFY2(group.flex >= 1 && !group.width && !group.height, name);
                    for (const CollageItemIdEntity& c : group.children) {
                        QVERIFY2(c.id == nextCell++ && c.parentId == group.id, name);
                        QVERIFY2(l.itemLayouts[std::size_t(c.id)].parentId == group.id, name);
                    }
                }
                QVERIFY2(nextCell == int(l.itemLayouts.size()), name);
                const auto rects = CollageTemplateHelper::cellRectsOnUnitSquare(l);
                double area = 0;
                for (std::size_t i = 0; i < rects.size(); ++i) {
                    const CollageItemLayoutEntity& c = l.itemLayouts[i];
                    QVERIFY2(c.id == int(i) && c.flex >= 1 && !c.key && !c.imageEntity, name);
                    QVERIFY2(!c.width && !c.height && !c.opacity && !c.rotation, name);
                    QVERIFY2(!flags(c).isEmpty(), name);
                    area += rects[i].width() * rects[i].height();
                    // Neighbours share an edge, and fractions such as 1/3 can leave a sliver of
                    // rounding error there, so overlaps are judged by their area.
                    for (std::size_t j = i + 1; j < rects.size(); ++j)
                        QVERIFY2(rects[i].intersected(rects[j]).isEmpty() ||
                                     rects[i].intersected(rects[j]).width() *
                                             rects[i].intersected(rects[j]).height() <
                                         1e-12,
                                 name);
                    // a cell across every flagged side: probe just outside its middle
                    const QRectF& r = rects[i];
                    const auto someoneAt = [&](QPointF p) {
                        for (std::size_t j = 0; j < rects.size(); ++j)
                            if (j != i && rects[j].contains(p))
                                return true;
                        return false;
                    };
                    // Far larger than rounding errors, far smaller than a cell. In 2_5 the first
                    // cell spans x from 0 to 0.5: its left probe at -0.000001 is outside the
                    // square and hits nothing, its right probe at 0.500001 hits the second cell,
                    // so R must be set and L must not. A superfluous flag fails just like a
                    // lacking one.
                    const double e = 1e-6;
                    QVERIFY2(bool(c.marginLeft) == someoneAt({r.left() - e, r.center().y()}), name);
                    QVERIFY2(bool(c.marginRight) == someoneAt({r.right() + e, r.center().y()}), name);
                    QVERIFY2(bool(c.marginTop) == someoneAt({r.center().x(), r.top() - e}), name);
                    QVERIFY2(bool(c.marginBottom) == someoneAt({r.center().x(), r.bottom() + e}), name);
                }
                // Cells that stay inside the square without overlapping can add up to 1 only if
                // they leave no gap.
                QVERIFY2(std::abs(area - 1) < 1e-9, name);
            }
        }
    }

    // The flags follow from the arrangement. 5_11 puts cells 0 and 1 above cells 2, 3 and 4, so
    // cell 0 in the top left corner has neighbours to the right and below, RB, and cell 3 in the
    // middle of the lower row has them left, right and above, LRT.
    void flagsOfNamedCells_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("flags");
        QTest::newRow("5_11 cell 0") << "5_11" << 0 << "RB";
        QTest::newRow("5_11 cell 3") << "5_11" << 3 << "LRT";
        QTest::newRow("7_10 top of third column") << "7_10" << 4 << "LB";
        QTest::newRow("7_10 middle of third column") << "7_10" << 5 << "LTB";
        QTest::newRow("4_1 cell 0") << "4_1" << 0 << "RB";
        QTest::newRow("4_1 cell 3") << "4_1" << 3 << "LT";
        QTest::newRow("2_2 upper") << "2_2" << 0 << "B";
    }
    void flagsOfNamedCells() {
        QFETCH(QString, layout);
        QFETCH(int, cell);
        QFETCH(QString, flags);
        const auto table = CollageTemplateHelper::layoutEntities();
        // The leading :: is needed because QFETCH declares a local QString called flags that hides
        // the function.
        QCOMPARE(::flags(layoutNamed(table, layout).itemLayouts.at(std::size_t(cell))), flags);
    }

    void splitsOfTheTwoPictureLayouts_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QRectF>("first");
        QTest::addColumn<QRectF>("second");
        QTest::newRow("2_1") << "2_1" << QRectF(0, 0, 1.0 / 3, 1) << QRectF(1.0 / 3, 0, 2.0 / 3, 1);
        QTest::newRow("2_3") << "2_3" << QRectF(0, 0, 2.0 / 3, 1) << QRectF(2.0 / 3, 0, 1.0 / 3, 1);
        QTest::newRow("2_5") << "2_5" << QRectF(0, 0, 0.5, 1) << QRectF(0.5, 0, 0.5, 1);
        QTest::newRow("2_6") << "2_6" << QRectF(0, 0, 1, 0.5) << QRectF(0, 0.5, 1, 0.5);
        QTest::newRow("2_4") << "2_4" << QRectF(0, 0, 1, 2.0 / 3) << QRectF(0, 2.0 / 3, 1, 1.0 / 3);
    }
    void splitsOfTheTwoPictureLayouts() {
        QFETCH(QString, layout);
        QFETCH(QRectF, first);
        QFETCH(QRectF, second);
        // The temporary table lives until this statement ends; keeping the reference from
        // layoutNamed in a variable would leave it dangling.
        const auto rects = CollageTemplateHelper::cellRectsOnUnitSquare(
            layoutNamed(CollageTemplateHelper::layoutEntities(), layout));
        QCOMPARE(rects.at(0), first);
        QCOMPARE(rects.at(1), second);
    }

    // Equal layouts keep their own places. Merging 3_4 into 3_1 would renumber the layouts after
    // it, and names, itemLength and thumbnail numbers depend on those positions.
    void repeatedEntriesStaySeparate() {
        const auto table = CollageTemplateHelper::layoutEntities();
        QCOMPARE(layoutNamed(table, "3_4"), layoutNamed(table, "3_1"));
        QCOMPARE(layoutNamed(table, "3_6"), layoutNamed(table, "3_5"));
        QCOMPARE(layoutNamed(table, "4_10"), layoutNamed(table, "4_9"));
        QCOMPARE(layoutNamed(table, "4_11"), layoutNamed(table, "4_6"));
        QVERIFY(layoutNamed(table, "3_2") != layoutNamed(table, "3_1"));
    }

    // Writes into one copy of 4_1 and looks for the change in an earlier and a later read. If
    // reads shared storage, sizes set in one document could turn up in another.
    void everyReadBuildsNewRecords() {
        auto first = CollageTemplateHelper::layoutEntities();
        const auto second = CollageTemplateHelper::layoutEntities();
        QVERIFY(first == second);
        first[2][0].children[0].width = 123;
        first[2][0].itemLayouts[0].marginLeft = 0.0;
        QVERIFY(!second[2][0].children[0].width);
        QVERIFY(!CollageTemplateHelper::layoutEntities()[2][0].children[0].width);
        QVERIFY(!CollageTemplateHelper::layoutEntities()[2][0].itemLayouts[0].marginLeft);
    }

    // Rows break one rule of the notation and keep the remainder valid, so a failure has one
    // cause. A group reads as kind, flex, colon, cells, with semicolons between groups. In the "no
    // cells" row the second group is fine, yet the whole layout is refused.
    void notationErrorsAreReported_data() {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("groups");
        QTest::newRow("stack") << "stack"
                               << "column 1: 1";
        QTest::newRow("no colon") << "row"
                                  << "column 1 1";
        QTest::newRow("zero flex") << "row"
                                   << "column 0: 1";
        QTest::newRow("bad cell") << "row"
                                  << "column 1: 1 x";
        QTest::newRow("no cells") << "row"
                                  << "column 1: ; column 1: 1";
        QTest::newRow("group kind") << "row"
                                    << "stack 1: 1";
        QTest::newRow("empty") << "row"
                               << "";
    }
    void notationErrorsAreReported() {
        QFETCH(QString, direction);
        QFETCH(QString, groups);
        QString error;
        QVERIFY(!CollageTemplateHelper::parseLayout(direction, groups, &error));
        QVERIFY(!error.isEmpty());
    }

    // itemLayouts stays out of the text, so margins are not written and the cells' flex shows as
    // null. Unset sizes also become null instead of being dropped, while the 250 set on group 1
    // appears. Comparing the dumped string pins the key order too.
    void layoutJsonHoldsGroupsOnly() {
        auto layout = CollageTemplateHelper::layoutEntitiesAtImageCount(5)[10]; // 5_11
        layout.children[1].height = 250.0;
        const Json j = layout.toJson();
        QCOMPARE(QString::fromStdString(j.dump()),
                 QStringLiteral(
                     R"({"widgetName":"column","children":[)"
                     R"({"widgetName":"row","children":[{"id":0,"parentId":0,"flex":null},)"
                     R"({"id":1,"parentId":0,"flex":null}],"flex":2,"id":0,"width":null,"height":null},)"
                     R"({"widgetName":"row","children":[{"id":2,"parentId":1,"flex":null},)"
                     R"({"id":3,"parentId":1,"flex":null},{"id":4,"parentId":1,"flex":null}],)"
                     R"("flex":1,"id":1,"width":null,"height":250.0}]})"));
    }

    void documentJsonKeepsItsKeyOrder() {
        CollageTemplateEntity doc;
        doc.backgroundColor = QStringLiteral("#ffffff");
        doc.scaleEntity = SourceHelper::scaleList()[0];
        doc.margin = 10.0;
        const Json j = doc.toJson();
        QCOMPARE(QString::fromStdString(j.dump()),
                 QStringLiteral(R"({"backgroundImage":null,"backgroundColor":"#ffffff","gradient":null,)"
                                R"("scaleEntity":{"width":750.0,"height":750.0,"dWidth":72.0,"dHeight":72.0,)"
                                R"("title":"1:1","image":null},"padding":null,"margin":10.0,"radius":null,)"
                                R"("layoutEntity":null})"));
    }

    void scaleListAndItemLength() {
        const auto list = SourceHelper::scaleList();
        QStringList titles;
        for (const ScaleEntity& s : list)
            titles << s.title;
        QCOMPARE(titles.join(QLatin1Char(' ')), QStringLiteral("1:1 3:4 4:3 9:16 16:9 2:3 3:2 1:2 2:1"));
        // Ratios are picked by index, so positions matter: 3 is 9:16 and 7 is 1:2.
        QCOMPARE(list[3].width, 1080.0);
        QCOMPARE(list[3].height, 1920.0);
        QCOMPARE(*list[7].dWidth, 64.0);
        QCOMPARE(*list[7].dHeight, 128.0);
        QCOMPARE(std::accumulate(CollageTemplateHelper::itemLength.begin(),
                                 CollageTemplateHelper::itemLength.end(), 0),
                 70);
    }

    void thumbnailsAreBuiltFromTheTable() {
        QCOMPARE(CollageTemplateHelper::thumbnailPath(4, 2),
                 QStringLiteral("assets/images/svg/collage_template/4_2.svg"));
        // s is a table row and k a layout number counted from 1, so row 0 asks for 2_1 to 2_6. The
        // added :/ makes Qt look in its resource system.
        for (int s = 0; s < 8; ++s)
            for (int k = 1; k <= CollageTemplateHelper::itemLength[std::size_t(s)]; ++k)
                QVERIFY2(QFile::exists(QStringLiteral(":/") + CollageTemplateHelper::thumbnailPath(s + 2, k)),
                         qPrintable(CollageTemplateHelper::thumbnailPath(s + 2, k)));
        QFile f(QStringLiteral(":/") + CollageTemplateHelper::thumbnailPath(5, 11));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("<rect"), 5);
    }
};
MIVORA_TEST(TestCollageLayoutTable)
#include "tst_collage_layout_table.moc"
