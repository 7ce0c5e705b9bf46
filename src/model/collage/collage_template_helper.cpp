/*
 * Turns the text table of layouts into layout records and works out where their cells lie.
 * layoutEntities hands each row to parseLayout, which numbers groups and cells, then asks
 * cellRectsOnUnitSquare for the geometry and derives the margin flags from it. The geometry step
 * reads only direction names, flexes and child ids, so it can run before the flags exist but not
 * before the groups are complete. The row order of the table counts, as it gives a layout its
 * position among those with the same number of pictures.
 */
#include "model/collage/collage_template_helper.h"

#include <QStringList>
#include <algorithm>

namespace {

// The table, as the layouts are named and drawn in the pickers.
const std::vector<CollageTemplateHelper::Row> kRows = {
    {"2_1", "row", "column 1: 1 ; column 2: 1"},
    {"2_2", "column", "column 1: 1 2"},
    {"2_3", "row", "column 2: 1 ; column 1: 1"},
    {"2_4", "column", "column 1: 2 1"},
    {"2_5", "row", "column 1: 1 ; column 1: 1"},
    {"2_6", "column", "column 1: 1 1"},
    {"3_1", "row", "column 1: 1 1 ; column 1: 1"},
    {"3_2", "row", "column 1: 1 ; column 1: 1 ; column 1: 1"},
    {"3_3", "column", "column 1: 1 1 1"},
    {"3_4", "row", "column 1: 1 1 ; column 1: 1"},
    {"3_5", "column", "row 1: 1 1 ; row 1: 1"},
    {"3_6", "column", "row 1: 1 1 ; row 1: 1"},
    {"4_1", "row", "column 1: 1 1 ; column 1: 1 1"},
    {"4_2", "row", "column 1: 1 1 1 1"},
    {"4_3", "column", "row 1: 2 1 ; row 1: 1 2"},
    {"4_4", "row", "column 1: 1 2 ; column 1: 2 1"},
    {"4_5", "row", "column 1: 1 ; column 1: 1 1 1"},
    {"4_6", "column", "row 1: 1 ; row 1: 1 1 1"},
    {"4_7", "row", "column 1: 1 1 1 ; column 1: 1"},
    {"4_8", "column", "row 1: 1 ; row 1: 1 1 ; row 1: 1"},
    {"4_9", "row", "column 1: 1 ; column 1: 1 1 ; column 1: 1"},
    {"4_10", "row", "column 1: 1 ; column 1: 1 1 ; column 1: 1"},
    {"4_11", "column", "row 1: 1 ; row 1: 1 1 1"},
    {"4_12", "column", "row 1: 1 ; row 1: 1 ; row 1: 1 1"},
    {"4_13", "column", "row 1: 1 1 ; row 1: 1 ; row 1: 1"},
    {"4_14", "column", "row 1: 1 2 ; row 1: 2 1"},
    {"5_1", "row", "column 2: 1 ; column 1: 1 1 1 1"},
    {"5_2", "column", "row 2: 1 ; row 1: 1 1 1 1"},
    {"5_3", "row", "column 1: 1 1 1 1 ; column 2: 1"},
    {"5_4", "row", "column 1: 1 1 1 ; column 1: 1 1"},
    {"5_5", "column", "row 1: 1 1 ; row 1: 1 1 1"},
    {"5_6", "column", "row 1: 1 1 ; row 1: 1 ; row 1: 1 1"},
    {"5_7", "column", "row 1: 1 ; row 1: 1 1 1 ; row 1: 1"},
    {"5_8", "row", "column 1: 1 1 ; column 1: 1 ; column 1: 1 1"},
    {"5_9", "row", "column 1: 1 ; column 1: 1 1 1 ; column 1: 1"},
    {"5_10", "column", "row 1: 1 ; row 1: 1 ; row 1: 1 1 1"},
    {"5_11", "column", "row 2: 4 2 ; row 1: 2 2 2"},
    {"6_1", "row", "column 2: 1 1 ; column 1: 1 1 1 1"},
    {"6_2", "row", "column 1: 1 1 1 ; column 1: 1 1 1"},
    {"6_3", "column", "row 1: 1 1 1 ; row 1: 1 1 1"},
    {"6_4", "column", "row 2: 1 ; row 1: 1 1 ; row 1: 1 1 1"},
    {"6_5", "column", "row 2: 1 1 ; row 1: 1 1 1 1"},
    {"6_6", "column", "row 1: 1 ; row 1: 1 1 1 1 ; row 1: 1"},
    {"6_7", "row", "column 1: 1 ; column 1: 1 1 1 1 ; column 1: 1"},
    {"6_8", "row", "column 1: 1 1 1 1 1 ; column 1: 1"},
    {"6_9", "column", "row 1: 1 1 1 ; row 1: 1 1 ; row 1: 1"},
    {"6_10", "column", "row 2: 1 1 1 ; row 1: 1 1 1"},
    {"7_1", "row", "column 1: 1 1 ; column 2: 1 3 1 ; column 1: 1 1"},
    {"7_2", "column", "row 1: 1 1 ; row 2: 1 1 1 ; row 1: 1 1"},
    {"7_3", "row", "column 1: 1 1 ; column 1: 1 1 1 ; column 1: 1 1"},
    {"7_4", "row", "column 1: 1 1 1 ; column 1: 1 ; column 1: 1 1 1"},
    {"7_5", "column", "row 1: 1 ; row 1: 1 1 ; row 1: 1 1 1 1"},
    {"7_6", "row", "column 1: 1 1 1 1 ; column 1: 1 1 ; column 1: 1"},
    {"7_7", "column", "row 1: 1 1 ; row 2: 1 2 1 ; row 1: 1 1"},
    {"7_8", "column", "row 3: 1 ; row 1: 1 1 1 ; row 1: 1 1 1"},
    {"7_9", "column", "row 2: 1 1 ; row 2: 1 1 ; row 1: 1 1 1"},
    {"7_10", "row", "column 1: 2 1 ; column 1: 2 1 ; column 1: 1 1 1"},
    {"7_11", "column", "row 1: 1 1 1 ; row 1: 2 1 ; row 1: 2 1"},
    {"8_1", "column", "row 1: 1 1 ; row 2: 1 1 1 1 ; row 1: 1 1"},
    {"8_2", "column", "row 1: 1 1 1 ; row 1: 1 1 ; row 1: 1 1 1"},
    {"8_3", "row", "column 1: 1 1 1 1 ; column 1: 1 1 1 1"},
    {"8_4", "column", "row 1: 1 1 ; row 1: 1 1 1 ; row 1: 1 1 1"},
    {"8_5", "row", "column 1: 1 1 ; column 1: 1 1 1 ; column 1: 1 1 1"},
    {"8_6", "column", "row 1: 1 1 ; row 1: 1 1 1 1 ; row 1: 1 1"},
    {"8_7", "column", "row 2: 1 1 ; row 1: 1 1 1 ; row 1: 1 1 1"},
    {"9_1", "column", "row 1: 1 1 ; row 3: 1 3 1 ; row 1: 1 1 1 1"},
    {"9_2", "column", "row 1: 1 1 1 ; row 3: 1 2 1 ; row 1: 1 1 1"},
    {"9_3", "column", "row 1: 1 1 1 ; row 1: 1 1 1 ; row 1: 1 1 1"},
    {"9_4", "column", "row 1: 1 1 1 1 ; row 1: 1 ; row 1: 1 1 1 1"},
    {"9_5", "column", "row 1: 1 1 ; row 1: 1 1 1 ; row 1: 1 1 1 1"},
};

const QString kRow = QStringLiteral("row");
const QString kColumn = QStringLiteral("column");

bool isDirection(const QString& s) {
    return s == kRow || s == kColumn;
}

// Zero is refused along with negatives and non-numbers, so a parsed flex is at least 1.
std::optional<int> positiveInt(const QString& s) {
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || v < 1)
        return std::nullopt;
    return v;
}

