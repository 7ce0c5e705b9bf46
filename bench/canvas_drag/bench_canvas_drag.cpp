// Ours: the editor canvas with a card of plain shape elements; the top one selected and dragged.
#include "drag_card.h"

#include "common/base/allocator_tuning.h"

#include <QStandardPaths>
#include <QTimer>

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    for (int count : {100, 300, 1000}) {
        dragbench::ShapeCanvas card(count);
        dragbench::PaintCounter paints(&card.canvas);
        const QPointF before(card.top().x, card.top().y);
        const double figure = dragbench::roundsP95(&card.canvas, card.grip());
        const Widgets& moved = card.top();
        std::fprintf(stderr, "ours moved by (%.0f, %.0f), %d paints\n", moved.x - before.x(),
                     moved.y - before.y(), paints.count);
        std::printf("ours %d %.3f\n", count, figure);
    }
    return 0;
}
