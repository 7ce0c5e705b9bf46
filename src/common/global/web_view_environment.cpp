/*
 * Makes one shared web-view environment through an installed factory and holds it by QPointer, so
 * it reads as null once the object is deleted. setFactory() must come before setUp(), because the
 * first setUp() counts as done whatever its outcome and later calls only report whether the object
 * still exists.
 */
#include "common/global/web_view_environment.h"

#include <QDir>
#include <QStandardPaths>

void WebViewEnvironment::setFactory(Factory factory) {
    s_factory = std::move(factory);
}

QString WebViewEnvironment::folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/webview");
}

QObject* WebViewEnvironment::webViewEnvironment() {
    return s_environment.data();
}

bool WebViewEnvironment::wasSetUp() {
    return s_done;
}

bool WebViewEnvironment::setUp() {
    if (s_done)
        return s_environment != nullptr;
    // Marked before the attempt, so a failed folder or factory is not tried again.
    s_done = true;
    const QString path = folder();
    if (!QDir().mkpath(path)) {
        qWarning("web view environment: cannot create %s", qPrintable(path));
        return false;
    }
    if (!s_factory) {
        qInfo("web view environment: no web engine in this build");
        return false;
    }
    QString error;
    QObject* env = nullptr;
    try {
        env = s_factory(path, &error);
    } catch (const std::exception& e) {
        // A standard exception leaves env null and so ends in the same warning as a factory that
        // returned null.
        error = QString::fromUtf8(e.what());
    }
    if (!env) {
        qWarning("web view environment: %s",
                 qPrintable(error.isEmpty() ? QStringLiteral("not created") : error));
        return false;
    }
    s_environment = env;
    return true;
}

void WebViewEnvironment::resetForTests() {
    s_factory = nullptr;
    if (s_environment)
        delete s_environment.data();
    s_environment = nullptr;
    s_done = false;
}
