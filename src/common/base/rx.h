#pragma once
// A reactive value: observers connect to changed() and run when the value is set to something
// different (or always, with refresh()).
#include <QObject>
#include <functional>
#include <vector>

class RxNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed();
};

template <class T> class Rx {
public:
    Rx() = default;
    explicit Rx(T v)
        : m_value(std::move(v)) {}
    Rx(const Rx&) = delete;
    Rx& operator=(const Rx&) = delete;

    const T& value() const { return m_value; }
    const T& operator()() const { return m_value; }
    operator const T&() const { return m_value; }

    void set(T v) {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (m_value == v)
                return;
        }
        m_value = std::move(v);
        Q_EMIT m_notifier.changed();
    }
    Rx& operator=(T v) {
        set(std::move(v));
        return *this;
    }
    // Notifies observers after an in-place change.
    void refresh() { Q_EMIT m_notifier.changed(); }
    // Changes the value in place (a value no one else shares is not copied) and notifies.
    template <class F> void modify(F fn) {
        fn(m_value);
        Q_EMIT m_notifier.changed();
    }

    // Calls fn on every change while receiver lives.
    template <class F> QMetaObject::Connection listen(QObject* receiver, F fn) {
        return QObject::connect(&m_notifier, &RxNotifier::changed, receiver, std::move(fn));
    }
    RxNotifier* notifier() { return &m_notifier; }

private:
    T m_value{};
    RxNotifier m_notifier;
};
