#include "common/base/signal_wait.h"

#include <QMetaObject>
#include <QTimer>

SignalWaiter::SignalWaiter()
    : m_context(new QObject) {}

SignalWaiter::~SignalWaiter() {
    // the sender's connections end here; a resumption still queued is dropped with the context
    // (the frame it would resume is going), unless it is the call running now
    QObject::disconnect(m_context, nullptr, nullptr, nullptr);
    if (m_resuming)
        m_context->deleteLater();
    else
        delete m_context;
}

void SignalWaiter::startTimer(std::chrono::milliseconds timeout) {
    QTimer::singleShot(timeout, m_context, [this] { finish(SignalWait::timedOut); });
}

void SignalWaiter::finish(SignalWait why) {
    if (m_result)
        return;
    m_result = why;
    // the sender may be inside its destructor or its emit: resume from the event loop
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (!m_handle)
                return;
            m_resuming = true;
            const std::coroutine_handle<> h = std::exchange(m_handle, {});
            h.resume(); // may end the coroutine and delete this waiter
        },
        Qt::QueuedConnection);
}
