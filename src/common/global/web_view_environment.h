#pragma once
// The application's one shared web-view environment: empty until the main window sets it up
// after its first frame. The core knows no web engine: the application sets the factory that
// makes the environment (a named profile whose storage and cache live in the given folder);
// tests set a fake.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class WebViewEnvironment {
public:
    // Makes the environment with its user-data folder; null and a reason when it cannot.
    using Factory = std::function<QObject*(const QString& folder, QString* error)>;
    static void setFactory(Factory factory);

    // {AppDataLocation}/webview
    static QString folder();
    // The environment, or null while none was set up (or its set-up failed).
    static QObject* webViewEnvironment();
    // Creates the folder when missing, then the environment, once; a failure is printed and
    // leaves it empty. True when an environment exists afterwards.
    static bool setUp();
    static bool wasSetUp();

    static void resetForTests();

private:
    static inline Factory s_factory;
    static inline QPointer<QObject> s_environment;
    static inline bool s_done = false;
};