// Splits the extent [start, start + length) by the flex shares.
std::vector<std::pair<double, double>> split(double start, double length, const std::vector<int>& flexes) {
    // Callers pass flexes of at least 1, which keeps the divisor above zero; with an empty list
    // the division is not reached.
    int total = 0;
    for (int f : flexes)
        total += f;
    std::vector<std::pair<double, double>> out;
    int before = 0;
    for (int f : flexes) {
        // The start comes from the integer sum of the flexes before it, so rounding does not add
        // up from span to span. Flexes 2 and 1 over start 0 and length 1 give (0, 2/3) and (2/3,
        // 1/3).
        out.emplace_back(start + length * before / total, length * f / total);
        before += f;
    }
    return out;
}

} // namespace

const std::vector<CollageTemplateHelper::Row>& CollageTemplateHelper::rows() {
    return kRows;
}

// Reads the groups in text order and stops at the first piece that does not fit, dropping what was
// built so far. error is written only on failure, so on success the caller's string keeps its old
// content.
std::optional<CollageLayoutEntity> CollageTemplateHelper::parseLayout(const QString& direction,
                                                                      const QString& groups, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<CollageLayoutEntity> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!isDirection(direction))
        return fail(
            QStringLiteral("layout direction \"%1\" is neither row nor column").arg(direction.left(20)));

    CollageLayoutEntity layout;
    layout.widgetName = direction;
    // Runs on across groups, so a cell's id is also its index in itemLayouts. "row 2: 4 2 ; row 1:
    // 2 2 2" gives ids 0 and 1 to group 0, and 2, 3 and 4 to group 1.
    int nextCell = 0;
    // Empty parts are kept, so a trailing ";" yields a part without a colon and the parse fails.
    const QStringList parts = groups.split(QLatin1Char(';'));
    for (int g = 0; g < parts.size(); ++g) {
        const QString part = parts[g].trimmed();
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return fail(QStringLiteral("group %1: no \":\"").arg(g));
        const QStringList head = part.left(colon).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList cells = part.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (head.size() != 2 || !isDirection(head[0]))
            return fail(QStringLiteral("group %1: expected \"row|column flex\" before \":\"").arg(g));
        const std::optional<int> groupFlex = positiveInt(head[1]);
        if (!groupFlex)
            return fail(
                QStringLiteral("group %1: flex \"%2\" is no positive integer").arg(g).arg(head[1].left(20)));
        if (cells.isEmpty())
            return fail(QStringLiteral("group %1: no cells").arg(g));

        CollageFlexEntity group;
        group.widgetName = head[0];
        group.flex = *groupFlex;
        group.id = g;
        for (const QString& c : cells) {
            const std::optional<int> cellFlex = positiveInt(c);
            if (!cellFlex)
                return fail(QStringLiteral("group %1: cell flex \"%2\" is no positive integer")
                                .arg(g)
                                .arg(c.left(20)));
            // The reference and the cell record must get the same id and parent: the geometry step
            // finds a cell's flex through this id.
            group.children.push_back(CollageItemIdEntity{nextCell, g});
            layout.itemLayouts.emplace_back(*cellFlex, nextCell, g);
            ++nextCell;
        }
        layout.children.push_back(std::move(group));
    }

    // A flag on every side that does not lie on the outer edge of the unit square.
    constexpr double eps = 1e-9;
    // The flags need the finished layout, since a cell's place depends on the flexes of all
    // groups. For direction "column" and groups "row 2: 4 2 ; row 1: 2 2 2", cell 0 covers 0 to
    // 2/3 both ways and gets right and bottom; cell 3 covers 1/3 to 2/3 across and 2/3 to 1 down
    // and gets left, right and top.
    const std::vector<QRectF> rects = cellRectsOnUnitSquare(layout);
    for (CollageItemLayoutEntity& cell : layout.itemLayouts) {
        const QRectF& r = rects[static_cast<std::size_t>(cell.id)];
        // The tolerance absorbs rounding: right() and bottom() add a start and a size, so an outer
        // side may miss 1 by a tiny amount and would be flagged by an exact comparison.
        if (r.left() > eps)
            cell.marginLeft = 0.0;
        if (r.right() < 1 - eps)
            cell.marginRight = 0.0;
        if (r.top() > eps)
            cell.marginTop = 0.0;
        if (r.bottom() < 1 - eps)
            cell.marginBottom = 0.0;
    }
    return layout;
}

