// The peer: a QGraphicsScene of plain movable rectangle items in a QGraphicsView, as Qt's
// Graphics View documentation sets one up; one item dragged with the mouse.
#include "drag_timing.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    for (int count : {100, 300, 1000}) {
        QGraphicsScene scene(0, 0, 1000, 1000);
        QGraphicsRectItem* dragged = nullptr;
        for (int n = 0; n < count; ++n) {
            const QPointF at = dragbench::place(n);
            auto* item = scene.addRect(0, 0, 40, 40, QPen(Qt::darkGray), QBrush(QColor(0x88, 0xC0, 0xD0)));
            item->setPos(at);
            item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
            dragged = item;
        }
        QGraphicsView view(&scene);
        view.setRenderHint(QPainter::Antialiasing);
        view.resize(1004, 1004);
        view.setSceneRect(0, 0, 1000, 1000);
        view.show();
        dragbench::settle();
        const QPointF start = view.mapFromScene(dragged->pos() + QPointF(20, 20));
        dragbench::PaintCounter paints(view.viewport());
        const QPointF before = dragged->pos();
        const double figure = dragbench::roundsP95(view.viewport(), start);
        std::fprintf(stderr, "peer moved by (%.0f, %.0f), %d paints\n", dragged->pos().x() - before.x(),
                     dragged->pos().y() - before.y(), paints.count);
        std::printf("peer %d %.3f\n", count, figure);
    }
    return 0;
}
