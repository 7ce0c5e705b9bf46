/*
 * Tests what GlobalBloc and its state load from the stored preferences at start, what logout
 * removes or keeps, and how a user record is written as JSON. A test first fills SpService, then
 * builds the bloc with start(), and reads the result through the bloc's state. Services sit in the
 * shared Get registry and hooks are static, so both are reset after each test.
 */
#include "common/global/global_bloc.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "test_wait.h"

class TstGlobalBloc : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

    // Call this after the preferences are written: the tests expect the new state to hold the
    // values stored before it was built.
    GlobalBloc& start() {
        return Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
    }

private slots:
    void init() {
        // A new folder for each test, so that no stored value is carried into the next one.
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerPreferences(*dir);
    }
    void cleanup() {
        Get::removeAll();
        GlobalBloc::deleteTokenInterceptors = nullptr;
        // The first test's hook counts into a local variable, so it must not outlive that test.
        GlobalState::requestSettings = nullptr;
    }

    void startsLoggedOutWithoutPreferences() {
        int settingsRequests = 0;
        GlobalState::requestSettings = [&] { ++settingsRequests; };
        GlobalBloc& bloc = start();
        QVERIFY(!bloc.isLogin());
        QVERIFY(bloc.state().accessToken.isEmpty());
        QVERIFY(bloc.state().userInfo().isEmpty());
        QCOMPARE(bloc.themeColor(), UiColors::themeColorSupport()[0].swatch);
        QCOMPARE(UiColors::themeColorSupport()[0].name, QString("主题蓝"));
        QVERIFY(bloc.state().legalValueRequested());
        QCOMPARE(settingsRequests, 1);
    }

    void startsLoggedInWithStoredTokenAndUser() {
        SpService& sp = SpService::to();
        testkit::waitFor(sp.setString(SpKeys::kAppToken, "tok"));
        // The id is stored as the floating-point number 12.0 and has to come back as the integer
        // 12.
        testkit::waitFor(sp.setObject(SpKeys::kUserInfo, Json::parse(R"({"id":12.0,"nickname":"小明"})")));
        testkit::waitFor(sp.setInt(SpKeys::kThemeColorIndex, 3));
        GlobalBloc& bloc = start();
        QVERIFY(bloc.isLogin());
        QCOMPARE(bloc.state().accessToken, QString("tok"));
        QCOMPARE(*bloc.state().userInfo().id, 12);
        QCOMPARE(*bloc.state().userInfo().nickname, QString("小明"));
        QCOMPARE(bloc.themeColor(), UiColors::themeColorSupport()[3].swatch);
    }

    void badStoredValuesGiveDefaults() {
        SpService& sp = SpService::to();
        testkit::waitFor(sp.setObject(SpKeys::kUserInfo, Json("not a user")));
        // A user record that is not an object gives an empty user, and theme index 42 gives the
        // first theme, entry 0.
        testkit::waitFor(sp.setInt(SpKeys::kThemeColorIndex, 42));
        GlobalBloc& bloc = start();
        QVERIFY(bloc.state().userInfo().isEmpty());
        QCOMPARE(bloc.themeColor(), UiColors::themeColorSupport()[0].swatch);
    }

    void logoutClearsTheSessionBeforeObserversRunAndKeepsTheDraft() {
        SpService& sp = SpService::to();
        testkit::waitFor(sp.setString(SpKeys::kAppToken, "tok"));
        testkit::waitFor(sp.setString(SpKeys::kAppCookie, "c=1"));
        testkit::waitFor(sp.setObject(SpKeys::kUserInfo, Json::parse(R"({"id":1})")));
        testkit::waitFor(sp.setBool(SpKeys::kPrivacyAuthorization, true));
        testkit::waitFor(sp.setObject(SpKeys::kCardEditDraft, Json::parse(R"({"pageType":1})")));
        testkit::waitFor(sp.setInt(SpKeys::kThemeColorIndex, 2));
        testkit::waitFor(sp.setBool(SpKeys::kMessageSwitch, false));
        GlobalBloc& bloc = start();

        QStringList order;
        GlobalBloc::deleteTokenInterceptors = [&] { order << "interceptors"; };
        QObject ctx;
        // These checks run inside logout(), at the moment isLogin changes. A QVERIFY that fails
        // here returns from the lambda alone, but still marks the test as failed.
        bloc.state().isLogin.listen(&ctx, [&] {
            order << "isLogin";
            // everything else is already done when observers run
            QVERIFY(bloc.state().accessToken.isEmpty());
            QVERIFY(bloc.state().userInfo().isEmpty());
            QVERIFY(!bloc.state().privacyAuthorized);
            QVERIFY(!sp.contains(SpKeys::kAppToken));
        });
        testkit::waitFor(bloc.logout());

        // The interceptors go first and isLogin changes last; one entry of each also shows that
        // neither ran twice.
        QCOMPARE(order, QStringList({"interceptors", "isLogin"}));
        QVERIFY(!bloc.isLogin());
        for (const QString& gone : {SpKeys::kAppToken, SpKeys::kUserInfo, SpKeys::kPrivacyAuthorization})
            QVERIFY2(!sp.contains(gone), qPrintable(gone));
        // kept: the cookie, the theme, the message switch and the unsaved editor draft
        QCOMPARE(sp.getString(SpKeys::kAppCookie), QString("c=1"));
        QCOMPARE(sp.getInt(SpKeys::kThemeColorIndex), 2);
        // The fallback passed here is true, so false can only come from the stored value.
        QCOMPARE(sp.getBool(SpKeys::kMessageSwitch, true), false);
        QCOMPARE(sp.getObject(SpKeys::kCardEditDraft)["pageType"], Json(1));
        QCOMPARE(bloc.state().cookie, QString("c=1"));
        QVERIFY(bloc.state().legalValueRequested());
    }

    void userRecordWritesElevenKeysInOrder() {
        // The two fields given show both sides: 12.0 is written as 12, and a field missing from
        // the input is written as null instead of being left out. The dump is compared as bytes,
        // so key order counts too.
        UserModelEntity u = UserModelEntity::fromJson(Json::parse(R"({"id":12.0,"role":"admin"})"));
        QCOMPARE(
            json::dump(u.toJson()),
            QByteArray(
                R"({"id":12,"nickname":null,"avatarUrl":null,"phone":null,"status":null,"wechat":null,)"
                R"("inviteCode":null,"intro":null,"role":"admin","signature":null,"backgroundUrl":null})"));
        QCOMPARE(u.toString(), json::dumpString(u.toJson()));
    }
};
MIVORA_TEST(TstGlobalBloc)
#include "tst_global_bloc.moc"