// The layout direction cuts the square into group strips, then each group's own direction cuts its
// strip into cells. Records that did not come from parseLayout work too: a flex below 1 counts as
// 1, and a direction other than "row" is taken as a column.
std::vector<QRectF> CollageTemplateHelper::cellRectsOnUnitSquare(const CollageLayoutEntity& layout) {
    // A cell that no group refers to keeps this default, empty rectangle.
    std::vector<QRectF> rects(layout.itemLayouts.size());
    std::vector<int> groupFlexes;
    for (const CollageFlexEntity& g : layout.children)
        groupFlexes.push_back(std::max(1, g.flex));
    const bool layoutRow = layout.widgetName == kRow;
    const auto groupSpans = split(0, 1, groupFlexes);

    for (std::size_t gi = 0; gi < layout.children.size(); ++gi) {
        const CollageFlexEntity& g = layout.children[gi];
        const QRectF groupRect = layoutRow ? QRectF(groupSpans[gi].first, 0, groupSpans[gi].second, 1)
                                           : QRectF(0, groupSpans[gi].first, 1, groupSpans[gi].second);
        std::vector<int> cellFlexes;
        for (const CollageItemIdEntity& c : g.children) {
            // An id without a record still takes a share of 1, which keeps the spans index for
            // index with the children; the loop below then gives it no rectangle.
            const bool known = c.id >= 0 && static_cast<std::size_t>(c.id) < layout.itemLayouts.size();
            cellFlexes.push_back(known ? std::max(1, layout.itemLayouts[static_cast<std::size_t>(c.id)].flex)
                                       : 1);
        }
        const bool groupRow = g.widgetName == kRow;
        const auto spans = groupRow ? split(groupRect.left(), groupRect.width(), cellFlexes)
                                    : split(groupRect.top(), groupRect.height(), cellFlexes);
        for (std::size_t ci = 0; ci < g.children.size(); ++ci) {
            const int id = g.children[ci].id;
            if (id < 0 || static_cast<std::size_t>(id) >= rects.size())
                continue;
            rects[static_cast<std::size_t>(id)] =
                groupRow ? QRectF(spans[ci].first, groupRect.top(), spans[ci].second, groupRect.height())
                         : QRectF(groupRect.left(), spans[ci].first, groupRect.width(), spans[ci].second);
        }
    }
    return rects;
}

