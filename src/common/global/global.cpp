#include "common/global/global.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

QString Global::setting(const QString& key, const QString& envName, const QString& fallback) {
    const QByteArray env = qgetenv(envName.toLatin1().constData());
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    const QString file =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/mivora.ini");
    QSettings ini(file, QSettings::IniFormat);
    const QString v = ini.value(key).toString();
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
