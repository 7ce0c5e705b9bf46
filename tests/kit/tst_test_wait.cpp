#include "test_kit.h"
#include "test_wait.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QElapsedTimer>

#include <stdexcept>

namespace {
QCoro::Task<int> answerLater(int ms) {
    QTimer t;
    t.start(ms);
    co_await t;
    co_return 42;
}

QCoro::Task<void> throwLater(int ms) {
    QTimer t;
    t.start(ms);
    co_await t;
    throw std::runtime_error("upload refused");
}

QCoro::Task<void> never() {
    QTimer t; // never started: the task waits for ever
    co_await qCoro(&t, &QTimer::timeout);
}
} // namespace

class TstTestWait : public QObject {
    Q_OBJECT
private slots:
    void returnsTheValue() {
        QCOMPARE(testkit::waitFor(answerLater(0)), 42);
        QCOMPARE(testkit::waitFor(answerLater(20)), 42);
        QCoro::Task<int> held = answerLater(5);
        QCOMPARE(testkit::waitFor(held), 42);
    }

    // Before, the nested loop never ended and the executable sat until CTest's 600 s limit.
    void aThrowingTaskFailsWithinASecond() {
        QElapsedTimer clock;
        clock.start();
        bool thrown = false;
        try {
            testkit::waitFor(throwLater(10));
        } catch (const std::runtime_error& e) {
            thrown = true;
            QCOMPARE(QString::fromUtf8(e.what()), QString("upload refused"));
        }
        QVERIFY(thrown);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void aTaskThatNeverEndsTimesOut() {
        QVERIFY_THROWS_EXCEPTION(testkit::WaitTimedOut,
                                 testkit::waitFor(never(), std::chrono::milliseconds(50)));
        // the abandoned task keeps its state; a later loop turn touches nothing that is gone
        QTest::qWait(20);
    }
};
MIVORA_TEST(TstTestWait)
#include "tst_test_wait.moc"