std::vector<std::vector<CollageLayoutEntity>> CollageTemplateHelper::layoutEntities() {
    std::vector<std::vector<CollageLayoutEntity>> table(itemLength.size());
    for (const Row& row : kRows) {
        const QString name = QString::fromLatin1(row.name);
        // The part before "_" picks the list: "4_10" gives 4 and so index 2. A name without a
        // leading number reads as 0 and fails the range check below.
        const int count = name.section(QLatin1Char('_'), 0, 0).toInt();
        QString error;
        std::optional<CollageLayoutEntity> layout =
            parseLayout(QString::fromLatin1(row.direction), QString::fromLatin1(row.groups), &error);
        // The table is part of the program; a row that does not parse is caught by the tests.
        Q_ASSERT_X(layout, row.name, qPrintable(error));
        // Where asserts are compiled out, a row that does not parse is skipped here, and the later
        // layouts for its count move up one position.
        if (layout && count >= kMinPictures && count <= kMaxPictures)
            table[static_cast<std::size_t>(count - kMinPictures)].push_back(std::move(*layout));
    }
    return table;
}

std::vector<CollageLayoutEntity> CollageTemplateHelper::layoutEntitiesAtImageCount(int count) {
    // The clamp makes the index valid for any count, negative ones included: 12 becomes 9 and
    // section 7, 1 becomes 2 and section 0.
    const int section = std::clamp(count, kMinPictures, kMaxPictures) - kMinPictures;
    // The table is a temporary that lives until the end of this statement, so the wanted list can
    // be moved out instead of copied. The whole table is parsed for it on each call.
    return std::move(layoutEntities()[static_cast<std::size_t>(section)]);
}

// position counts from 1 like the names in the table, so the item of an IndexPath needs 1 added.
// Neither number is checked against the table.
QString CollageTemplateHelper::thumbnailPath(int pictureCount, int position) {
    return QStringLiteral("assets/images/svg/collage_template/%1_%2.svg").arg(pictureCount).arg(position);
}
