#pragma once
// testkit::waitFor: runs a task to its end in a nested event loop, for tests.
// Unlike QCoro::waitFor it ends the loop when the task throws and rethrows the exception, and it
// gives up after a timeout by throwing testkit::WaitTimedOut, so a broken test fails instead of
// sitting until CTest kills the executable. An escaping exception fails the test function; the
// test main reports it and goes on with the next class.
#include <QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace testkit {

// Long enough for the slowest landed test step (the media tool on a loaded machine), far below
// CTest's limit.
inline constexpr std::chrono::milliseconds kWaitTimeout{120000};

struct WaitTimedOut : std::runtime_error {
    explicit WaitTimedOut(std::chrono::milliseconds after)
        : std::runtime_error("testkit::waitFor: the task was still running after " +
                             std::to_string(after.count()) + " ms") {}
};

namespace detail {
template <typename T> struct WaitState {
    QPointer<QEventLoop> loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

// Owns the task and the shared state, so a task that ends after a time-out writes into state
// that still exists and quits no loop.
template <typename T> QCoro::Task<void> drive(std::shared_ptr<WaitState<T>> state, QCoro::Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}
} // namespace detail

template <typename T> T waitFor(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = kWaitTimeout) {
    auto state = std::make_shared<detail::WaitState<T>>();
    QEventLoop loop;
    state->loop = &loop;
    detail::drive<T>(state, std::move(task));
    if (!state->done) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(timeout);
        loop.exec();
    }
    state->loop = nullptr;
    if (!state->done)
        throw WaitTimedOut(timeout);
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// A task held in a variable is consumed.
template <typename T> T waitFor(QCoro::Task<T>& task, std::chrono::milliseconds timeout = kWaitTimeout) {
    return waitFor(std::move(task), timeout);
}

} // namespace testkit
