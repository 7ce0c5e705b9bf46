/*
 * Drives LoginLogic through its public calls and checks what it sends, shows and stores, with no
 * window and no server. page() builds a logic whose actions and dialogs are lambdas that write
 * into this object's members, while requests go to fake providers that record their parameters.
 * init() must have filled Get before a logic is made, and settle() must run before results are
 * read, because the requests are coroutines that finish through the event loop.
 */
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/http/ui_hooks.h"
#include "fake_auth_provider.h"
#include "fake_user_provider.h"
#include "page/login/logic/login_logic.h"
#include "page/login/logic/login_sequence.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QCoro/QCoroTimer>

class TstLoginPageLogic : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QStringList toasts;
    QStringList errors;
    int codeRequests = 0;
    QList<Json> smsLogins;
    QList<Json> authLogins;
    std::function<void()> pendingConsent;
    std::function<void()> pendingPaste;

    // The platform's and the window's side; the requests go to fake auth and user providers put
    // in Get here.
    LoginActions fakes() {
        testkit::FakeAuthProvider& auth = testkit::FakeAuthProvider::install();
        auth.on.getLoginCode.replies([this](Json) -> QCoro::Task<std::optional<int>> {
            ++codeRequests;
            co_return 0;
        });
        auth.on.loginAtParams.replies([this](Json p) -> QCoro::Task<std::optional<Json>> {
            smsLogins << p;
            co_return Json{{"accessToken", "tok"}};
        });
        auth.on.authLoginAtParams.replies(
            [this](Json p) -> QCoro::Task<std::optional<AuthLoginResponseEntity>> {
                authLogins << p;
                AuthLoginResponseEntity e;
                e.accessToken = QStringLiteral("tok");
                co_return e;
            });
        // A login asks for the user as well as the token, so the fake answers with a small object
        // that carries just an id.
        testkit::FakeUserProvider::install().on.getUserInfo.returns(Json{{"id", 1}});
        LoginActions s;
        s.isWechatInstalled = [] { return false; };
        s.showSuccess = [this](const QString& t) { toasts << t; };
        return s;
    }
    std::unique_ptr<LoginLogic> page() {
        auto l = std::make_unique<LoginLogic>(fakes());
        // The question is stored and not answered, so a test can first check that nothing was sent
        // and then agree by calling the stored function.
        l->askConsent = [this](std::function<void()> agree) { pendingConsent = std::move(agree); };
        l->askPaste = [this](std::function<void()> confirm) { pendingPaste = std::move(confirm); };
        l->showError = [this](const QString& t) { errors << t; };
        return l;
    }
    // Ten passes, not one, because an event handled in one pass can post another that the next
    // step of a login waits for. The fakes here reply without sleeping, so no real time has to
    // pass.
    void settle() {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerPreferences(*dir);
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        Get::put<DioUtil>(std::make_unique<DioUtil>());
        // QtTest runs the slots and data rows on one object, so whatever an earlier test recorded
        // has to be dropped here or the exact counts below would fail.
        toasts.clear();
        errors.clear();
        codeRequests = 0;
        smsLogins.clear();
        authLogins.clear();
        pendingConsent = nullptr;
        pendingPaste = nullptr;
        UiHooks::showToast = [this](const QString& t) { toasts << t; };
    }
    void cleanup() {
        Get::removeAll();
        // The hook is shared by the whole program and its lambda captures this object, so it is
        // not left set after a test.
        UiHooks::showToast = nullptr;
    }

    // The phone check comes before the consent question: ten digits give neither a question nor a
    // request. With eleven digits the first tap only asks, and agreeing sends the request without
    // a second tap.
    void consentGateThenCodeThenAutoSubmit() {
        auto l = page();
        QSignalSpy closed(l.get(), &LoginLogic::closeRequested);
        l->setPhone("1380013800");
        l->codeButtonOnTap();
        QCOMPARE(codeRequests, 0);
        QVERIFY(!pendingConsent);
        l->setPhone("13800138000");
        QVERIFY(l->state.isLoginEnable());
        l->codeButtonOnTap();
        QCOMPARE(codeRequests, 0);
        QVERIFY(pendingConsent);
        pendingConsent();
        settle();
        QCOMPARE(codeRequests, 1);
        QVERIFY(l->state.isAgreePrivacy());
        QVERIFY(l->state.isCodeSent());
        QCOMPARE(toasts, QStringList{"验证码已发送"});
        // Three digits are only kept; the fourth submits the login by itself, with no tap on a
        // button.
        l->setCode("123");
        QVERIFY(smsLogins.isEmpty());
        l->setCode("1234");
        settle();
        QCOMPARE(smsLogins.size(), 1);
        // The extra parentheses keep the commas in the braces from being read as further macro
        // arguments.
        QCOMPARE(smsLogins[0], (Json{{"phone", "13800138000"}, {"code", "1234"}}));
        QVERIFY(GlobalBloc::to().isLogin());
        QCOMPARE(SpService::to().getString(SpKeys::kAppToken), QString("tok"));
        QCOMPARE(closed.count(), 1);
    }

    // The countdown is still running when the pane closes, yet the next tap sends a second
    // request. Closing therefore has to lift the block that a running count puts on the button.
    void closingTheCodePaneAllowsANewCodeAtOnce() {
        auto l = page();
        l->checkBoxOnTap(true);
        l->setPhone("13800138000");
        l->codeButtonOnTap();
        settle();
        QVERIFY(l->sms.countdown.isCounting());
        l->closeCodePane();
        QVERIFY(!l->state.isCodeSent());
        l->codeButtonOnTap();
        settle();
        QCOMPARE(codeRequests, 2);
    }

    // Pasted text stays out of the state until the user confirms. Then "12 34" loses its space,
    // becomes "1234", and being four digits long is submitted like a typed code.
    void pasteAsksFirst() {
        auto l = page();
        l->checkBoxOnTap(true);
        l->setPhone("13800138000");
        l->pasteCode("12 34");
        QVERIFY(l->state.code.isEmpty());
        QVERIFY(pendingPaste);
        pendingPaste();
        settle();
        QCOMPARE(l->state.code, QString("1234"));
        QCOMPARE(smsLogins.size(), 1);
    }

    // Code 0 logs in, -2 and -4 each have their own message, and -1 ends silently. An empty error
    // column means that no message is expected.
    void wechatAnswers_data() {
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("logins");
        QTest::newRow("granted") << 0 << "" << 1;
        QTest::newRow("cancelled") << -2 << "用户取消授权" << 0;
        QTest::newRow("refused") << -4 << "用户拒绝授权" << 0;
        QTest::newRow("other") << -1 << "" << 0;
    }
    void wechatAnswers() {
        QFETCH(int, errorCode);
        QFETCH(QString, error);
        QFETCH(int, logins);
        auto l = page();
        int closes = 0;
        l->closeWechatQr = [&] { ++closes; };
        l->onWechatResponse(LoginLogic::WechatResponse::qrCodeAuthFinished, errorCode, "abc");
        settle();
        // The QR window is closed once for every answer, a refusal or an unknown code included.
        QCOMPARE(closes, 1);
        QCOMPARE(errors, error.isEmpty() ? QStringList{} : QStringList{error});
        QCOMPARE(int(authLogins.size()), logins);
        if (logins) {
            QCOMPARE(authLogins[0], (Json{{"code", "abc"}, {"type", "wechat_app"}}));
            QCOMPARE(toasts, QStringList{"登录成功"});
        }
    }

    // Two different gaps lead to the same message: first a result code of 0 with no data, then
    // data that holds a code but a result code of 1. Neither may start a login request.
    void authResultWithoutCodeIsAnError() {
        auto l = page();
        ShareResponseEntity e;
        e.code = 0;
        l->onResponseAuthResultAtEntity(e, "apple_app");
        e.code = 1;
        e.data = Json{{"code", "x"}};
        l->onResponseAuthResultAtEntity(e, "apple_app");
        settle();
        QCOMPARE(errors, (QStringList{"授权登录失败,未获取到code", "授权登录失败,未获取到code"}));
        QVERIFY(authLogins.isEmpty());
        ShareResponseEntity ok;
        ok.data = Json{{"code", "abc"}};
        // The dump is compared as text, so the key order, the default code of 0 and the null for
        // an unset message are part of the expectation.
        QCOMPARE(ok.toJson().dump(), std::string(R"({"code":0,"message":null,"data":{"code":"abc"}})"));
    }

    void platformsOfThisMachineSendNothing() {
        LoginActions real = LoginActions::real();
        QVERIFY(!real.isWechatInstalled());
        QVERIFY(!real.wechatAuthByQRCode(Json::object()));
        QVERIFY(!testkit::waitFor(real.appleSignIn()).has_value());
        LoginActions s = fakes();
        // Only the Apple sign-in is the real one; the requests still go to the fakes. Its empty
        // result must end the login quietly, with neither an error nor a request.
        s.appleSignIn = real.appleSignIn;
        LoginLogic l(s);
        l.showError = [this](const QString& t) { errors << t; };
        l.checkBoxOnTap(true);
        l.thirdLoginAtApple();
        settle();
        QVERIFY(errors.isEmpty());
        QVERIFY(authLogins.isEmpty());
        QVERIFY(!l.checkEnvAvailable());
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included after it, as the
// next line does.
MIVORA_TEST(TstLoginPageLogic)
#include "tst_login_page_logic.moc"
