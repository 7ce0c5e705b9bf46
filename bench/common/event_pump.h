#pragma once
// Waiting in the benchmarks without fixed sleeps.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace benchkit {

// Runs the event loop until pred holds, waking on every event (no fixed sleeps between checks);
// with flushDeletes, deleteLater() takes effect at every turn too. False once timeoutMs passed.
inline bool pumpUntil(const std::function<bool()>& pred, int timeoutMs, bool flushDeletes = true) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (flushDeletes)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace benchkit
