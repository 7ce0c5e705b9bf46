/*
 * Checks the filter groups of the catalogue and the short texts and colours a page state derives
 * from them, without any window or network. The first tests cover the groups themselves: their
 * exact JSON, their fixed places and what copyWith() shares or replaces. The others set selectId
 * and child on a CardDesktopState and read its getters, which have to cope with choices that are
 * missing or do not contain the chosen id. A primary colour set for the whole class serves as the
 * mark of a value that could not be read as a colour.
 */
#include "test_kit.h"

#include "common/utils/string_util.h"
#include "model/catalogue/filter_entity.h"
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_logic.h"

namespace {
// Left out, the value stays absent, which toJson() writes as null; an empty string would be a
// value of its own.
TagEntity tag(qint64 id, const QString& name, const std::optional<QString>& value = std::nullopt) {
    TagEntity t;
    t.id = id;
    t.name = name;
    t.value = value;
    return t;
}
// Differs from every colour used in the rows below, so a result equal to it can come from nothing
// but the fallback.
const QColor kPrimary(0x12, 0x34, 0x56);
} // namespace

class TstFilterEntity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        StringUtil::setPrimaryColorSource([] { return kPrimary; });
    }
    void cleanupTestCase() { StringUtil::setPrimaryColorSource(nullptr); }

    // The dumped text is compared byte by byte, so the order of the keys counts and every unset
    // field must be there as null. Parsing both sides first would hide a changed order.
    void toJsonKeepsKeyOrderAndWritesNulls_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("sort group")
            << 0
            << QByteArray(
                   R"({"title":"排序","filterType":null,"child":[)"
                   R"({"id":1,"resource":null,"parentId":null,"name":"综合排序","value":null,"coverUrl":null,"createdAt":null,"updatedAt":null},)"
                   R"({"id":2,"resource":null,"parentId":null,"name":"最新","value":null,"coverUrl":null,"createdAt":null,"updatedAt":null},)"
                   R"({"id":3,"resource":null,"parentId":null,"name":"最热","value":null,"coverUrl":null,"createdAt":null,"updatedAt":null}],)"
                   R"("selectId":1,"selectIds":null})");
        QTest::newRow("format group before tags")
            << 2
            << QByteArray(
                   R"({"title":"版式","filterType":"format","child":null,"selectId":null,"selectIds":null})");
        // The child list is set but empty here and must come out as [], while the format group
        // above has no list yet and gives null. The two states must stay apart.
        QTest::newRow("multiple choice")
            << 9
            << QByteArray(
                   R"({"title":"标签","filterType":"tag","child":[],"selectId":null,"selectIds":[4,5]})");
    }
    void toJsonKeepsKeyOrderAndWritesNulls() {
        QFETCH(int, which);
        QFETCH(QByteArray, json);
        FilterEntity f;
        if (which == 0) {
            f = FilterEntity::syntheticSortGroup();
        } else if (which == 9) {
            f.title = QStringLiteral("标签");
            f.filterType = FilterType::tag;
            f.child = QList<TagEntity>{};
            f.selectIds = QList<qint64>{4, 5};
        } else {
            // The row's number is one above the place in the list: 2 reads at(1), the format
            // group. 0 and 9 are marks for the two groups built by hand.
            f = FilterEntity::catalogueGroups().at(which - 1);
        }
        QCOMPARE(QByteArray::fromStdString(f.toJson().dump()), json);
    }

    // Other code picks groups by these constants, so a group that moved would send its choice
    // under another filter's name.
    void catalogueGroupsStandAtFixedPositions() {
        const QList<FilterEntity> g = FilterEntity::catalogueGroups();
        QCOMPARE(g.size(), 3);
        QCOMPARE(g[FilterEntity::kColor].title, QStringLiteral("颜色"));
        QVERIFY(g[FilterEntity::kColor].filterType == FilterType::color);
        QVERIFY(g[FilterEntity::kFormat].filterType == FilterType::format);
        QCOMPARE(g[FilterEntity::kStyle].title, QStringLiteral("风格"));
        QCOMPARE(toString(FilterType::style), QStringLiteral("FilterType.style"));
    }

    void copyWithSharesListsAndKeepsSelection() {
        FilterEntity src = FilterEntity::catalogueGroups().at(FilterEntity::kStyle);
        src.child = QList<TagEntity>{tag(1, "简约")};
        src.selectIds = QList<qint64>{1};
        src.selectId = 1;
        FilterEntity copy = src.copyWith();
        // Equal data pointers prove that both share one buffer; equal contents alone would also
        // hold for a copy. constData() is used because data() on a non-const list would detach it
        // and break the very thing being checked.
        QCOMPARE(copy.child->constData(), src.child->constData()); // one list, not a duplicate
        QCOMPARE(copy.selectIds->constData(), src.selectIds->constData());
        // The chosen id is a plain value in each copy, so changing it in one leaves the other
        // alone.
        copy.selectId = 7;
        QCOMPARE(src.selectId, qint64(1));

        // Lists that are passed in replace the old ones, even by an empty list, and everything
        // else is kept. The chosen id stays 1 although the new child list no longer has such a
        // tag.
        const FilterEntity other = src.copyWith(QList<TagEntity>{}, QList<qint64>{2, 3});
        QCOMPARE(other.title, src.title);
        QVERIFY(other.filterType == src.filterType);
        QCOMPARE(other.selectId, qint64(1));
        QVERIFY(other.child->isEmpty());
        QCOMPARE(*other.selectIds, (QList<qint64>{2, 3}));
    }

    void summaryGettersAtStart() {
        CardDesktopState s;
        QCOMPARE(s.getSyntheticSortStr(), QStringLiteral("综合排序"));
        QCOMPARE(s.getColor(), std::nullopt);
        QCOMPARE(s.getFormal(), std::nullopt);
        QCOMPARE(s.getStyle(), std::nullopt);
        // chosen before the tags arrived: nothing to show yet
        s.filterList[FilterEntity::kFormat].selectId = 2;
        QCOMPARE(s.getFormal(), std::nullopt);
    }

    void colourIsReadFromTheChosenTag_data() {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QColor>("color");
        QTest::newRow("white") << std::optional<QString>("#FFFFFF") << QColor(Qt::white);
        QTest::newRow("lower case") << std::optional<QString>("#1a2b3c") << QColor(0x1a, 0x2b, 0x3c);
        // '#' and five digits: one character short of a full colour, so it falls back to the
        // primary colour like text that is not hex or a value that is absent.
        QTest::newRow("six characters") << std::optional<QString>("#12345") << kPrimary;
        QTest::newRow("not hex") << std::optional<QString>("#GGGGGG") << kPrimary;
        QTest::newRow("absent") << std::optional<QString>() << kPrimary;
    }
    void colourIsReadFromTheChosenTag() {
        QFETCH(std::optional<QString>, value);
        QFETCH(QColor, color);
        CardDesktopState s;
        // The first tag has a readable colour but is not the chosen one, so a getter that simply
        // took the first would give red and fail.
        s.filterList[FilterEntity::kColor].child =
            QList<TagEntity>{tag(1, "红", "#FF0000"), tag(2, "x", value)};
        s.filterList[FilterEntity::kColor].selectId = 2;
        QCOMPARE(s.getColor(), std::optional<QColor>(color));
        // A chosen tag with an unreadable value still gives a colour, the primary one, but an id
        // that matches no tag gives none at all.
        s.filterList[FilterEntity::kColor].selectId = 3; // names no choice
        QCOMPARE(s.getColor(), std::nullopt);
    }

    void sortSummary_data() {
        QTest::addColumn<std::optional<qint64>>("selectId");
        QTest::addColumn<bool>("withChoices");
        QTest::addColumn<QString>("text");
        QTest::newRow("newest") << std::optional<qint64>(2) << true << "最新";
        QTest::newRow("hottest") << std::optional<qint64>(3) << true << "最热";
        // Without a usable choice the group's own title is shown. That covers no id, no list of
        // choices, and an id such as 9 that is not among 1 to 3.
        QTest::newRow("none chosen") << std::optional<qint64>() << true << "排序";
        QTest::newRow("no choices") << std::optional<qint64>(1) << false << "排序";
        QTest::newRow("unknown id") << std::optional<qint64>(9) << true << "排序";
    }
    void sortSummary() {
        QFETCH(std::optional<qint64>, selectId);
        QFETCH(bool, withChoices);
        QFETCH(QString, text);
        CardDesktopState s;
        s.syntheticSort.selectId = selectId;
        // reset() removes the list altogether, as in a group whose tags have not come yet; it does
        // not leave an empty one.
        if (!withChoices)
            s.syntheticSort.child.reset();
        QCOMPARE(s.getSyntheticSortStr(), text);
    }
};

MIVORA_TEST(TstFilterEntity)

#include "tst_filter_entity.moc"
