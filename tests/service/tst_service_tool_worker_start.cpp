// The tool worker started ahead of the first job, with a stand-in worker script: the first job finds
// it running and starts no second one; closing the service does not wait for a start that hangs.
#include "test_kit.h"

#include "service/tool_worker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using mivora::service::ToolWorker;

namespace {
// Says it is ready after a moment (READY_MS, never when negative) and answers every job with its pid.
const char* kScript = R"(import readline from 'node:readline';
const readyMs = READY_MS;
if (readyMs >= 0) setTimeout(() => process.stdout.write(JSON.stringify({ ready: true }) + '\n'), readyMs);
const rl = readline.createInterface({ input: process.stdin });
for await (const line of rl) {
  const job = JSON.parse(line);
  process.stdout.write(JSON.stringify({ id: job.id, ok: true, pid: process.pid }) + '\n');
}
)";
} // namespace

class ServiceToolWorkerStartTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_node;
    QStringList m_log;

    // A worker running the stand-in script that gets ready after readyMs.
    ToolWorker::Settings settings(int readyMs) {
        const QString name = QStringLiteral("worker%1.mjs")
                                 .arg(readyMs < 0 ? QStringLiteral("-never") : QString::number(readyMs));
        QFile script(m_dir.filePath(name));
        if (script.open(QIODevice::WriteOnly))
            script.write(QByteArray(kScript).replace("READY_MS", QByteArray::number(readyMs)));
        ToolWorker::Settings s;
        s.node = m_node.toStdString();
        s.script = script.fileName().toStdString();
        s.root = m_dir.path().toStdString();
        s.logPath = m_dir.filePath(QStringLiteral("worker.log")).toStdString();
        s.startSeconds = 600;
        s.log = [this](const std::string& line) { m_log << QString::fromStdString(line); };
        return s;
    }

private Q_SLOTS:
    void initTestCase() {
        m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (m_node.isEmpty())
            QSKIP("node is not installed");
    }
    void init() { m_log.clear(); }

    void theFirstJobFindsTheWorkerStartedAhead() {
        ToolWorker worker(settings(300));
        worker.startAhead();
        QTRY_VERIFY_WITH_TIMEOUT(worker.pid() != 0, 20000);
        const int started = worker.pid();
        const auto answer = worker.run(testkit::Json{{"op", "ping"}});
        QCOMPARE(answer.value("pid", 0), started);
        QCOMPARE(m_log.filter(QStringLiteral("工具进程已启动")).size(), 1);
    }

    // The service closes while the worker is still loading: the start ends at once, quietly.
    void closingDoesNotWaitForAStartInProgress() {
        QElapsedTimer clock;
        {
            ToolWorker worker(settings(-1));
            worker.startAhead();
            QTRY_VERIFY_WITH_TIMEOUT(worker.pid() != 0, 20000); // spawned, not ready
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_log, QStringList());
    }
};

MIVORA_TEST(ServiceToolWorkerStartTest)
#include "tst_service_tool_worker_start.moc"
