/*
 * Appends each reported exception to the reports file as one line of JSON, opening and closing the
 * file on every call.
 */
#include "widget/dynamic_box/crash_reporter.h"

#include "common/utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

FileCrashReporter::FileCrashReporter(QString filePath)
    : m_filePath(std::move(filePath)) {
    if (m_filePath.isEmpty())
        m_filePath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                     QStringLiteral("/crash_reports.jsonl");
}

void FileCrashReporter::reportException(const QString& where, const QString& error, const Json& extra) {
    Json line = Json::object();
    line["time"] = Clock::now().toUTC().toString(Qt::ISODateWithMs);
    line["type"] = "exception";
    line["where"] = where;
    line["error"] = error;
    line["extra"] = extra;
    // Append mode creates a missing file but not a missing folder, so the folder has to exist
    // before the open.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QFile f(m_filePath);
    // Appending one line: earlier reports stay even if this write is cut short.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        // The error text is logged too, since the report that would have carried it is dropped
        // here.
        qWarning() << "crash report not written:" << f.errorString() << error;
        return;
    }
    f.write(json::dump(line) + '\n');
}
