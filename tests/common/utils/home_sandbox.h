#pragma once
// Points HOME at a temporary folder for one test class, so the cache, support and download
// folders of test mode are this class's own (other test runs share the real test-mode folders).
#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

class HomeSandbox {
public:
    HomeSandbox()
        : m_old(qgetenv("HOME")) {
        qputenv("HOME", m_dir.path().toUtf8());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    }
    ~HomeSandbox() { qputenv("HOME", m_old); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};
