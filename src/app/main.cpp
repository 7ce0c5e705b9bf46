#include "app/app_start.h"
#include "app/media_library_log.h"
#include "app/my_app.h"
#include "app/web_view_environment_setup.h"
#include "common/base/allocator_tuning.h"
#include "common/base/get.h"
#include "common/base/log_categories.h"
#include "common/base/task_guard.h"
#include "common/global/global.h"
#include "res/strings.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace {
// Errors thrown from event handlers are printed, never shown.
class App : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        try {
            return QApplication::notify(receiver, e);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "frameworkErrorHook: %s\n", ex.what());
        } catch (...) {
            std::fprintf(stderr, "frameworkErrorHook: unknown error\n");
        }
        return false;
    }
};

QPointer<MyApp> g_window;

// The guarded zone of the start-up: an error is printed, never shown.
QCoro::Task<void> startUp() {
    try {
        co_await AppStart::init();
        g_window = new MyApp;
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        if (MyApp::galleryRequested(QCoreApplication::arguments()))
            g_window->enableGallery(true);
        g_window->show();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "guardedZone: %s\nStack trace: (not available)\n", ex.what());
    }
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply();
    // Debug lines only when asked for (QT_LOGGING_RULES), also those of the media libraries.
    LogRules::installDefaults();
    MediaLibraryLog::install();
#ifdef Q_OS_LINUX
    // Qt's GStreamer media backend crashes on some systems; its FFmpeg backend plays our videos.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
#endif
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // text follows the design scale only, never the system's text-size setting
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    // the web engine shares its GL contexts with the widgets; must be set before the application
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    App app(argc, argv);
    app.setApplicationName(QStringLiteral("Mivora"));
    app.setOrganizationName(QStringLiteral("Mivora"));
    app.setApplicationVersion(QStringLiteral(MIVORA_VERSION));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    Strings::setCurrentLocale(QStringLiteral("zh_CN"));
    AppStart::installQtTranslations();
    installWebViewEnvironmentFactory();

    QTimer::singleShot(0, [] { startDetached(startUp(), QStringLiteral("startUp")); });
    const int rc = app.exec();
    delete g_window;
    Get::removeAll(); // services go before the application object
    return rc;
}
