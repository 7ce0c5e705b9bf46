/*
 * Drives a Router over a small table of label pages and checks the stack, the arguments, the
 * results and the controllers' lifetimes after pushes, replacements and pops. Before each test
 * init() stores an empty login token, builds a window with a router and an overlay host, and lands
 * on /home. simplePage() registers a controller tagged with the route's name, so a test can ask
 * Get whether that route's objects still exist, while g_routerCloses counts the closed ones. The
 * last test reads the app's own page table instead.
 */
#include "app/app_pages.h"
#include "common/base/logic.h"
#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "page/login/login_routes.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include <QLabel>

namespace {
int g_routerCloses = 0;
class PageLogic : public Logic {
    Q_OBJECT
public:
    void onClose() override { ++g_routerCloses; }
};

// Both lambdas copy the name because they run when the route opens, long after this reference
// parameter is gone.
GetPage simplePage(const QString& name, std::vector<std::shared_ptr<GetMiddleware>> mws = {}) {
    return GetPage{name, [name] { return new QLabel(name); },
                   [name] { Get::put<PageLogic>(std::make_unique<PageLogic>(), name); }, std::move(mws)};
}
} // namespace

class TstRouter : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QWidget> window;
    // A plain pointer to an object made on the window, so it is valid only between init() and
    // cleanup().
    Router* router = nullptr;

    // The token write is awaited before the new GlobalBloc is constructed, so the bloc never
    // starts with the earlier token in the store.
    void setLogin(bool on) {
        testkit::waitFor(SpService::to().setString(SpKeys::kAppToken, on ? "t" : ""));
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
    }

private slots:
    void init() {
        // A fresh directory per test keeps a token stored by one test out of the next.
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerPreferences(*dir);
        setLogin(false);
        window = std::make_unique<QWidget>();
        window->resize(1280, 812);
        auto guard = std::make_shared<CheckLoginMiddleWare>(QStringLiteral("/loginPage"));
        // Only /guarded carries the middleware, and /a is listed twice so that the table holds a
        // duplicate name.
        router = new Router({simplePage("/home"), simplePage("/a"), simplePage("/b"),
                             simplePage("/guarded", {guard}), simplePage("/loginPage"), simplePage("/a")},
                            window.get());
        router->setAnimationsEnabled(false);
        new OverlayHost(window.get());
        router->offAllNamed("/home");
        // Reset last, so closes caused by the setup navigation are not counted.
        g_routerCloses = 0;
    }
    void cleanup() {
        // The window goes before the registry is emptied, so its pages are not left using removed
        // objects.
        window.reset();
        Get::removeAll();
    }

    void pushAndPopWithAResult() {
        QVariant got;
        QVERIFY(router->toNamed("/a", 5, [&](const QVariant& r) { got = r; }));
        QCOMPARE(router->currentRoute(), QString("/a"));
        QCOMPARE(router->arguments(), QVariant(5));
        QVERIFY(Get::isRegistered<PageLogic>("/a"));
        router->back(QVariant("done"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the page, then its controller
        QCOMPARE(got, QVariant("done"));
        QCOMPARE(router->currentRoute(), QString("/home"));
        QVERIFY(!Get::isRegistered<PageLogic>("/a"));
        // Exactly one close: /home has a PageLogic too, but it stays open under the popped page.
        QCOMPARE(g_routerCloses, 1);
    }

    void aPageObjectOpensInItsOwnScope() {
        QVariant got;
        QVERIFY(router->to(simplePage("/unlisted"), 7, [&](const QVariant& r) { got = r; }));
        QCOMPARE(router->currentRoute(), QString("/unlisted"));
        QCOMPARE(router->arguments(), QVariant(7));
        QVERIFY(Get::find<PageLogic>("/unlisted"));
        router->pop(QStringLiteral("done"));
        QCOMPARE(got, QVariant(QStringLiteral("done")));
        // Nothing flushes deferred deletes here, so the check runs the event loop until the
        // controller has closed.
        QTRY_COMPARE(g_routerCloses, 1);
        // its guard applies as for a named route
        auto guard = std::make_shared<CheckLoginMiddleWare>(QStringLiteral("/loginPage"));
        QVERIFY(router->to(simplePage("/unlistedGuarded", {guard}), 1));
        QCOMPARE(router->currentRoute(), QString("/loginPage"));
        // The redirect drops the argument 1, so the login page sees an invalid QVariant.
        QCOMPARE(router->arguments(), QVariant());
    }

    void backClosesAnOverlayFirst() {
        router->toNamed("/a");
        OverlayHost::instance()->show(new QLabel("dialog"));
        // The first back() takes only the overlay and leaves /a on top; the second one pops /a.
        router->back();
        QCOMPARE(router->currentRoute(), QString("/a"));
        QVERIFY(!OverlayHost::instance()->hasOverlay());
        router->back();
        QCOMPARE(router->currentRoute(), QString("/home"));
    }

    void offNamedOffAllNamedAndUntil() {
        router->toNamed("/a");
        router->offNamed("/b");
        QCOMPARE(router->stackNames(), QStringList({"/home", "/b"}));
        QVERIFY(!Get::isRegistered<PageLogic>("/a"));
        router->toNamed("/a");
        // The predicate names the route to keep: the stack /home, /b, /a shrinks to /home.
        router->until([](const QString& r) { return r == "/home"; });
        QCOMPARE(router->stackNames(), QStringList({"/home"}));
        router->toNamed("/a");
        router->offAllNamed("/b");
        QCOMPARE(router->stackNames(), QStringList({"/b"}));
        QVERIFY(!Get::isRegistered<PageLogic>("/home"));
    }

    void unknownNameDoesNothing() {
        // The test also fails if this warning is not printed.
        QTest::ignoreMessage(QtWarningMsg, "no route entry for /nowhere");
        QVERIFY(!router->toNamed("/nowhere"));
        QCOMPARE(router->stackNames(), QStringList({"/home"}));
    }

    void guardSendsVisitorsToLoginWithoutArguments() {
        router->toNamed("/guarded", 42);
        QCOMPARE(router->currentRoute(), QString("/loginPage"));
        QVERIFY(!router->arguments().isValid());
        QVERIFY(!Get::isRegistered<PageLogic>("/guarded"));
        // Leaves the login page first, so the second attempt starts from /home again.
        router->back();
        setLogin(true);
        router->toNamed("/guarded", 42);
        QCOMPARE(router->currentRoute(), QString("/guarded"));
        QCOMPARE(router->arguments(), QVariant(42));
    }

    void firstEntryOfANameWins() {
        router->toNamed("/a");
        QCOMPARE(qobject_cast<QLabel*>(router->currentPage())->text(), QString("/a"));
        QCOMPARE(router->depth(), 2);
    }

    void appTableStartsWithTheShell() {
        const auto pages = AppPages::pages();
        QVERIFY(!pages.empty());
        QCOMPARE(pages.front().name, QString("/tabBarPage"));
        QVERIFY(pages.front().middlewares.empty());
        QCOMPARE(LoginRoutes::loginPage.path, QString("/loginPage"));
        QCOMPARE(LoginRoutes::loginPage.title, QString("我的"));
    }
};
MIVORA_TEST(TstRouter)
#include "tst_router.moc"
