/*
 * Hands WebViewEnvironment a factory that builds the web engine profile for a given folder, or
 * returns null with the reason in error when the process runs as root with its sandbox still on.
 */
#include "app/web_view_environment_setup.h"

#include "common/global/web_view_environment.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

void installWebViewEnvironmentFactory() {
    WebViewEnvironment::setFactory([](const QString& folder, QString* error) -> QObject* {
#ifdef Q_OS_UNIX
        // as root the engine refuses its sandbox and ends the process; we never switch it off
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
            *error =
                QStringLiteral("running as root without QTWEBENGINE_DISABLE_SANDBOX; web views stay off");
            return nullptr;
        }
#endif
        // The application owns the profile. Giving it a name makes it persistent instead of
        // off-the-record; for the folder /data/web it uses /data/web/storage and /data/web/cache.
        auto* profile = new QWebEngineProfile(QStringLiteral("mivora"), QCoreApplication::instance());
        profile->setPersistentStoragePath(folder + QStringLiteral("/storage"));
        profile->setCachePath(folder + QStringLiteral("/cache"));
        return profile;
    });
}
