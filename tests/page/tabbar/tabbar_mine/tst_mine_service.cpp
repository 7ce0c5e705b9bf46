// The personal pages against the real stand-in service, through the real providers.
#include "app_session.h"
#include "common/api/api_service.h"
#include "net_fixture.h"
#include "page/login/logic/user_info_logic.h"
#include "page/tabbar/tabbar_mine/close_account/close_account_logic.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"
#include "page/tabbar/tabbar_mine/user_info_edit/user_info_edit_logic.h"
#include "service_process.h"
#include "test_kit.h"

// One service process runs for the whole class, started before the first test and stopped after
// the last, so an account made by one test is still there for the next. The tests therefore sign
// in with different numbers.
class TstMineService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;
    // The origin goes into the environment before ApiService is built. After a service restart
    // this must run again, because the origin carries the new port.
    static void useService(const testkit::ServiceProcess& service) {
        qputenv("MIVORA_API_HOST", QByteArray::fromStdString(service.origin()));
        Get::put<ApiService>(std::make_unique<ApiService>());
    }

private slots:
    void initTestCase() { QVERIFY(m_service.start()); }
    void cleanupTestCase() { m_service.stop(); }
    // Removes the origin so that the next test cannot pick up the address of a service that is
    // gone.
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void aNicknameChangeShowsInTheAccountMenu() {
        NetEnv env;
        useService(m_service);
        QVERIFY(testkit::appSession(m_service, "13700000011"));
        UserInfoTextEditLogic logic(QVariant::fromValue(TextEditType::nickname));
        logic.onInit();
        // The two leading blanks are part of the test: both the session and the service must keep
        // them.
        logic.setText(QStringLiteral("  新的昵称"));
        testkit::waitFor(logic.onSubmit());
        QCOMPARE(UserInfoText::nickname(GlobalBloc::to().state().userInfo()), QString("  新的昵称"));
        // Reads the user back through the provider, so the check covers what the service stored
        // and not just the local session state.
        const auto me = testkit::waitFor(ApiService::to().userProvider().getUserInfo());
        QVERIFY(me);
        QCOMPARE(UserModelEntity::fromJson(*me).nickname, std::optional<QString>("  新的昵称"));
        QVERIFY2(env.toasts.contains("更新成功"), qPrintable(env.toasts.join(" | ")));
    }

    void logoutEndsTheSessionWhateverTheServiceAnswers() {
        NetEnv env;
        useService(m_service);
        QVERIFY(testkit::appSession(m_service, "13700000012"));
        QElapsedTimer t;
        t.start();
        testkit::waitFor(MineAccount::logout());
        QVERIFY(!GlobalBloc::to().isLogin());
        QVERIFY(GlobalBloc::to().state().accessToken.isEmpty());
        // Logout has to come back within five seconds and without a toast.
        QVERIFY(t.elapsed() < 5000);
        QVERIFY2(env.toasts.isEmpty(), qPrintable(env.toasts.join(QStringLiteral(" | "))));
    }

    void closingEndsWithTheNumberRegisteringAnew() {
        testkit::ServiceProcess service;
        const QStringList closeArgs = {QStringLiteral("--close-delay"), QStringLiteral("0"),
                                       QStringLiteral("--sms-interval"), QStringLiteral("0")};
        if (!service.start(closeArgs))
            QSKIP("this stand-in does not close accounts");
        // Declared outside the inner block because the id must outlive the first NetEnv.
        decltype(GlobalBloc::to().state().userInfo().id) before{};
        {
            NetEnv env;
            useService(service);
            QVERIFY(testkit::appSession(service, "13700000013"));
            before = GlobalBloc::to().state().userInfo().id;
            CloseAccountLogic logic;
            testkit::waitFor(logic.exit());
            QVERIFY2(!GlobalBloc::to().isLogin(), qPrintable(env.toasts.join(" | ")));
        }
        // the sweep runs at start; the restarted service listens on a new port, which the
        // network set-up reads when it is made
        service.stop();
        QVERIFY(service.start(closeArgs));
        NetEnv env;
        useService(service);
        QVERIFY2(testkit::appSession(service, "13700000013"), qPrintable(env.toasts.join(" | ")));
        // A different id shows that the number registered anew; the same id would mean that
        // closing had merely signed the user out.
        QVERIFY(GlobalBloc::to().state().userInfo().id != before);
        service.stop();
    }
};

MIVORA_TEST(TstMineService)
#include "tst_mine_service.moc"
