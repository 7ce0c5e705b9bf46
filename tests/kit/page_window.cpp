/*
 * Puts pages into a real, shown window and drives them with simulated input. A window is built in
 * one of three ways: with a router over a route table, with a bare layout that place() fills, or
 * as the whole app through startApp(). Each way ends with the toast and file dialog hooks
 * redirected to this object, so a test can read toasts and no OS dialog opens. Those hooks are
 * shared by the process and cleared in the destructor, so only one PageWindow should live at a
 * time.
 */
#include "page_window.h"

#include "app/app_start.h"
#include "app/my_app.h"
#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "common/http/ui_hooks.h"
#include "common/router/router.h"
#include "common/service/sp_service.h"
#include "common/utils/file_dialogs.h"
#include "res/screen_util.h"
#include "test_fixtures.h"
#include "test_wait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace testkit {

namespace {
// The route's slide: the animation the router runs on the page's position, while it runs.
QAbstractAnimation* runningSlide(QWidget* page) {
    // Only direct children are searched, and the target is compared too, so an animation of a
    // widget inside the page is not taken for the slide.
    for (auto* a : page->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
        if (a->targetObject() == page && a->propertyName() == "pos" &&
            a->state() == QAbstractAnimation::Running)
            return a;
    return nullptr;
}

QString describe(const QWidget* w) {
    if (!w)
        return QStringLiteral("nothing");
    // The two-argument arg() fills both places in one pass, so a percent sign in an object name is
    // not expanded again. A button named save reads QPushButton "save".
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}
} // namespace

std::vector<GetPage> withHome(std::vector<GetPage> table) {
    // The entry goes to the front because PageWindow opens the first route when none is named: a
    // table holding only /a then starts on /home, with /a left for the test to open.
    table.insert(table.begin(), GetPage{QStringLiteral("/home"), [] { return new QWidget; }, {}});
    return table;
}

PageWindow::PageWindow(std::vector<GetPage> table, const QString& firstRoute, QSize size) {
    // Must be worked out before the table is moved into the router below. With no route named and
    // an empty table it stays empty, and nothing is opened.
    const QString first = !firstRoute.isEmpty() ? firstRoute : table.empty() ? QString() : table.front().name;
    makeWindow(size);
    m_router = new Router(std::move(table), m_window);
    m_router->setGeometry(m_window->rect());
    addOverlays();
    // as the app's window: dialogs show over their own page only
    QObject::connect(m_router, &Router::routeChanged, m_overlays,
                     [router = m_router, host = m_overlays] { host->setTopPage(router->currentPage()); });
    UiHooks::currentRoute = [router = m_router] { return router ? router->currentRoute() : QString(); };
    showWindow();
    // Navigation comes last, when the overlay host already listens to routeChanged and the hooks
    // are set, so the first page is handled like later ones.
    if (!first.isEmpty())
        m_router->offAllNamed(first);
}

PageWindow::PageWindow(QSize size) {
    makeWindow(size);
    // This layout also marks a window without routes: place() refuses a window that has none.
    auto* box = new QVBoxLayout(m_window);
    box->setContentsMargins(0, 0, 0, 0);
    addOverlays();
    showWindow();
}

// The preferences, then the window at size with its scale.
void PageWindow::makeWindow(QSize size) {
    // Preferences a test registered beforehand are kept. Otherwise they go to a temporary folder
    // owned by this object, which is removed only after the destructor body has emptied Get.
    if (!Get::isRegistered<SpService>()) {
        m_prefsDir = std::make_unique<QTemporaryDir>();
        registerPreferences(*m_prefsDir);
    }
    m_window = new QWidget;
    m_window->resize(size);
    // The scale is set before any page is built. It belongs to a shared instance, so the
    // destructor puts it back.
    ScreenUtil::instance().setLogicalSize(QSizeF(size));
}

// The overlay host above what the window holds, with the hooks that show on it.
void PageWindow::addOverlays() {
    m_overlays = new OverlayHost(m_window);
    UiHooks::showToast = [host = m_overlays](const QString& text) {
        if (host)
            host->showToast(text);
    };
    UiHooks::showErrorToast = [host = m_overlays](const QString& text) {
        if (host)
            host->showErrorToast(text);
    };
    UiHooks::showLoading = [host = m_overlays] {
        if (host)
            host->showLoading();
    };
    UiHooks::dismissLoading = [host = m_overlays] {
        if (host)
            host->dismissLoading();
    };
    // Has to follow the assignments above, because it wraps the toast hooks it finds; run earlier,
    // its recorders would be overwritten.
    installHooks();
}

void PageWindow::showWindow() {
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("PageWindow: the window was not exposed");
}

void PageWindow::place(QWidget* w) {
    if (!m_window || !m_window->layout()) {
        qWarning("PageWindow: content goes only into a window without routes");
        return;
    }
    m_window->layout()->addWidget(w);
    // Shown at once, since click() and reachable() reject a widget that is not visible yet.
    w->show();
}

std::unique_ptr<PageWindow> PageWindow::startApp() {
    std::unique_ptr<PageWindow> w(new PageWindow);
    // Startup is waited for to its end before MyApp is constructed.
    testkit::waitFor(AppStart::init());
    auto* app = new MyApp;
    w->m_window = app;
    w->m_router = app->router();
    w->m_overlays = app->overlays();
    w->installHooks();
    app->show();
    app->activateWindow();
    // Active is asked for, not merely exposed, because type() relies on a focus widget, and Qt has
    // one only in an active window.
    if (!QTest::qWaitForWindowActive(app))
        qWarning("PageWindow: the window did not become active");
    return w;
}

QString PageWindow::appPreferencesPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/preferences.ini");
}

