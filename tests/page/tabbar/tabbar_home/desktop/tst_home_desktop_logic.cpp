/*
 * Checks the main window's logic without a window: which menu groups a session shows, what
 * choosing an entry does, and where typed search text goes. A test sets the session in the global
 * bloc, calls start() to put a HomeDesktopLogic over fake bodies into Get, then acts through
 * selectTab(), inputChange() or a change of session. The outcome is read from the logic's state,
 * the counters of the fake controllers and the calls noted by the hook recorder. Changing the
 * session before start() tests the initial menu; changing it afterwards tests the listeners.
 */
#include "home_fakes.h"
#include "page/tabbar/tabbar_home/desktop/tools.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include <QTemporaryDir>

namespace {
// Counts its constructions in a static, which outlives a test and so has to be reset by the one
// that uses it.
struct Counted : HomeDesktopBodyController {
    static inline int made = 0;
    Counted() { ++made; }
};

// A type of its own, because Get looks controllers up by type and the two must be told apart.
struct Counted2 : HomeDesktopBodyController {};

QStringList tabs(const HomeDesktopLogic& logic) {
    QStringList out;
    for (const auto& g : logic.state.menuList)
        out << g.tab;
    return out;
}
const QStringList kOut{QStringLiteral("模板中心"), QStringLiteral("工具箱")};
// Each list extends the one before, which also fixes the order: a login appends its group after
// the two public ones, and the admin group comes last.
const QStringList kIn = kOut + QStringList{QStringLiteral("个人中心")};
const QStringList kAdmin = kIn + QStringList{QStringLiteral("管理中心")};
} // namespace

