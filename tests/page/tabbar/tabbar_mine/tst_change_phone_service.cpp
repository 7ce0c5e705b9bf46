// Both change-of-phone front ends against the real stand-in service: the codes come from the
// service log, the requests go through the real providers.
#include "common/api/api_service.h"
#include "net_fixture.h"
#include "page/login/logic/desktop_change_phone_logic.h"
#include "page/login/logic/sms_code_flow.h"
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_logic.h"
#include "service_process.h"
#include "test_kit.h"

// Each test moves its own pair of numbers, because one service runs for the whole class and an
// account that was moved stays moved.
class TstChangePhoneService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

    // The request runs on this thread's event loop, so the wait keeps it turning.
    QString codeFor(const QString& phone, const QString& action) {
        // Both the number and the action are in the pattern, so a login code for the same number
        // is not taken for a verify_old_phone code.
        const QRegularExpression re(QStringLiteral("发送至 %1 \\(%2\\) 验证码: (\\d{4})").arg(phone, action));
        QString code;
        // Gives up after 100 rounds of 20 ms, about two seconds of waiting, and then returns an
        // empty string.
        for (int i = 0; i < 100 && code.isEmpty(); ++i) {
            QTest::qWait(20);
            code = m_service.waitForLog(re, 0);
        }
        return code;
    }

    bool smsLogin(const QString& phone) {
        // A missing answer differs from optional 0 just as another code does, so both end the
        // login here.
        if (testkit::waitFor(ApiService::to().authProvider().getLoginCode(SmsCodeFlow::codeRequest(
                phone, QStringLiteral("login_or_register")))) != std::optional<int>(0))
            return false;
        Json login = Json::object();
        login["phone"] = phone;
        login["code"] = codeFor(phone, QStringLiteral("login_or_register"));
        const auto data = testkit::waitFor(ApiService::to().authProvider().loginAtParams(login));
        if (!data || !data->contains("accessToken"))
            return false;
        GlobalState& state = GlobalBloc::to().state();
        // The token has to be in place before the interceptors are set and the user is asked for.
        state.accessToken = QString::fromStdString((*data)["accessToken"].get<std::string>());
        DioUtil::to().setTokenInterceptors();
        const auto user = testkit::waitFor(ApiService::to().userProvider().getUserInfo());
        if (!user)
            return false;
        state.isLogin.set(true);
        state.userInfo.set(UserModelEntity::fromJson(*user));
        return true;
    }

    // Types, asks for the code, types the code from the log once its answer arrived (as a user
    // who got the SMS would) and confirms: one step of either front end.
    template <class L>
    void step(L& logic, const QStringList& toasts, const QString& phone, const QString& action) {
        // The second step already finds the toast of the first one in the list, so it waits for
        // the count to grow, not for the text to appear.
        const auto sentBefore = toasts.count(SmsCodeFlow::kCodeSent);
        logic.setPhone(phone);
        // The two classes name this handler differently; if constexpr drops the branch that would
        // not compile for L.
        if constexpr (std::is_same_v<L, DesktopChangePhoneLogic>)
            logic.onCodeTap();
        else
            logic.codeButtonOnTap();
        const QString code = codeFor(phone, action);
        // A failure here leaves step() alone; changeTwice() still goes on to its own next check.
        QVERIFY(!code.isEmpty());
        QTRY_VERIFY(toasts.count(SmsCodeFlow::kCodeSent) > sentBefore);
        logic.setCode(code);
        logic.onNextTap();
    }

    // Logs in with the old number, proves it, binds the new one, then looks for the new number in
    // memory, in local storage and at the service.
    template <class L> void changeTwice(const QString& oldPhone, const QString& newPhone) {
        NetEnv env;
        // Set before ApiService is built, so the address is there whenever it is read.
        qputenv("MIVORA_API_HOST", QByteArray::fromStdString(m_service.origin()));
        Get::put<ApiService>(std::make_unique<ApiService>());
        QVERIFY(smsLogin(oldPhone));
        L logic;
        QSignalSpy closed(&logic, &L::closeRequested);
        step(logic, env.toasts, oldPhone, QStringLiteral("verify_old_phone"));
        // A token marks the old number as verified; the second step then goes on with the same
        // logic object.
        QTRY_VERIFY(logic.state.token.size() > 0);
        step(logic, env.toasts, newPhone, QStringLiteral("bind_new_phone"));
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(GlobalBloc::to().state().userInfo().phone, std::optional<QString>(newPhone));
        QTRY_COMPARE(UserModelEntity::fromJson(SpService::to().getObject(SpKeys::kUserInfo)).phone,
                     std::optional<QString>(newPhone));
        const auto me = testkit::waitFor(ApiService::to().userProvider().getUserInfo());
        QVERIFY(me);
        QCOMPARE(UserModelEntity::fromJson(*me).phone, std::optional<QString>(newPhone));
        QVERIFY2(!env.toasts.isEmpty() && env.toasts.last() == QStringLiteral("修改成功"),
                 qPrintable(env.toasts.join(" | ")));
    }

private slots:
    // Each run asks for two codes on the old number in quick succession, one for the login and one
    // for the change.
    void initTestCase() { QVERIFY(m_service.start({QStringLiteral("--sms-interval"), QStringLiteral("0")})); }
    void cleanupTestCase() { m_service.stop(); }
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void dialogMovesTheAccountToANewNumber() {
        changeTwice<DesktopChangePhoneLogic>(QStringLiteral("13700000001"), QStringLiteral("13700000002"));
    }
    void pageMovesTheAccountToANewNumber() {
        changeTwice<UserChangePhoneLogic>(QStringLiteral("13700000003"), QStringLiteral("13700000004"));
    }
};

MIVORA_TEST(TstChangePhoneService)
#include "tst_change_phone_service.moc"
