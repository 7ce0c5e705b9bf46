#pragma once
// Times one synthetic mouse move at a time, the repaint it causes included.
#include "../common/frame_stats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>
#include <vector>

namespace dragbench {

inline void send(QWidget* target, QEvent::Type type, QPointF pos) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Counts the paint events a widget receives, to show that every move was drawn.
struct PaintCounter : QObject {
    int count = 0;
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// 300 moves along a zigzag from start (sign -1 walks the same path back); returns each move's
// time in ms and leaves the pointer's last place in end.
inline std::vector<double> dragTimes(QWidget* target, QPointF start, int moves = 300, double sign = 1,
                                     QPointF* end = nullptr) {
    std::vector<double> times;
    send(target, QEvent::MouseButtonPress, start);
    settle();
    QPointF pos = start;
    QElapsedTimer t;
    for (int k = 0; k < moves; ++k) {
        pos += sign * QPointF((k / 50) % 2 ? -1 : 3, (k / 30) % 2 ? -1 : 2);
        t.start();
        send(target, QEvent::MouseMove, pos);
        settle();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    send(target, QEvent::MouseButtonRelease, pos);
    settle();
    if (end)
        *end = pos;
    return times;
}

using benchkit::median;
using benchkit::p95;

// Rounds of dragTimes, there and back over the same path, a pause between them so no press
// counts as a double tap; the median of the rounds' p95s, so that one round disturbed by other
// work on the machine does not decide the figure.
inline double roundsP95(QWidget* target, QPointF start, int rounds = 9) {
    std::vector<double> figures;
    QPointF pos = start;
    for (int r = 0; r < rounds; ++r) {
        figures.push_back(p95(dragTimes(target, pos, 300, r % 2 ? -1 : 1, &pos)));
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return median(figures);
}

// Element n of a canvas: a 40 x 40 box at a fixed pseudo-random place on a 1000 x 1000 card.
inline QPointF place(int n) {
    const unsigned h = unsigned(n) * 2654435761u;
    return {double(h % 940), double((h / 940) % 940)};
}

} // namespace dragbench
