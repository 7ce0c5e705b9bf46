#pragma once
// The reorderable group list of group management: the dragged row shows at half opacity, and a
// drop reports the old row and the gap it landed in (counted with the row still in place); the
// list itself moves nothing, the controller does. On the desktop a press starts the drag at once;
// on the phone a drag starts once the pointer moves, so a tap stays a tap.
#include <QListWidget>
#include <functional>

class SpaceGroupReorderList : public QListWidget {
    Q_OBJECT
public:
    SpaceGroupReorderList(QWidget* parent, bool pressStartsDrag);

    std::function<void(int from, int gap)> onDrop;

    // The gap a drop at y falls into, 0..count().
    int gapAt(int y) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void startDrag(Qt::DropActions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool m_pressStartsDrag;
    int m_from = -1;
};
