#pragma once
// Where caught errors go that should reach the developers. The desktop build keeps them in a
// local reports file, one JSON object a line.
#include "common/utils/json_util.h"
#include <QString>

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // An exception that wraps the caught error, with extra data ({"id": user id}).
    virtual void reportException(const QString& where, const QString& error, const Json& extra) = 0;
};

class FileCrashReporter : public CrashReporter {
public:
    // filePath empty: "crash_reports.jsonl" in the app's data folder.
    explicit FileCrashReporter(QString filePath = {});
    void reportException(const QString& where, const QString& error, const Json& extra) override;
    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
};
