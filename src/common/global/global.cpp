#include "common/global/global.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <optional>

QString Global::setting(const QString& key, const QString& envName, const QString& fallback) {
    const QByteArray env = qgetenv(envName.toLatin1().constData());
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    const QString file =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/mivora.ini");
    // Every request reads two settings: the file is parsed again only when it changed, not at
    // each call (one stat instead of opening and reading it on the user-interface thread).
    struct Read {
        QString file;
        QDateTime modified;
        qint64 size = -1;
        bool exists = false;
        QHash<QString, QString> values;
    };
    static QMutex lock;
    static std::optional<Read> last;
    const QFileInfo info(file);
    const bool exists = info.exists();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : -1;
    QMutexLocker guard(&lock);
    if (!last || last->file != file || last->exists != exists || last->modified != modified ||
        last->size != size) {
        Read read{file, modified, size, exists, {}};
        if (exists) {
            QSettings ini(file, QSettings::IniFormat);
            for (const QString& k : ini.allKeys())
                read.values.insert(k, ini.value(k).toString());
        }
        last = std::move(read);
    }
    const QString v = last->values.value(key);
    return v.isEmpty() ? fallback : v;
}

QString Global::apiHost() {
    return setting(QStringLiteral("apiHost"), QStringLiteral("MIVORA_API_HOST"),
                   QStringLiteral("http://127.0.0.1:8787"));
}

QString Global::assetHost() {
    // Assets are served beside the API unless set apart, so a service moved to another port keeps them.
    return setting(QStringLiteral("assetHost"), QStringLiteral("MIVORA_ASSET_HOST"), apiHost());
}

void Global::readPackageInfo() {
    if (!QCoreApplication::applicationName().isEmpty())
        appName = QCoreApplication::applicationName();
    appVersion = QCoreApplication::applicationVersion();
    if (appVersion.isEmpty())
        appVersion = QStringLiteral(MIVORA_VERSION);
    buildNumber = appVersion.section('.', -1);
}
