/*
 * Checks how a coroutine waiting in waitSignal is resumed when the sender emits, is deleted, stays
 * silent or is null. Each data row names one action. The test starts the wait through guardTask,
 * performs the action at once, then lets the event loop run and compares both the outcome and how
 * many times the continuation ran.
 */
#include "common/base/signal_wait.h"
#include "common/base/task_guard.h"
#include "test_kit.h"

#include <QTimer>

namespace {
class Sender : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done(int value);
};
} // namespace

class SignalWaitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The wait ends once, however the sender ends it, even when the sender is deleted inside or
    // right after its emit (where qCoro's resumption, queued on the sender, would be dropped).
    void resumesOnceWhateverComesFirst_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("expected");
        QTest::newRow("signal") << "emit" << int(SignalWait::signalled);
        QTest::newRow("signal, then deleted at once") << "emit+delete" << int(SignalWait::signalled);
        QTest::newRow("deleted") << "delete" << int(SignalWait::senderGone);
        QTest::newRow("awaiting destroyed") << "destroyed" << int(SignalWait::signalled);
        QTest::newRow("time-out") << "nothing" << int(SignalWait::timedOut);
        QTest::newRow("no sender") << "null" << int(SignalWait::senderGone);
    }
    void resumesOnceWhateverComesFirst() {
        QFETCH(QString, what);
        QFETCH(int, expected);
        // The QPointer turns null once the sender is deleted, so the later emit and delete need
        // not know which row deleted it.
        QPointer<Sender> sender = what == "null" ? nullptr : new Sender;
        int resumed = 0;
        std::optional<SignalWait> got;
        auto wait = [](QPointer<Sender> s, bool destroyed) -> QCoro::Task<SignalWait> {
            if (destroyed)
                co_return co_await waitSignal(s, &QObject::destroyed);
            co_return co_await waitSignal(s, &Sender::done, std::chrono::milliseconds(50));
        };
        guardTask(this, wait(sender, what == "destroyed"), [&](SignalWait w) {
            ++resumed;
            got = w;
        });
        // "emit+delete" matches this condition and the next one, so that row deletes the sender
        // before the event loop has run again.
        if (what.startsWith("emit"))
            Q_EMIT sender->done(1);
        if (what.endsWith("delete") || what == "destroyed")
            delete sender.data();
        QTRY_VERIFY(got.has_value());
        QCOMPARE(int(*got), expected);
        // 80 ms reaches past the 50 ms limit given above.
        QTest::qWait(80); // a late time-out or a second signal resumes nothing
        if (sender)
            Q_EMIT sender->done(2);
        QCoreApplication::processEvents();
        QCOMPARE(resumed, 1);
        delete sender.data();
    }
};
MIVORA_TEST(SignalWaitTest)
#include "tst_signal_wait.moc"
