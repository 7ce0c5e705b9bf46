/*
 * Lets a row be dragged within the list and reports the move without changing any item. startDrag
 * remembers the row and runs the drag; dropEvent turns the pointer position into a gap and passes
 * both to onDrop. The remembered row, -1 when no drag is pending, links the two steps.
 */
#include "page/module/space/space_group/space_group_reorder_list.h"

#include "res/screen_util.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

SpaceGroupReorderList::SpaceGroupReorderList(QWidget* parent, bool pressStartsDrag)
    : QListWidget(parent)
    , m_pressStartsDrag(pressStartsDrag) {
    setObjectName(QStringLiteral("groupList"));
    setFrameShape(QFrame::NoFrame);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(Wi(4));
    if (pressStartsDrag)
        viewport()->setCursor(Qt::ClosedHandCursor);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListWidget{background:transparent;}"
                                 "QListWidget::item:selected{background:transparent;}"));
}

// The y is in viewport coordinates, like the item rectangles. With row centres at 22 and 70, y 10
// gives gap 0, y 30 gives 1 and y 80 gives 2; a y exactly on a centre counts as below that row. An
// empty list gives 0.
int SpaceGroupReorderList::gapAt(int y) const {
    for (int i = 0; i < count(); ++i) {
        const QRect r = visualItemRect(item(i));
        if (y < r.center().y())
            return i;
    }
    return count();
}

void SpaceGroupReorderList::mousePressEvent(QMouseEvent* e) {
    // The base class goes first because it makes the pressed row current, and startDrag takes the
    // current row.
    QListWidget::mousePressEvent(e);
    if (m_pressStartsDrag && e->button() == Qt::LeftButton && itemAt(e->position().toPoint()))
        startDrag(Qt::MoveAction);
}

void SpaceGroupReorderList::startDrag(Qt::DropActions) {
    QListWidgetItem* it = currentItem();
    if (!it)
        return;
    m_from = row(it);
    QWidget* w = itemWidget(it);
    QPixmap shot = w ? w->grab() : QPixmap();
    QPixmap faded(shot.size());
    // The grabbed size is in device pixels, so the copy needs the same ratio: at ratio 2, an 88
    // pixel high image stands for 44 logical pixels.
    faded.setDevicePixelRatio(shot.devicePixelRatio());
    faded.fill(Qt::transparent);
    if (!shot.isNull()) {
        QPainter p(&faded);
        p.setOpacity(0.5);
        p.drawPixmap(0, 0, shot);
    }
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-mivora-group-row"), QByteArray::number(m_from));
    drag->setMimeData(mime);
    if (!faded.isNull()) {
        drag->setPixmap(faded);
        // the row stays under the pointer where it was grabbed
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - visualItemRect(it).topLeft());
    }
    drag->exec(Qt::MoveAction);
}

void SpaceGroupReorderList::dragEnterEvent(QDragEnterEvent* e) {
    if (e->source() == this)
        e->acceptProposedAction();
    else
        e->ignore();
}

void SpaceGroupReorderList::dragMoveEvent(QDragMoveEvent* e) {
    if (e->source() == this)
        e->acceptProposedAction();
    else
        e->ignore();
}

void SpaceGroupReorderList::dropEvent(QDropEvent* e) {
    if (e->source() != this || m_from < 0) {
        e->ignore();
        return;
    }
    const int from = m_from;
    const int gap = gapAt(e->position().toPoint().y());
    // Cleared before the callback, so a further drop without a new startDrag is refused. Moving
    // row 0 below row 1 reports from 0 and gap 2.
    m_from = -1;
    e->setDropAction(Qt::IgnoreAction); // the controller reorders, the page redraws
    e->accept();
    if (onDrop)
        onDrop(from, gap);
}
