#pragma once
// Wires a signal to a member coroutine that nobody awaits (a button to its controller's action).
#include "common/base/task_guard.h"

#include <type_traits>

// Starts `slot`'s task detached each time `signal` fires. `receiver` is the connection's context,
// so nothing starts once it is gone; the task itself guards what it touches after its waits.
template <typename Signal, typename Receiver, typename T>
QMetaObject::Connection connectDetached(const typename QtPrivate::FunctionPointer<Signal>::Object* sender,
                                        Signal signal, std::type_identity_t<Receiver>* receiver,
                                        QCoro::Task<T> (Receiver::*slot)(), QString what) {
    static_assert(std::is_base_of_v<QObject, Receiver>);
    const auto start = [receiver, slot, what = std::move(what)] { startDetached((receiver->*slot)(), what); };
    return QObject::connect(sender, signal, receiver, start);
}
