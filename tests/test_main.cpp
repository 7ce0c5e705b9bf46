#include "test_kit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <exception>
#include <memory>

namespace testkit {
std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}
QString outputDir() {
    QString dir = QDir::currentPath() + "/test-output";
    QDir().mkpath(dir);
    return dir;
}
} // namespace testkit

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // One name per test executable: CTest runs them side by side, and a shared cache or data folder
    // would let one executable's clearing delete another's fixtures.
    app.setApplicationName("mivora-tests-" + QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName());
    app.setOrganizationName("mivora-tests");

    // "-class Name" runs one class only; every other argument goes to Qt Test.
    QString only;
    QStringList args;
    const QStringList in = app.arguments();
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == "-class" && i + 1 < in.size()) {
            only = in[++i];
            continue;
        }
        args << in[i];
    }
    int failures = 0;
    for (const auto& e : testkit::registry()) {
        if (!only.isEmpty() && only != QLatin1String(e.name))
            continue;
        std::unique_ptr<QObject> obj(e.make());
        // An exception out of a test function (a task that threw, a testkit::waitFor time-out) fails
        // it; Qt Test records the failure and rethrows, which ends that class only.
        try {
            failures += QTest::qExec(obj.get(), args);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "FAIL!  : %s ended by an exception: %s\n", e.name, ex.what());
            ++failures;
        } catch (...) {
            std::fprintf(stderr, "FAIL!  : %s ended by an unknown exception\n", e.name);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
