/*
 * Exercises the ways to run a coroutine from plain code: guardTask with a continuation tied to an
 * owner, startDetached with a label for errors, connectDetached from a signal to a member
 * coroutine, and CancellationToken for stopping early. Short timer coroutines play the work, so a
 * test has to let the event loop run before it looks at a result. Exceptions that leave a detached
 * task are seen through the escape sink, which is shared state that a test installs and clears
 * again.
 */
#include "common/base/connect_detached.h"
#include "common/base/task_guard.h"
#include "test_kit.h"

#include <QCoroTimer>
#include <QTimer>

namespace {
QCoro::Task<int> valueLater(int value, int ms) {
    // The timer lives in the coroutine frame, so it survives the suspension and ends with the
    // coroutine.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    co_return value;
}

QCoro::Task<void> throwLater() {
    co_await valueLater(0, 1);
    throw std::runtime_error("boom");
}

// A fake long job: ticks until the token is cancelled or it reaches `steps`.
QCoro::Task<int> longJob(CancellationToken token, int steps) {
    int done = 0;
    while (done < steps && !token.isCancelled()) {
        co_await valueLater(0, 2);
        ++done;
    }
    co_return done;
}
} // namespace

class Pinger : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void pinged(bool checked);
};

class Worker : public QObject {
    Q_OBJECT
public:
    int started = 0;
    QCoro::Task<void> work() {
        ++started;
        co_await valueLater(0, 1);
        throw std::runtime_error("boom");
    }
};

class TaskGuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guardedContinuationRunsWhileOwnerLives() {
        QObject owner;
        int got = 0;
        guardTask(&owner, valueLater(7, 1), [&](int v) { got = v; });
        QTRY_COMPARE(got, 7);
    }

    void guardedContinuationIsDroppedWhenOwnerIsGone() {
        auto* owner = new QObject;
        bool called = false;
        // The value is due after 20 ms, well inside the 60 ms wait, so a continuation that was not
        // dropped would show.
        guardTask(owner, valueLater(7, 20), [&](int) { called = true; });
        delete owner;
        QTest::qWait(60);
        QVERIFY(!called);
    }

    void detachedTaskThatThrowsIsLogged() {
        QStringList logged;
        TaskGuard::setEscapeSink(
            [&](const QString& what, const QString& msg) { logged << what + ":" + msg; });
        startDetached(throwLater(), QStringLiteral("unit"));
        QTRY_COMPARE(logged, QStringList{QStringLiteral("unit:boom")});
        // The sink refers to the local list, so it must be cleared before that list goes out of
        // scope.
        TaskGuard::setEscapeSink(nullptr);
    }

    void connectedTaskStartsPerSignalWhileReceiverLives() {
        QStringList logged;
        TaskGuard::setEscapeSink(
            [&](const QString& what, const QString& msg) { logged << what + ":" + msg; });
        Pinger pinger;
        auto* worker = new Worker;
        const QPointer<Worker> guard(worker);
        connectDetached(&pinger, &Pinger::pinged, guard, &Worker::work, QStringLiteral("ping"));
        emit pinger.pinged(true);
        emit pinger.pinged(false);
        // Both runs are counted without an event loop turn: work() runs inside the emit up to its
        // first co_await.
        QCOMPARE(worker->started, 2);
        QTRY_COMPARE(logged, (QStringList{QStringLiteral("ping:boom"), QStringLiteral("ping:boom")}));
        delete worker;
        emit pinger.pinged(true); // the receiver was the context: nothing starts
        QTest::qWait(10);
        QCOMPARE(logged.size(), 2);
        TaskGuard::setEscapeSink(nullptr);
    }

    void cancelledTokenStopsLongTask() {
        CancellationToken token;
        // -1 means not finished, since a job cancelled at once would report 0 steps.
        int steps = -1;
        guardTask(this, longJob(token, 1000), [&](int n) { steps = n; });
        bool callbackRan = false;
        token.onCancel([&] { callbackRan = true; });
        QTest::qWait(20);
        token.cancel();
        QVERIFY(callbackRan);
        QTRY_VERIFY(steps >= 0);
        // A full run of 1000 steps of 2 ms takes about 2 s, while the cancel comes after about 20
        // ms.
        QVERIFY(steps < 1000);
        // Copies share the state; a late onCancel runs at once.
        CancellationToken copy = token;
        bool late = false;
        copy.onCancel([&] { late = true; });
        QVERIFY(copy.isCancelled() && late);
    }
};

MIVORA_TEST(TaskGuardTest)
#include "tst_task_guard.moc"
