// The menu against the real stand-in service: an SMS login through the providers adds the
// personal group (and the admin group for the admin phone); logout removes both.
#include "common/api/api_auth_provider.h"
#include "common/api/api_user_provider.h"
#include "home_fakes.h"
#include "net_fixture.h"
#include "service_process.h"
#include "test_kit.h"

namespace {
// Passed to the service at start and used again as the phone of the "admin" row, so both sides
// must keep the same value. The "user" row differs from it in the last digit alone.
const char* kAdminPhone = "13600000099";
}

class TstHomeDesktopService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

    // Looks the logic up in Get on each call, so it shows the menu as it stands now, in order. The
    // logic must have been put there first.
    QStringList tabs() {
        QStringList out;
        for (const auto& g : Get::find<HomeDesktopLogic>()->state.menuList)
            out << g.tab;
        return out;
    }

    // What the login dialog does with the providers: code, login, token, user, flag.
    bool smsLogin(const QString& phone) {
        Json ask = Json::object();
        ask["phone"] = phone;
        ask["action"] = "login_or_register";
        // Comparing with an optional holding 0 makes a missing answer fail as well as a non-zero
        // one.
        if (testkit::waitFor(RestAuthProvider().getLoginCode(ask)) != std::optional<int>(0))
            return false;
        // The phone is part of the pattern because one service process serves both rows: a code
        // logged for the other row's number cannot match.
        const QString code = m_service.waitForLog(QRegularExpression(
            QStringLiteral("发送至 %1 \\(login_or_register\\) 验证码: (\\d{4})").arg(phone)));
        Json login = Json::object();
        login["phone"] = phone;
        login["code"] = code;
        const auto data = testkit::waitFor(RestAuthProvider().loginAtParams(login));
        if (!data || !data->contains("accessToken"))
            return false;
        // The token goes into the state and the interceptors are set before the user is asked for,
        // since that request belongs to the login just made.
        GlobalState& state = GlobalBloc::to().state();
        state.accessToken = QString::fromStdString((*data)["accessToken"].get<std::string>());
        DioUtil::to().setTokenInterceptors();
        const auto user = testkit::waitFor(RestUserProvider().getUserInfo());
        if (!user)
            return false;
        state.isLogin.set(true);
        state.userInfo.set(UserModelEntity::fromJson(*user));
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_service.start({QStringLiteral("--admin-phone"), QString::fromLatin1(kAdminPhone)}));
    }
    void cleanupTestCase() { m_service.stop(); }
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void smsLoginAddsTheGroupsAndLogoutRemovesThem_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("loggedIn");
        QTest::newRow("user") << "13600000098" << QStringList{"模板中心", "工具箱", "个人中心"};
        QTest::newRow("admin") << kAdminPhone << QStringList{"模板中心", "工具箱", "个人中心", "管理中心"};
    }
    void smsLoginAddsTheGroupsAndLogoutRemovesThem() {
        QFETCH(QString, phone);
        QFETCH(QStringList, loggedIn);
        NetEnv env;
        // The origin is read from the running service, which initTestCase() started once for both
        // rows.
        qputenv("MIVORA_API_HOST", QByteArray::fromStdString(m_service.origin()));
        FakeBodies bodies;
        Get::put<HomeDesktopLogic>(std::make_unique<HomeDesktopLogic>(bodies.table(), HomeDesktopActions{},
                                                                      std::make_shared<FakeInstaller>()));
        QCOMPARE(tabs(), (QStringList{"模板中心", "工具箱"}));
        QVERIFY(smsLogin(phone));
        QCOMPARE(tabs(), loggedIn);
        // The login sets the flag and the user separately, yet each space body may be refreshed
        // just once.
        QCOMPARE(bodies["space"].refreshes, 1);
        QCOMPARE(bodies["space_source"].refreshes, 1);
        testkit::waitFor(GlobalBloc::to().logout());
        QCOMPARE(tabs(), (QStringList{"模板中心", "工具箱"}));
        // The selection must end on a group that is still in the menu after the logout.
        QCOMPARE(Get::find<HomeDesktopLogic>()->state.currentValue(), QStringLiteral("card"));
    }
};

MIVORA_TEST(TstHomeDesktopService)
#include "tst_home_desktop_service.moc"