// The menu, the gating of entries, the login listener and the search box, headless with fake
// body controllers.
class TstHomeDesktopLogic : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    FakeBodies bodies;
    HookRecorder hooks;
    GlobalBloc* bloc = nullptr;

    // Without deps the recorder's hooks are used. An empty HomeDesktopActions is a value too, so
    // passing one gives a logic with no hooks set.
    HomeDesktopLogic& start(std::vector<HomeDesktopBody> table, std::optional<HomeDesktopActions> deps = {}) {
        return Get::put<HomeDesktopLogic>(std::make_unique<HomeDesktopLogic>(
            std::move(table), deps ? std::move(*deps) : hooks.deps(), std::make_shared<FakeInstaller>()));
    }
    HomeDesktopLogic& start() { return start(bodies.table()); }
    void login(const QString& role = {}) {
        // The user goes in before the flag, so the role is already known when a running logic
        // hears of the login. The opposite order has its own test.
        bloc->state().userInfo.set(userWithRole(role));
        bloc->state().isLogin.set(true);
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // The state keeps its preferences in the temporary directory, so the directory is replaced
        // first and held as a member for the whole test.
        bloc = &testkit::registerAppState(*dir);
        // Emptied here; the fakes come into being when start() calls table(), so bodies[...] works
        // after that and not before.
        bodies = FakeBodies();
        hooks = HookRecorder();
    }
    // Removes the logic from Get before the next init() resets the bodies and hooks it was built
    // with.
    void cleanup() { Get::removeAll(); }

    void startsLoggedOutOnTheCardCatalogue() {
        HomeDesktopLogic& logic = start();
        QCOMPARE(tabs(logic), kOut);
        QCOMPARE(logic.state.currentValue(), QStringLiteral("card"));
        QCOMPARE(logic.state.currentTab.name.value_or(QString()), QStringLiteral("卡片"));
        QVERIFY(logic.state.showSearch());
        // Three catalogue entries and five tools, the eight buttons that the page test counts when
        // logged out.
        QCOMPARE(logic.state.menuList[0].child.size(), size_t(3));
        QCOMPARE(logic.state.menuList[1].child.size(), size_t(5));
    }

    // The admin group needs a login as well as the role: a user record left behind without a
    // token shows nothing of it.
    void menuAtStartFollowsLoginAndRole_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("logged out") << false << QString() << kOut;
        QTest::newRow("stale admin record, no login") << false << QStringLiteral("admin") << kOut;
        QTest::newRow("logged in") << true << QStringLiteral("user") << kIn;
        QTest::newRow("admin") << true << QStringLiteral("admin") << kAdmin;
    }
    void menuAtStartFollowsLoginAndRole() {
        QFETCH(bool, loggedIn);
        QFETCH(QString, role);
        QFETCH(QStringList, expected);
        // Set before start(), so the expected groups must come from reading the session at the
        // start and not from a change arriving later.
        bloc->state().userInfo.set(userWithRole(role));
        bloc->state().isLogin.set(loggedIn);
        QCOMPARE(tabs(start()), expected);
    }

    void loggedOutEntriesAskForALoginAndKeepTheBody() {
        HomeDesktopLogic& logic = start();
        // The login request leaves the current entry on the cards, yet the search box is hidden.
        // The mark and the box can thus disagree until the next choice.
        logic.selectTab(entryOf("video_extraction"));
        QCOMPARE(hooks.calls, QStringList{QStringLiteral("login")});
        QVERIFY(!logic.state.showSearch());
        QCOMPARE(logic.state.currentValue(), QStringLiteral("card"));
        // the next catalogue entry brings the box back
        logic.selectTab(entryOf("song"));
        QVERIFY(logic.state.showSearch());
        QCOMPARE(logic.state.currentValue(), QStringLiteral("song"));
        QCOMPARE(bodies["song"].searches, 1);
    }

    void statisticsNeedNoLogin() {
        HomeDesktopLogic& logic = start();
        // The entry is handed straight to selectTab(), so it need not be among the menu groups
        // shown when logged out.
        logic.selectTab(entryOf("space_preview"));
        QVERIFY(hooks.calls.isEmpty());
        QCOMPARE(logic.state.currentValue(), QStringLiteral("space_preview"));
        QVERIFY(logic.state.showSearch());
        QCOMPARE(bodies["space_preview"].searches, 1);
    }

    void loggedInRoutesAndDialogsKeepTheBody_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("call");
        QTest::newRow("图片拼接") << "saw_puzzle"
                                  << "route:/desktopCollagePage";
        QTest::newRow("上传模板") << "uploadTemplate"
                                  << "templateAddType";
        QTest::newRow("新建画布") << "create_canvas"
                                  << "createCanvas";
    }
    void loggedInRoutesAndDialogsKeepTheBody() {
        QFETCH(QString, value);
        QFETCH(QString, call);
        login(QStringLiteral("admin"));
        HomeDesktopLogic& logic = start();
        const int updates = 0;
        int seen = updates;
        // Connected after start(), so updates from the construction are not counted.
        connect(&logic, &Logic::updated, this, [&] { ++seen; });
        logic.selectTab(entryOf(value.toLatin1().constData()));
        QCOMPARE(hooks.calls, QStringList{call});
        QCOMPARE(logic.state.currentValue(), QStringLiteral("card"));
        QVERIFY(!logic.state.showSearch());
        // The choice leaves the page as it is: the search box state changes without updated()
        // being sent.
        QCOMPARE(seen, 0);
    }

    void spaceEntriesReloadTheirGroups() {
        login();
        HomeDesktopLogic& logic = start();
        logic.selectTab(entryOf("space"));
        // Choosing the entry that is already current reloads its group again, hence two refreshes
        // for two choices.
        logic.selectTab(entryOf("space"));
        logic.selectTab(entryOf("space_source"));
        QCOMPARE(bodies["space"].refreshes, 2);
        QCOMPARE(bodies["space_source"].refreshes, 1);
        QCOMPARE(logic.state.currentValue(), QStringLiteral("space_source"));
        QVERIFY(!logic.state.showSearch());
    }

    // A run without a credential store left a user record but no token: the window starts
    // logged out and a later login must add each group once.
    void loginAddsEachGroupOnceAndRefreshesBothSpaces() {
        bloc->state().userInfo.set(userWithRole(QStringLiteral("admin")));
        HomeDesktopLogic& logic = start();
        QCOMPARE(tabs(logic), kOut);
        bloc->state().isLogin.set(true);
        QCOMPARE(tabs(logic), kAdmin);
        // Both space pages are refreshed by the login although the cards are showing and neither
        // has been opened.
        QCOMPARE(bodies["space"].refreshes, 1);
        QCOMPARE(bodies["space_source"].refreshes, 1);
        // the user record arriving again changes nothing
        bloc->state().userInfo.set(userWithRole(QStringLiteral("admin")));
        bloc->state().userInfo.refresh();
        QCOMPARE(tabs(logic), kAdmin);
    }

    // A login sets the flag first and the user after it: the admin group follows the role.
    void adminGroupFollowsAUserThatArrivesAfterTheFlag() {
        HomeDesktopLogic& logic = start();
        bloc->state().isLogin.set(true);
        // The flag alone brings the personal group; with no role known yet the admin group has to
        // wait.
        QCOMPARE(tabs(logic), kIn);
        bloc->state().userInfo.set(userWithRole(QStringLiteral("admin")));
        QCOMPARE(tabs(logic), kAdmin);
    }

    void logoutRemovesBothGroupsAndShowsTheCardsAgain() {
        login(QStringLiteral("admin"));
        HomeDesktopLogic& logic = start();
        logic.selectTab(entryOf("card"));
        logic.inputChange(QStringLiteral("月亮"));
        logic.selectTab(entryOf("articles"));
        QCOMPARE(logic.state.currentValue(), QStringLiteral("articles"));
        // Choosing the cards above may already have searched, so the count is taken now and the
        // logout must add exactly one.
        const int before = bodies["card"].searches;
        testkit::waitFor(bloc->logout());
        QCOMPARE(tabs(logic), kOut);
        QCOMPARE(logic.state.currentValue(), QStringLiteral("card"));
        QCOMPARE(bodies["card"].searches, before + 1);
        QVERIFY(logic.state.showSearch());
        // The text typed on the cards must be gone as well, so that the reload after the logout is
        // not narrowed by it.
        QCOMPARE(logic.state.searchText(), QString());
    }

    void typingWritesThePageFieldsWithoutSearching() {
        HomeDesktopLogic& logic = start();
        logic.inputChange(QStringLiteral("晚安"));
        QCOMPARE(logic.state.searchText(), QStringLiteral("晚安"));
        // The text is held in the state's search controller as well as in the page's own field,
        // and typing has to keep these in step.
        QCOMPARE(logic.state.searchController.text, QStringLiteral("晚安"));
        QCOMPARE(bodies["card"].searchText, QStringLiteral("晚安"));
        QCOMPARE(bodies["card"].searches, 0);
        logic.searchData();
        QCOMPARE(bodies["card"].searches, 1);
        // clearing empties the box and the page's fields but does not reload
        logic.clearInputKey();
        QCOMPARE(logic.state.searchText(), QString());
        QCOMPARE(bodies["card"].searchText, QString());
        QCOMPARE(bodies["card"].searches, 1);
    }

    void switchingCataloguesEmptiesTheOldPageAndReloadsTheNew() {
        HomeDesktopLogic& logic = start();
        logic.inputChange(QStringLiteral("夏天"));
        logic.selectTab(entryOf("song"));
        QCOMPARE(bodies["card"].searchText, QString());
        // Only the page being left has its field cleared. The new page is reloaded without being
        // written to, so it still holds the initial marker.
        QCOMPARE(bodies["song"].searchText, QStringLiteral("untouched"));
        QCOMPARE(bodies["song"].searches, 1);
        QCOMPARE(logic.state.searchText(), QString());
        // a body without a search box ignores the box
        login();
        // Tools need a login. Once matting is open it has no controller, so typing and searching
        // must not fall through to the song page opened before it.
        logic.selectTab(entryOf("matting"));
        logic.inputChange(QStringLiteral("x"));
        logic.searchData();
        QCOMPARE(bodies["song"].searches, 1);
        QCOMPARE(bodies["song"].searchText, QStringLiteral("untouched"));
    }

    // Until a family registers its body, its entry is drawn but opens nothing; 卡片 shows the
    // empty body.
    void entriesWithoutABodyOpenNothing() {
        login(QStringLiteral("admin"));
        // The braces give an empty body table, which is not the same as start() with its full set
        // of fakes.
        HomeDesktopLogic& logic = start({});
        for (const char* v : {"song", "poster", "space", "space_preview", "articles", "matting", "sort"}) {
            // An expectation as well as a filter: the test fails if the message does not come. It
            // covers one message, so it is set again before each choice.
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("no body for")));
            logic.selectTab(entryOf(v));
            QCOMPARE(logic.state.currentValue(), QStringLiteral("card"));
        }
        logic.selectTab(entryOf("card"));
        QCOMPARE(logic.state.currentValue(), QStringLiteral("card"));
        logic.inputChange(QStringLiteral("a"));
        logic.searchData(); // no controller: nothing to do, no crash
        QVERIFY(logic.controllerFor(QStringLiteral("card")) == nullptr);
    }

    void unsetHooksPrintADiagnostic() {
        // The table is complete but no hook is set, so each action has to fall back to a message
        // instead of calling an empty function.
        HomeDesktopLogic& logic = start(bodies.table(), HomeDesktopActions{});
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("login dialog is not available")));
        logic.selectTab(entryOf("sort"));
        // The login comes after the first choice because the gate would otherwise let the entry
        // through, and the missing login dialog would not be reached.
        login();
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("desktopCollagePage opens nothing")));
        logic.selectTab(entryOf("saw_puzzle"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("account menu is not available")));
        logic.presentUserInfoDialog(nullptr);
    }

    void lazyControllersAreCreatedOnceInTheWindowScope() {
        Counted::made = 0;
        std::vector<HomeDesktopBody> table{
            {QStringLiteral("card"), HomeDesktopBody::lazy<Counted>(), {}},
            {QStringLiteral("articles"), HomeDesktopBody::lazy<Counted2>(), {}}};
        HomeDesktopLogic& logic = start(std::move(table));
        // Handing over the table builds nothing; lazy() waits until a controller is looked up.
        QCOMPARE(Counted::made, 0);
        logic.markReady(); // looks the window's pages up; the article manager waits for its body
        QCOMPARE(Counted::made, 1);
        QVERIFY(!Get::find<Counted2>());
        logic.selectTab(entryOf("card"));
        logic.searchData();
        // Choosing and searching the cards must find the controller made by markReady(), not build
        // a second one.
        QCOMPARE(Counted::made, 1);
        QVERIFY(Get::find<Counted>() != nullptr);
    }

    void toolNamesAreTheMenuValues() {
        QStringList names;
        for (Tools t : ToolsNames::all)
            names << ToolsNames::name(t);
        // The order counts too, since the list is compared as a whole.
        QCOMPARE(names, (QStringList{"create_canvas", "video_extraction", "text_extraction", "saw_puzzle",
                                     "matting", "sort"}));
        QCOMPARE(ToolsNames::toString(Tools::matting), QStringLiteral("Tools.matting"));
        QCOMPARE(ToolsNames::fromName(QStringLiteral("sort")), std::optional<Tools>(Tools::sort));
        QVERIFY(!ToolsNames::fromName(QStringLiteral("card")));
        // A fresh state is enough here: its toolbox group has its entries before any logic or
        // login exists.
        HomeDesktopState state;
        QStringList toolValues;
        for (const auto& e : state.menuList[1].child)
            toolValues << e.value.value_or(QString());
        // Checks the other direction, that every toolbox entry names a tool. The toolbox lists
        // five entries and there are six tools, so the reverse need not hold. The value is printed
        // on failure.
        for (const QString& v : toolValues)
            QVERIFY2(ToolsNames::fromName(v), qPrintable(v));
    }
};

MIVORA_TEST(TstHomeDesktopLogic)
#include "tst_home_desktop_logic.moc"
