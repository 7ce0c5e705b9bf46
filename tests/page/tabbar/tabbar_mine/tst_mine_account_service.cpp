// Invitations and open-platform bindings against the real stand-in service, through the real
// providers.
#include "common/api/api_service.h"
#include "net_fixture.h"
#include "page/tabbar/tabbar_mine/invites/invites_logic.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_binding_list/platform_binding_list_logic.h"
#include "service_process.h"
#include "test_kit.h"

#include <QUrl>
#include <QUrlQuery>

// Runs the app's own providers over HTTP against a service process that is started once and shared
// by the tests, so accounts made in one test still exist in the next and each test uses its own
// phone numbers. init() points MIVORA_API_HOST at the process before a test builds its NetEnv and
// ApiService. The session helpers obtain a token and hand it to the global state, through which
// the logics under test then act. Expected results come from the service's answers, seen in the
// logic's state and in the toasts.
class TstMineAccountService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

    // Replaces whatever session was active. setTokenInterceptors() gets no token as an argument,
    // so the state is filled first; isLogin comes last, so its listeners already find the token in
    // place.
    void useToken(const std::string& token) {
        GlobalState& state = GlobalBloc::to().state();
        state.accessToken = QString::fromStdString(token);
        DioUtil::to().setTokenInterceptors();
        state.isLogin.set(true);
    }
    // Logs the phone in as the session's user, as a login page would.
    bool phoneSession(const std::string& phone) {
        const std::string token = m_service.login(phone);
        if (token.empty())
            return false;
        useToken(token);
        // Needs the token installed just above. When this request fails, the token and the login
        // flag stay set while userInfo is still the previous one, so callers must stop on false.
        const auto user = testkit::waitFor(ApiService::to().userProvider().getUserInfo());
        if (!user)
            return false;
        GlobalBloc::to().state().userInfo.set(UserModelEntity::fromJson(*user));
        return true;
    }
    // A new WeChat user scans the stand-in's QR page and confirms; the token of its open login.
    std::string qrSession() {
        const std::string callback = m_service.origin() + "/api/v1//auth/wechat/web_login_callback";
        // The callback is itself a URL, so it is percent-encoded to remain one query value of the
        // outer request.
        const testkit::Reply page = m_service.request(
            "GET", "/connect/qrconnect?appid=wx1&redirect_uri=" +
                       QUrl::toPercentEncoding(QString::fromStdString(callback)).toStdString() +
                       "&response_type=code&scope=snsapi_login&state=st");
        const auto ticket =
            QRegularExpression("/connect/qrcode/([0-9a-f]{32})").match(QString::fromStdString(page.raw));
        if (!ticket.hasMatch())
            return {};
        // The confirm link carries a secret that the page does not show here, so it is taken from
        // the service's log. The ticket is part of the pattern, which keeps the line of another
        // scan from matching, and the group leaves out the host because request() takes a path.
        const QString confirm = m_service.waitForLog(QRegularExpression(
            "请打开: http://127\\.0\\.0\\.1:\\d+(/connect/confirm\\?ticket=" + ticket.captured(1) +
            "&secret=[0-9a-f]{32})"));
        if (m_service.request("GET", confirm.toStdString()).code() != 0)
            return {};
        // Polling comes after the confirmation, since the redirect with the login code is read
        // from this answer: a redirect ending in ?code=abc yields abc. A missing redirect becomes
        // an empty string and so an empty code.
        const testkit::Reply poll =
            m_service.request("GET", "/connect/qrconnect/poll?ticket=" + ticket.captured(1).toStdString());
        const QUrl redirect(QString::fromStdString(poll.data().value("redirect", std::string())));
        const std::string code = QUrlQuery(redirect).queryItemValue("code").toStdString();
        return m_service
            .api("POST", "/v1/auth/open/login", testkit::Json{{"code", code}, {"type", "wechat_web"}})
            .data()
            .value("accessToken", std::string());
    }

