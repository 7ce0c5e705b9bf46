#pragma once
// Starting coroutine tasks safely:
//  - guardTask ties a task to a QObject: the continuation runs only while the object is alive.
//  - startDetached runs a task nobody awaits; an exception it throws is logged, not lost.
//  - CancellationToken lets long work (downloads, uploads, the media tool) be stopped from outside.
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace TaskGuard {

// Logs an exception that escaped a detached task. Exposed so tests can install a sink.
void logEscaped(const QString& what, const QString& message);
using EscapeSink = std::function<void(const QString& what, const QString& message)>;
// Replaces where escaped exceptions go (nullptr restores the default qWarning line).
void setEscapeSink(EscapeSink sink);

} // namespace TaskGuard

// Runs `task` to its end whether or not anyone holds it; an escaping exception is logged with `what`.
void startDetached(QCoro::Task<void>&& task, const QString& what);

template <typename T> void startDetached(QCoro::Task<T>&& task, const QString& what) {
    startDetached([](QCoro::Task<T> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task)),
                  what);
}

// Calls `callback` with the task's result only if `owner` still exists when the task ends.
// Exceptions are logged like those of a detached task.
template <typename T, typename Owner, typename Callback>
void guardTask(Owner* owner, QCoro::Task<T>&& task, Callback callback, const QString& what = {}) {
    static_assert(std::is_base_of_v<QObject, Owner>);
    startDetached(
        [](QPointer<Owner> guard, QCoro::Task<T> t, Callback cb) -> QCoro::Task<void> {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                if (guard)
                    cb();
            } else {
                auto value = co_await std::move(t);
                if (guard)
                    cb(std::move(value));
            }
        }(QPointer<Owner>(owner), std::move(task), std::move(callback)),
        what.isEmpty() ? QString::fromLatin1(owner ? owner->metaObject()->className() : "task") : what);
}

// Shared by the one who may cancel and the work that checks. Copies share one state.
class CancellationToken {
public:
    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    // Runs `fn` once when cancelled (at once if already cancelled). Called on the cancelling thread.
    void onCancel(std::function<void()> fn) const;

private:
    struct State; // in the .cpp: its lock and atomic stay out of the many files that name a token
    std::shared_ptr<State> m_state;
};