void PageWindow::clearAppFolders() {
    for (auto where : {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation}) {
        const QString dir = QStandardPaths::writableLocation(where);
        if (dir.contains(QStringLiteral("qttest"))) // never outside the test mode's folders
            QDir(dir).removeRecursively();
    }
}

void PageWindow::installHooks() {
    // toasts are recorded on their way to the window
    auto record = [this](std::function<void(const QString&)> show) {
        // The closure holds this, so it must not outlive the window; the destructor clears the
        // hooks for that reason.
        return [this, show = std::move(show)](const QString& text) {
            m_toasts << text;
            if (show)
                show(text);
        };
    };
    UiHooks::showToast = record(UiHooks::showToast);
    UiHooks::showErrorToast = record(UiHooks::showErrorToast);
    // the one OS window of the app: answered here, never opened
    FileDialogs::saveFile = [this](const QString&, const QString& startPath, const QString&) {
        // Without a folder the answer is an empty path, as if the user had cancelled.
        if (m_saveFolder.isEmpty())
            return QString();
        // Only the file name of the suggestion survives: /a/card.png with the folder /tmp/x
        // becomes /tmp/x/card.png. The path is recorded when it is handed out, whether or not a
        // file is written.
        const QString path = QDir(m_saveFolder).filePath(QFileInfo(startPath).fileName());
        m_saved << path;
        return path;
    };
    FileDialogs::openFiles = [](const QString&, const QString&, bool) { return QStringList(); };
}

PageWindow::~PageWindow() {
    delete m_window.data();
    // pages and dialogs go when control returns to the event loop; their controllers after them
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Services go after the widgets, whose destructors may still use them.
    Get::removeAll();
    UiHooks::currentRoute = {};
    UiHooks::showToast = {};
    UiHooks::showErrorToast = {};
    UiHooks::showLoading = {};
    UiHooks::dismissLoading = {};
    UiHooks::offNamedUntil = {};
    FileDialogs::saveFile = {};
    FileDialogs::openFiles = {};
    ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812));
}

Router* PageWindow::router() const {
    return m_router;
}

OverlayHost* PageWindow::overlays() const {
    return m_overlays;
}

bool PageWindow::openRoute(const QString& route, const QVariant& arguments) {
    return m_router && m_router->toNamed(route, arguments);
}

