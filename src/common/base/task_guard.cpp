/*
 * Runs coroutines nobody awaits and lets work be cancelled from outside. startDetached wraps the
 * task in a coroutine whose catch clauses end in logEscaped, which passes the text to the
 * installed sink or else to qWarning. Copies of a token share one State, whose mutex orders
 * cancel() against onCancel().
 */
#include "common/base/task_guard.h"

#include <QDebug>

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

namespace {
TaskGuard::EscapeSink& sink() {
    static TaskGuard::EscapeSink s;
    return s;
}
} // namespace

namespace TaskGuard {

void logEscaped(const QString& what, const QString& message) {
    if (sink()) {
        sink()(what, message);
        return;
    }
    qWarning().noquote() << "task" << what << "ended with an exception:" << message;
}

void setEscapeSink(EscapeSink s) {
    sink() = std::move(s);
}

} // namespace TaskGuard

void startDetached(QCoro::Task<void>&& task, const QString& what) {
    // The wrapper is not awaited: QCoro lets a started coroutine finish and free itself.
    [](QCoro::Task<void> t, QString name) -> QCoro::Task<void> {
        try {
            // Both parameters are held by value in the coroutine frame, so they outlive the return
            // of startDetached.
            co_await std::move(t);
        } catch (const std::exception& e) {
            TaskGuard::logEscaped(name, QString::fromUtf8(e.what()));
        } catch (...) {
            TaskGuard::logEscaped(name, QStringLiteral("unknown exception"));
        }
    }(std::move(task), what);
}

struct CancellationToken::State {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::vector<std::function<void()>> callbacks;
};

CancellationToken::CancellationToken()
    : m_state(std::make_shared<State>()) {}

bool CancellationToken::isCancelled() const {
    return m_state->cancelled.load();
}

void CancellationToken::cancel() const {
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(m_state->mutex);
        // A second cancel() returns here, so the callbacks run once.
        if (m_state->cancelled.exchange(true))
            return;
        callbacks.swap(m_state->callbacks);
    }
    // Run after the lock is released, so a callback may use the same token without deadlocking.
    for (auto& fn : callbacks)
        fn();
}

void CancellationToken::onCancel(std::function<void()> fn) const {
    {
        std::lock_guard lock(m_state->mutex);
        // Checked under the lock, so fn is either stored before cancel() swaps the list out or run
        // below, not stored too late and lost.
        if (!m_state->cancelled.load()) {
            m_state->callbacks.push_back(std::move(fn));
            return;
        }
    }
    fn();
}
