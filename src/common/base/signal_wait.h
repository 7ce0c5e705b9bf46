#pragma once
// Waiting for one signal of an object that may go while it is awaited.
//
// qCoro(sender, &S::signal) resumes through a queued call whose context is the sender itself: when
// the sender is deleted before that call runs (or emits from its destructor, as QObject::destroyed
// does), the call is dropped with it, the coroutine never resumes and its frame leaks.
// waitSignal() keeps the resumption on a context of its own, so it resumes once, from the event
// loop, when the signal comes, when the sender goes, or when the time-out ends.
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

enum class SignalWait { signalled, senderGone, timedOut };

class SignalWaiter {
public:
    SignalWaiter();
    ~SignalWaiter();
    SignalWaiter(const SignalWaiter&) = delete;
    SignalWaiter& operator=(const SignalWaiter&) = delete;

    template <typename T, typename Signal>
    void watch(T* sender, Signal signal, std::chrono::milliseconds timeout) {
        if (!sender) {
            m_result = SignalWait::senderGone;
            return;
        }
        QObject::connect(sender, signal, m_context, [this] { finish(SignalWait::signalled); });
        QObject::connect(sender, &QObject::destroyed, m_context, [this] { finish(SignalWait::senderGone); });
        if (timeout.count() >= 0)
            startTimer(timeout);
    }

    // What co_await takes: a handle on this waiter, which stays where the connections point.
    struct Awaiter {
        SignalWaiter* waiter;
        bool await_ready() const noexcept { return waiter->m_result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { waiter->m_handle = handle; }
        SignalWait await_resume() const noexcept { return waiter->m_result.value_or(SignalWait::senderGone); }
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    void startTimer(std::chrono::milliseconds timeout);
    void finish(SignalWait why);

    QObject* m_context; // owned; deleted late when the coroutine ends inside its own queued call
    std::optional<SignalWait> m_result;
    std::coroutine_handle<> m_handle;
    bool m_resuming = false;
};

// Resumes when `signal` of `sender` comes, when the sender goes or after `timeout` (none when
// negative); says which came first. A null sender answers senderGone at once.
template <typename T, typename Signal>
QCoro::Task<SignalWait> waitSignal(QPointer<T> sender, Signal signal,
                                   std::chrono::milliseconds timeout = std::chrono::milliseconds(-1)) {
    SignalWaiter waiter;
    waiter.watch(sender.data(), signal, timeout);
    co_return co_await waiter.wait();
}
