/*
 * Wraps layout items into rows that run left to right. place() walks the items both to measure and
 * to move them: heightForWidth() runs it without applying, setGeometry() runs it again and
 * applies, so the height reported and the rows produced follow one rule. The layout owns the items
 * in m_items until takeAt() hands one back.
 */
#include "widget/ui_flow_layout.h"

#include <QWidget>

UiFlowLayout::UiFlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

UiFlowLayout::~UiFlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void UiFlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

int UiFlowLayout::count() const {
    return int(m_items.size());
}

QLayoutItem* UiFlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// Ownership passes to the caller. The null returned for an empty list is what ends the
// destructor's loop.
QLayoutItem* UiFlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations UiFlowLayout::expandingDirections() const {
    return {};
}

bool UiFlowLayout::hasHeightForWidth() const {
    return true;
}

int UiFlowLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QSize UiFlowLayout::minimumSize() const {
    // as narrow as the widest item; the height comes from heightForWidth
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize UiFlowLayout::sizeHint() const {
    // everything on one row
    int w = 0;
    int h = 0;
    for (QLayoutItem* item : m_items) {
        // A spacer also reports itself empty, so the second test keeps it while hidden widgets
        // drop out with their spacing.
        if (item->isEmpty() && !item->spacerItem())
            continue;
        w += (w > 0 ? m_hSpacing : 0) + item->sizeHint().width();
        h = qMax(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void UiFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

// With a width of 100, spacing 10 and items 40, 40 and 30 wide, x goes 0, 50, 100; the third would
// end at 130, so it starts a new row.
int UiFlowLayout::place(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // items of one row share its centre line, so an icon sits level with the text beside it
    QList<QPair<QLayoutItem*, QRect>> row;
    // Centring has to wait until the row is complete, because rowHeight can still grow: an item 20
    // high in a row of 30 moves down 5.
    const auto flush = [&] {
        if (apply)
            for (const auto& [item, r] : row)
                item->setGeometry(r.translated(0, (rowHeight - r.height()) / 2));
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty() && !item->spacerItem())
            continue; // a hidden widget
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // The first item of a row never wraps, otherwise a wide one would leave an empty row above
        // it.
        if (x > area.x() && x + hint.width() > area.x() + area.width()) {
            flush();
            x = area.x();
            y += rowHeight + m_vSpacing;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + m_hSpacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    flush();
    // The top margin is already in y; subtracting rect.y() turns a position into a height.
    return y + rowHeight - rect.y() + m.bottom();
}
