#pragma once
// testkit::PageWindow: a window as the app builds it, for page tests and journeys. It holds the
// window with its real Router and OverlayHost (a dialog belongs to the page it was opened over,
// popovers close on a route change), the preferences and the scale, records every toast, answers
// the save-file dialog from a folder of the test (the one OS window the app opens), and gives
// input the way a user does: at a point of the window, so a dialog or barrier that covers the
// target takes the press. Waits end on signals or conditions with generous time-outs, never on
// a fixed sleep. When it goes, the window goes first, then every registered service (Get).
//
//   PageWindow w(VuvoRozoPages::pages());              // a bare window over these routes
//   PageWindow v(PageWindow::designSize(640));          // or no routes: the test's own widget
//   auto* grid = v.setContent(new SpaceGridView(...));
//   auto app = PageWindow::startApp();                  // or the app as main() starts it
//   auto* page = w.open<DraftsPage>("/cardDraftsPage"); // pushed, slide ended
//   QVERIFY(w.click(page->rightButton()));
//   auto* dialog = w.waitForDialog<NormalDialog>();
#include "common/router/route_entry.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class OverlayHost;
class QTemporaryDir;
class Router;

namespace testkit {

// Long enough for a page that loads from the stand-in service and the media tool on a loaded
// two-core machine; a broken wait still fails long before CTest's limit.
inline constexpr int kUiTimeoutMs = 60000;

// Runs the event loop until done() holds; false when it did not within the time.
template <class F> bool waitUntil(F done, int timeoutMs = kUiTimeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

// Rows of a test run at the design width and at half of it, in a column "width".
inline void widthRows() {
    QTest::addColumn<int>("width");
    QTest::newRow("1280") << 1280;
    QTest::newRow("640") << 640;
}

// table with a blank "/home" in front: the page a test starts from and comes back to.
std::vector<GetPage> withHome(std::vector<GetPage> table);

class PageWindow {
public:
    // A bare window over table, opened on firstRoute (the first entry when empty), at size; the
    // scale follows its width. Preferences go into a temporary folder unless some are registered.
    explicit PageWindow(std::vector<GetPage> table, const QString& firstRoute = {},
                        QSize size = QSize(1280, 812));
    // A window without routes, for a test that builds the widget it drives and puts it in with
    // setContent(); the overlay host, the preferences and the scale as above.
    explicit PageWindow(QSize size);
    // A window width with the design's proportions (1280 x 812).
    static QSize designSize(int width) { return QSize(width, width * 812 / 1280); }
    // The app as main() starts it: AppStart::init() (its preferences in the test-mode folder of
    // this executable), then the app's window on the real route table, shown at the design size.
    static std::unique_ptr<PageWindow> startApp();
    // The preferences file the app's start-up opens in test mode.
    static QString appPreferencesPath();
    // Empties the test-mode folders of preferences and app data (not the caches).
    static void clearAppFolders();
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    QWidget* window() const { return m_window; }
    Router* router() const;
    OverlayHost* overlays() const;

    // Puts w into a window without routes, filling it beneath the overlays; returns w.
    template <class W> W* setContent(W* w) {
        place(w);
        return w;
    }

    // Pushes route and waits until its page is on top and its slide has ended.
    template <class P> P* open(const QString& route, const QVariant& arguments = {}) {
        return openRoute(route, arguments) ? qobject_cast<P*>(waitForRoute(route)) : nullptr;
    }
    // Waits until route is on top, its page shown and its slide ended; its page (null on time-out).
    QWidget* waitForRoute(const QString& route, int timeoutMs = kUiTimeoutMs);
    template <class P> P* waitForPage(const QString& route, int timeoutMs = kUiTimeoutMs) {
        return qobject_cast<P*>(waitForRoute(route, timeoutMs));
    }

    // The panel of the dialog on top (dialogs of a page beneath wait hidden and do not count).
    QWidget* topDialog() const;
    template <class T> T* waitForDialog(int timeoutMs = kUiTimeoutMs) {
        T* found = nullptr;
        waitUntil([&] { return (found = qobject_cast<T*>(topDialog())) != nullptr; }, timeoutMs);
        return found;
    }
    // Waits until no dialog shows; false on time-out.
    bool waitForNoDialog(int timeoutMs = kUiTimeoutMs);
    // A shown popover panel (or overlay panel) of type T anywhere in the window.
    template <class T> T* waitForShown(int timeoutMs = kUiTimeoutMs) {
        T* found = nullptr;
        waitUntil(
            [&] {
                for (T* w : m_window->findChildren<T*>())
                    if (w->isVisible())
                        return (found = w) != nullptr;
                return false;
            },
            timeoutMs);
        return found;
    }

    // Every toast shown since the window opened, in order.
    const QStringList& toasts() const { return m_toasts; }
    bool waitForToast(const QString& text, int timeoutMs = kUiTimeoutMs) const;

    // The save-file dialog hands out folder + the name the app proposes; an empty folder answers
    // as a cancelled dialog. Until this is called it answers cancelled.
    void answerSaveDialogsIn(const QString& folder);
    // The paths the save dialog handed out.
    const QStringList& savedFiles() const { return m_saved; }

    // A press and release at the point of the window where w shows (its centre by default). Only
    // when w (or a child of it) is what a user would hit there; otherwise nothing is pressed, a
    // warning names what covers it, and the answer is false.
    bool click(QWidget* w, QPoint at = {});
    bool doubleClick(QWidget* w, QPoint at = {});
    // A press at from, moves in steps to to, a release there (points in w's coordinates).
    bool drag(QWidget* w, QPoint from, QPoint to, int steps = 8);
    // A key to whatever has the keyboard focus in the window.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Text entered into the widget with the keyboard focus, as an input method commits it; false
    // when nothing in the window has the focus.
    bool type(const QString& text);
    // What a user hits at that point of w (the topmost widget of the window there).
    QWidget* widgetAt(QWidget* w, QPoint at = {}) const;
    // Whether a press at that point of w would reach w (shown, and nothing above it there).
    bool reachable(QWidget* w, QPoint at = {}) const;

private:
    PageWindow() = default;
    void makeWindow(QSize size);
    void addOverlays();
    void showWindow();
    void place(QWidget* w);
    bool openRoute(const QString& route, const QVariant& arguments);
    void installHooks();
    bool hits(QWidget* w, QPoint at, QPoint& inWindow);

    QPointer<QWidget> m_window;
    QPointer<Router> m_router;
    QPointer<OverlayHost> m_overlays;
    std::unique_ptr<QTemporaryDir> m_prefsDir;
    QStringList m_toasts;
    QStringList m_saved;
    QString m_saveFolder;
};

} // namespace testkit