QWidget* PageWindow::waitForRoute(const QString& route, int timeoutMs) {
    QWidget* page = nullptr;
    const bool onTop = QTest::qWaitFor(
        [&] {
            // Read anew at each poll, so page is the one on top when the wait ends.
            page = m_router ? m_router->currentPage() : nullptr;
            return page && m_router->currentRoute() == route && page->isVisible();
        },
        timeoutMs);
    if (!onTop) {
        qWarning().noquote() << "waitForRoute: still on"
                             << (m_router ? m_router->stackNames() : QStringList()) << "instead of" << route;
        return nullptr;
    }
    if (QAbstractAnimation* slide = runningSlide(page)) {
        // Positions are steady only once the slide is over. The event loop does not run between
        // finding the slide and starting the spy, so its end cannot be missed. This wait has the
        // full timeout again, so the whole call can take up to twice timeoutMs.
        QSignalSpy ended(slide, &QAbstractAnimation::finished);
        if (!ended.wait(timeoutMs))
            return nullptr;
    }
    return page;
}

QWidget* PageWindow::topDialog() const {
    return m_overlays ? m_overlays->topPanel() : nullptr;
}

bool PageWindow::waitForNoDialog(int timeoutMs) {
    return QTest::qWaitFor([this] { return !topDialog(); }, timeoutMs);
}

bool PageWindow::waitForToast(const QString& text, int timeoutMs) const {
    // Matches the whole text against the toasts recorded so far, so one shown before this call
    // counts as well.
    return QTest::qWaitFor([this, text] { return m_toasts.contains(text); }, timeoutMs);
}

void PageWindow::answerSaveDialogsIn(const QString& folder) {
    m_saveFolder = folder;
}

QWidget* PageWindow::widgetAt(QWidget* w, QPoint at) const {
    if (!w || !m_window)
        return nullptr;
    // A null point means the centre, and QPoint(0, 0) is null: for a 200 by 40 widget it becomes
    // (99, 19).
    if (at.isNull())
        at = w->rect().center();
    return m_window->childAt(w->mapTo(m_window, at));
}

bool PageWindow::reachable(QWidget* w, QPoint at) const {
    if (!w || !m_window || !w->isVisible() || !m_window->isAncestorOf(w))
        return false;
    QWidget* hit = widgetAt(w, at);
    // A hit on a descendant counts, such as the label inside a button. A null hit gives false.
    return hit == w || w->isAncestorOf(hit);
}

bool PageWindow::hits(QWidget* w, QPoint at, QPoint& inWindow) {
    if (!w || !m_window || !w->isVisible() || !m_window->isAncestorOf(w)) {
        qWarning().noquote() << "PageWindow: not shown in the window:" << describe(w);
        return false;
    }
    if (at.isNull())
        at = w->rect().center();
    // Callers use this position only when the result is true.
    inWindow = w->mapTo(m_window, at);
    QWidget* hit = m_window->childAt(inWindow);
    if (hit != w && !w->isAncestorOf(hit)) {
        qWarning().noquote() << "PageWindow:" << describe(w) << "is covered by" << describe(hit);
        return false;
    }
    return true;
}

bool PageWindow::click(QWidget* w, QPoint at) {
    QPoint p;
    if (!hits(w, at, p))
        return false;
    // Sent to the window and not to the widget, so Qt picks the receiver as for a real mouse. True
    // means the click was sent, not that something reacted.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    return true;
}

bool PageWindow::doubleClick(QWidget* w, QPoint at) {
    QPoint p;
    if (!hits(w, at, p))
        return false;
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    return true;
}

bool PageWindow::drag(QWidget* w, QPoint from, QPoint to, int steps) {
    QPoint start;
    if (!hits(w, from, start))
        return false;
    QWindow* handle = m_window->windowHandle();
    // Mapped before the press, because the widget may move during the drag. Unlike from, a null
    // point here is the real corner, and the end is not checked for cover.
    const QPoint end = w->mapTo(m_window, to);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    // Multiplying before dividing lands the last move exactly on the end: from (10, 10) to (110,
    // 50) in 4 steps the moves go to (35, 20), (60, 30), (85, 40) and (110, 50).
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(handle, start + (end - start) * i / steps);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
    return true;
}

void PageWindow::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(m_window->windowHandle(), key, modifiers);
}

bool PageWindow::type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    // Focus outside this window is refused, so the text cannot land in another one.
    if (!focus || !m_window->isAncestorOf(focus))
        return false;
    // as an input method hands over what was composed: Chinese is never typed key by key
    QInputMethodEvent commit;
    // The text arrives in one piece and without key events, so key handlers do not see it; use
    // key() for those.
    commit.setCommitString(text);
    QApplication::sendEvent(focus, &commit);
    return true;
}

} // namespace testkit
