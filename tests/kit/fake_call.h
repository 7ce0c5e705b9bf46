#pragma once
// testkit::FakeCall: one operation of a fake provider. It records each call's arguments, answers
// with a canned value (or a reply function, for answers that depend on the arguments), and holds
// its replies while its gate is closed. Without a value or a function it answers an empty value
// (nullopt, an empty list, false), as a failed request does.
#include "gate.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace testkit {

template <class Sig> class FakeCall;

template <class R, class... A> class FakeCall<R(A...)> {
public:
    using Reply = std::function<QCoro::Task<R>(A...)>;
    using Args = std::tuple<std::decay_t<A>...>;

    std::vector<Args> calls;
    Gate gate;

    // The answer from now on; a reply function set before goes.
    template <class V> void returns(V&& value) {
        static_assert(!std::is_void_v<R>);
        m_value = R(std::forward<V>(value));
        m_reply = {};
    }
    // Answers through fn (a coroutine of the same arguments).
    void replies(Reply fn) { m_reply = std::move(fn); }

    int count() const { return static_cast<int>(calls.size()); }
    const Args& last() const { return calls.back(); }

    QCoro::Task<R> operator()(A... a) {
        calls.emplace_back(a...);
        // what answers is taken before the wait: the fake may be gone when the gate lets it go
        Reply reply = m_reply;
        auto value = m_value;
        if (!gate.isOpen())
            co_await gate.pass();
        if (reply)
            co_return co_await reply(std::move(a)...);
        if constexpr (!std::is_void_v<R>)
            co_return value ? std::move(*value) : R{};
    }

private:
    struct None {};
    std::conditional_t<std::is_void_v<R>, std::optional<None>, std::optional<R>> m_value;
    Reply m_reply;
};

} // namespace testkit
