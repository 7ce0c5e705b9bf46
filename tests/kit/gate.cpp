#include "gate.h"

#include "common/base/signal_wait.h"

#include <QObject>
#include <QTest>

namespace testkit {

// Each waiting reply holds a ticket, a child of the gate's object; deleting the ticket lets the
// reply go, and the gate's object takes every ticket with it when the last copy of the gate goes.
struct Gate::State {
    bool open = true;
    std::unique_ptr<QObject> tickets = std::make_unique<QObject>();
};

Gate::Gate(bool open)
    : m_state(std::make_shared<State>()) {
    m_state->open = open;
}

QCoro::Task<void> Gate::pass() const {
    if (m_state->open)
        co_return;
    // only a weak hold on the gate: a reply left waiting must not keep it alive
    QPointer<QObject> ticket = new QObject(m_state->tickets.get());
    co_await waitSignal(ticket, &QObject::destroyed);
}

void Gate::open() {
    m_state->open = true;
    const QObjectList waiting = m_state->tickets->children();
    for (QObject* t : waiting)
        delete t;
}

void Gate::close() {
    m_state->open = false;
}

bool Gate::releaseOne() {
    const QObjectList waiting = m_state->tickets->children();
    if (waiting.isEmpty())
        return false;
    delete waiting.first();
    return true;
}

bool Gate::isOpen() const {
    return m_state->open;
}

int Gate::held() const {
    return static_cast<int>(m_state->tickets->children().size());
}

bool Gate::waitHeld(int n, int timeoutMs) const {
    return QTest::qWaitFor([this, n] { return held() >= n; }, timeoutMs);
}

} // namespace testkit
