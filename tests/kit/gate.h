#pragma once
// testkit::Gate: holds replies until a test lets them go. A fake (or a wrapper around a real
// call) awaits pass() before it answers; the test sees how many wait, then opens the gate or
// lets them through one at a time. Copies share one gate. When the last copy goes, whatever
// still waits goes on, so nothing is left hanging after its test (pass() keeps no copy; a caller
// that keeps one in its own frame keeps the gate).
#include <QCoroTask>
#include <QPointer>

#include <memory>

class QObject;

namespace testkit {

class Gate {
public:
    explicit Gate(bool open = true);

    // Resumes at once while the gate is open; otherwise once it is opened, this reply is let
    // through, or the gate goes. Always from the event loop, never inside open().
    QCoro::Task<void> pass() const;

    void open();
    void close();
    // Lets the reply that waits longest through; the gate stays closed. False when none waits.
    bool releaseOne();

    bool isOpen() const;
    int held() const;
    // Runs the event loop until at least n replies wait; false when they did not come in time.
    bool waitHeld(int n = 1, int timeoutMs = 30000) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace testkit
