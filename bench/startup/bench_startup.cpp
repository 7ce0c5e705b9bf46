// Start to first frame: "app" builds the main window as the application does (logged out) and
// ends right after the window's first paint; "bare" does the same with an empty Qt window. The
// caller measures the whole process from its start.
#include "app/app_start.h"
#include "app/my_app.h"
#include "common/base/allocator_tuning.h"
#include "common/base/task_guard.h"
#include "common/global/global.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_page.h"
#include "res/strings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
QElapsedTimer clock_;

// Ends the process right after the first paint of a widget that passes the test.
class FirstFrame : public QObject {
public:
    std::function<bool(QObject*)> accept;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && accept(o)) {
            QTimer::singleShot(0, [] {
                std::printf("in-process %.2f ms\n", clock_.nsecsElapsed() / 1e6);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    clock_.start();
    const bool bare = argc > 1 && QByteArray(argv[1]) == "bare";
    QStandardPaths::setTestModeEnabled(true); // never the user's folders
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("MivoraBench"));
    app.setOrganizationName(QStringLiteral("Mivora"));
    FirstFrame first;
    app.installEventFilter(&first);
    if (bare) {
        first.accept = [](QObject* o) { return o->isWidgetType() && static_cast<QWidget*>(o)->isWindow(); };
        auto* w = new QWidget;
        w->resize(1280, 812);
        w->show();
        return app.exec();
    }
    first.accept = [](QObject* o) { return qobject_cast<HomeDesktopPage*>(o) != nullptr; };
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    Strings::setCurrentLocale(QStringLiteral("zh_CN"));
    QTimer::singleShot(0, [] {
        startDetached(
            []() -> QCoro::Task<void> {
                co_await AppStart::init();
                auto* window = new MyApp;
                window->show();
            }(),
            QStringLiteral("bench start"));
    });
    return app.exec();
}