private slots:
    void initTestCase() {
        // The tests log one phone in twice within moments, so the SMS interval is set to zero.
        QVERIFY(m_service.start({QStringLiteral("--qr-per-minute"), QStringLiteral("1000"),
                                 QStringLiteral("--sms-interval"), QStringLiteral("0")}));
    }
    void cleanupTestCase() { m_service.stop(); }
    void init() { qputenv("MIVORA_API_HOST", QByteArray::fromStdString(m_service.origin())); }
    // The variable belongs to the whole test program, so it is removed before another class can
    // pick it up.
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void aSecondAccountEntersTheFirstsCode() {
        NetEnv env;
        Get::put<ApiService>(std::make_unique<ApiService>());
        QVERIFY(phoneSession("13700000031"));
        const UserModelEntity first = GlobalBloc::to().state().userInfo();
        // Read while the first account is still the session's user; the next phoneSession()
        // replaces it.
        const QString code = InvitesLogic::ownInviteCode();
        QVERIFY(!code.isEmpty());

        QVERIFY(phoneSession("13700000032"));
        std::optional<InviterUser> welcomed;
        InvitesLogic second(MineActions::real(), [&welcomed](const InviterUser& u) { welcomed = u; });
        testkit::waitFor(second.initData());
        QVERIFY(!second.state.inviter);
        QCOMPARE(second.state.inviteCount, 0);
        second.setInviteCode(code);
        testkit::waitFor(second.submitInvites());
        QVERIFY2(welcomed, qPrintable(env.toasts.join(" | ")));
        QCOMPARE(welcomed->id, first.id);
        QCOMPARE(welcomed->nickname, first.nickname);
        QVERIFY(second.state.inviter);

        // the code of spaces goes out as typed; the service answers with its message
        const qsizetype shown = env.toasts.size();
        second.setInviteCode(QStringLiteral("   "));
        testkit::waitFor(second.submitInvites());
        QCOMPARE(env.toasts.size(), shown + 1);

        // The count is fetched anew under the first account: one accepted code makes 1, the blank
        // one added nothing, and inviting somebody gives the inviter no inviter.
        QVERIFY(phoneSession("13700000031"));
        InvitesLogic again(MineActions::real());
        testkit::waitFor(again.initData());
        QCOMPARE(again.state.inviteCount, 1);
        QVERIFY(!again.state.inviter);
    }

    void aQrAccountKeepsItsLastWeChatUntilAPhoneIsBound() {
        NetEnv env;
        Get::put<ApiService>(std::make_unique<ApiService>());
        const std::string token = qrSession();
        QVERIFY(!token.empty());
        useToken(token);
        MineActions services = MineActions::real();
        // Pauses in the logic end at once, so the test does not sit through them.
        services.wait = [](int) -> QCoro::Task<void> { co_return; };
        std::function<void()> confirmed;
        MineNavigator navigator;
        // Keeps the callback instead of running it, so the test decides when the user confirms.
        navigator.confirm = [&confirmed](const QString&, const QString&, std::function<void()> onConfirm) {
            confirmed = std::move(onConfirm);
        };
        PlatformBindingListLogic logic(QVariantMap{{"name", "微信"}, {"platform", "wechat"}}, services,
                                       navigator);
        logic.onInit();
        testkit::waitFor(logic.refresh());
        QCOMPARE(logic.state.list().size(), size_t(2));
        const AuthPlatformBindingEntity account = *logic.state.list()[0].bindingEntity;
        QVERIFY(account.id);
        QVERIFY(account.nickname.value_or(QString()).startsWith("微信用户"));

        // Skips the confirmation and goes straight to the request, which the service refuses
        // because no phone is bound; both entries must survive.
        testkit::waitFor(logic.deleteAtIndex(0));
        QVERIFY2(env.toasts.contains("请先绑定手机号，再解绑最后一个第三方账号"),
                 qPrintable(env.toasts.join(" | ")));
        QCOMPARE(logic.state.list().size(), size_t(2));

        const std::string phone = "13700000033";
        const std::string code = m_service.sendCode(phone, "bind_auth_phone", token);
        QVERIFY(!code.empty());
        const testkit::Reply bound = m_service.api("POST", "/v1/auth/phone/bind",
                                                   testkit::Json{{"phone", phone}, {"code", code}}, token);
        QCOMPARE(bound.code(), 0);
        // Binding may hand out a new token; if the reply has none, the old one is kept.
        useToken(bound.data().value("accessToken", token));
        // The tap only asks. The deletion starts from the stored callback and finishes later,
        // hence the retrying compare.
        logic.deleteTapAtIndex(0);
        QVERIFY(confirmed);
        confirmed();
        QTRY_COMPARE(logic.state.list().size(), size_t(1));
        QVERIFY(env.toasts.contains("解除成功"));
    }
};

MIVORA_TEST(TstMineAccountService)
#include "tst_mine_account_service.moc"
