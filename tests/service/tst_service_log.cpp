// The service's log when nobody reads its output: every answer logs a line from its worker, so a
// log that waited for its reader would stop the service.
#include "service/service_log.h"
#include "test_kit.h"

#include <QRegularExpression>

#include <cstdio>
#include <fcntl.h>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>

class ServiceLogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unreadOutputCostsLinesNotCallers() {
        int fds[2];
        QCOMPARE(::pipe2(fds, O_CLOEXEC), 0);
        std::fflush(stdout);
        const int savedStdout = ::dup(STDOUT_FILENO);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[1]);

        // Far more than the pipe and whatever the log keeps waiting for its reader.
        constexpr int kLines = 20000;
        const std::string text(1000, 'x');
        auto log = std::make_unique<mivora::service::ServiceLog>();
        auto logging = std::async(std::launch::async, [&] {
            for (int i = 0; i < kLines; ++i)
                log->line(std::to_string(i) + " " + text);
        });
        const bool finishedUnread = logging.wait_for(std::chrono::seconds(60)) == std::future_status::ready;

        // From here on the output is read, so everything finishes (the callers too, had they waited).
        std::string out;
        std::thread reader([&] {
            char buffer[1 << 16];
            ssize_t n = 0;
            while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
                out.append(buffer, size_t(n));
        });
        logging.wait();
        log.reset();
        ::dup2(savedStdout, STDOUT_FILENO); // the pipe's last writer goes: the reader sees its end
        ::close(savedStdout);
        reader.join();
        ::close(fds[0]);

        QVERIFY2(finishedUnread, "logging waited for a reader that never came");
        // The lines kept are the first ones, whole and in order; one line counts the rest.
        static const QRegularExpression kept(R"(^\S+ \S+ (\d+) (x+)$)");
        static const QRegularExpression leftOut(R"(^\S+ \S+ \[注意\] 日志输出未被读取，略去 (\d+) 行$)");
        int next = 0, dropped = 0, notices = 0;
        for (const QString& line : QString::fromStdString(out).split('\n', Qt::SkipEmptyParts)) {
            if (const auto k = kept.match(line); k.hasMatch()) {
                QCOMPARE(k.captured(1).toInt(), next);
                QCOMPARE(k.captured(2).size(), qsizetype(text.size()));
                QCOMPARE(notices, 0); // nothing kept after the lines left out
                ++next;
            } else if (const auto d = leftOut.match(line); d.hasMatch()) {
                dropped += d.captured(1).toInt();
                ++notices;
            } else {
                QFAIL(qPrintable("unexpected line: " + line.left(80)));
            }
        }
        QVERIFY(next > 0);
        QCOMPARE(notices, 1);
        QCOMPARE(next + dropped, kLines);
    }
};

MIVORA_TEST(ServiceLogTest)
#include "tst_service_log.moc"
