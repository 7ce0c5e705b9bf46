/*
 * Follows a login from the typed or scanned input to the stored token, user and login flag, and
 * checks that a failed or abandoned login leaves none of them behind. Input checks, the countdown
 * and the QR addresses are tested directly; the sequences run either through the desktop dialog's
 * logic or on a LoginSequence made in the test. init() sets the fake replies, the hooks and the
 * manual tick source before a logic is made, and tests then change single replies. Qt's log is
 * captured for the whole run and searched at the end.
 */
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/http/ui_hooks.h"
#include "common/utils/flash_click.h"
#include "fake_auth_provider.h"
#include "fake_user_provider.h"
#include "page/login/logic/desktop_login_logic.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"
#include "page/login/logic/qr_login_address.h"
#include "page/login/phone_fakes.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QCoro/QCoroTimer>
#include <QUrlQuery>

namespace {
// A long, distinctive text, so that finding it in the log or in the preferences file can only mean
// that the token itself got there.
const QString kToken = QStringLiteral("tok.SECRET-TOKEN-VALUE.sig");
const QString kCode = QStringLiteral("CODE4711");

// A message handler is a plain function without access to the test object, so the lines live in a
// static that is created on first use.
QStringList& messages() {
    static QStringList all;
    return all;
}

// The earlier handler is not called from here, so Qt messages are only collected, not printed,
// while this one is installed.
void collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    messages().append(text);
}
} // namespace

class TstLoginSequences : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QStringList toasts;
    QStringList successes;
    // Loadings and dismissals are counted apart so that a test can compare them: equal numbers
    // mean that no loading overlay was left open.
    int loadings = 0;
    int dismissals = 0;
    int codeRequests = 0;
    int smsLogins = 0;
    QList<Json> authLogins;
    // The fakes read these replies through this object when they answer, not when they are
    // installed, so a test may change them after init(). An empty optional is a request that
    // brought no result.
    std::optional<int> codeReply = 0;
    std::optional<Json> loginReply;
    std::optional<AuthLoginResponseEntity> authReply;
    // the user request after a login; its gate holds the answer when a test wants
    testkit::FakeUserProvider* user = nullptr;
    QtMessageHandler previous = nullptr;

    GlobalBloc& bloc() { return GlobalBloc::to(); }

    // The requests go to fake auth and user providers, put in Get for each test.
    void installProviders() {
        testkit::FakeAuthProvider& auth = testkit::FakeAuthProvider::install();
        auth.on.getLoginCode.replies([this](Json) -> QCoro::Task<std::optional<int>> {
            // The count goes up before the sleep, so it tells requests sent, not requests
            // answered. The millisecond keeps the request open long enough for a second tap or a
            // close to happen in between.
            ++codeRequests;
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            co_return codeReply;
        });
        auth.on.loginAtParams.replies([this](Json p) -> QCoro::Task<std::optional<Json>> {
            ++smsLogins;
            Q_UNUSED(p);
            co_return loginReply;
        });
        auth.on.authLoginAtParams.replies(
            [this](Json p) -> QCoro::Task<std::optional<AuthLoginResponseEntity>> {
                authLogins.append(p);
                co_return authReply;
            });
        // Renewed for each test, because cleanup() empties Get and the pointer must not be kept
        // beyond that.
        user = &testkit::FakeUserProvider::install();
        user->on.getUserInfo.returns(Json::parse(R"({"id":7,"nickname":"小明","phone":"13800138000"})"));
    }

    // The window's side: the success message, recorded.
    DesktopLoginActions fakes() {
        DesktopLoginActions s;
        s.showSuccess = [this](const QString& t) { successes << t; };
        return s;
    }

    // How a sequence made here shows its success: recorded.
    ShowSuccess recordedSuccess() { return fakes().showSuccess; }

    // The phone and the code are both valid from the start, so a test overwrites only the value it
    // is about.
    std::unique_ptr<DesktopLoginLogic> dialog() {
        auto logic = std::make_unique<DesktopLoginLogic>(fakes());
        logic->setPhone(QStringLiteral("13800138000"));
        logic->setCode(QStringLiteral("1234"));
        return logic;
    }

    // The cast is unchecked. It holds only for a countdown whose tick source came from the factory
    // that init() sets.
    static ManualTicks* ticksOf(const SmsCountdown& c) { return static_cast<ManualTicks*>(c.tickSource()); }

    // The passes carry the coroutines forward, the 5 ms wait lets the 1 ms sleep of the code
    // request run out, and the last pass handles what that set off.
    void settle() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QTest::qWait(5);
        QCoreApplication::processEvents();
    }

    // Asks whether the key exists, so a token that was stored as an empty text would still count
    // as stored.
    bool storedToken() const { return SpService::to().contains(SpKeys::kAppToken); }

private slots:
    void initTestCase() { previous = qInstallMessageHandler(collect); }
    void cleanupTestCase() {
        // Restored before the checks, because a failing QVERIFY2 returns at once and would
        // otherwise leave the collecting handler installed.
        qInstallMessageHandler(previous);
        // nothing a login handled may reach the log
        for (const QString& line : messages()) {
            QVERIFY2(!line.contains(kToken), qPrintable(line));
            QVERIFY2(!line.contains(kCode), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("state=")), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("web_login_callback")), qPrintable(line));
        }
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerPreferences(*dir);
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        Get::put<DioUtil>(std::make_unique<DioUtil>());
        FlashClick::reset();
        toasts.clear();
        successes.clear();
        loadings = dismissals = codeRequests = smsLogins = 0;
        authLogins.clear();
        codeReply = 0;
        // Both replies are set anew for each test, since some tests take the token out of them or
        // change them in other ways.
        loginReply = Json{{"accessToken", kToken.toStdString()}};
        authReply = AuthLoginResponseEntity{};
        authReply->accessToken = kToken;
        installProviders();
        UiHooks::showToast = [this](const QString& t) { toasts << t; };
        UiHooks::showLoading = [this] { ++loadings; };
        UiHooks::dismissLoading = [this] { ++dismissals; };
        // The countdown moves only when a test fires a tick, so sixty seconds take no real time.
        // This has to be set before a dialog is made.
        SmsCountdown::tickFactory = [] { return std::make_unique<ManualTicks>(); };
    }
    void cleanup() {
        Get::removeAll();
        // The hooks are shared by the whole program and capture this object, so they are cleared
        // together with the test.
        UiHooks::showToast = nullptr;
        UiHooks::showLoading = nullptr;
        UiHooks::dismissLoading = nullptr;
        SmsCountdown::tickFactory = nullptr;
    }

    // ---- checks -----------------------------------------------------------------------------

    void phoneTest_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("ok");
        QTest::newRow("eleven digits") << "13800138000" << true;
        QTest::newRow("ten digits") << "1380013800" << false;
        QTest::newRow("twelve digits") << "138001380001" << false;
        QTest::newRow("dashes") << "138-0013-80" << true;
        QTest::newRow("spaces") << "138 0013 80" << true;
        QTest::newRow("leading space not trimmed") << " 1380013800" << false;
        QTest::newRow("letters") << "1380013800a" << false;
        QTest::newRow("plus prefix") << "+8613800138" << true;
        QTest::newRow("empty") << "" << false;
    }
    void phoneTest() {
        QFETCH(QString, phone);
        QFETCH(bool, ok);
        QCOMPARE(LoginChecks::phoneIsEnable(phone), ok);
    }

    void smsLoginChecksAndTheirToasts_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("requests");
        QTest::newRow("ten digits") << "1380013800"
                                    << "1234"
                                    << "请检查手机号" << 0;
        QTest::newRow("no code") << "13800138000"
                                 << ""
                                 << "请输入验证码" << 0;
        QTest::newRow("three digits") << "13800138000"
                                      << "123"
                                      << "请检查验证码" << 0;
        QTest::newRow("four digits") << "13800138000"
                                     << "1234"
                                     << "登录成功" << 1;
        QTest::newRow("six digits") << "13800138000"
                                    << "123456"
                                    << "登录成功" << 1;
    }
    // The checks run in order, the phone first, then an empty code, then a short one, and the
    // first that fails shows its message and stops the request.
    void smsLoginChecksAndTheirToasts() {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        QFETCH(int, requests);
        auto logic = dialog();
        logic->setPhone(phone);
        logic->setCode(code);
        logic->onLoginTap();
        settle();
        QCOMPARE(smsLogins, requests);
        // Check messages arrive through the toast hook and the success through the window's
        // action, so the lists are joined. value(0) gives an empty text if nothing was shown,
        // where at(0) would assert.
        QCOMPARE((toasts + successes).value(0), toast);
    }

    // Everything but the digits goes first and the rest is cut to six: "12 34-56 78" becomes
    // 12345678 and then 123456. Full width digits are dropped too, although QChar::isDigit would
    // accept them, so the filter has to be limited to ASCII.
    void codeFieldKeepsSixDigits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("pasted with text") << "验证码: 12 34-56 78"
                                          << "123456";
        QTest::newRow("short") << "12a"
                               << "12";
        QTest::newRow("full width digits dropped") << "１２３4"
                                                   << "4";
    }
    void codeFieldKeepsSixDigits() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        auto logic = dialog();
        logic->setCode(typed);
        QCOMPARE(logic->state.code, kept);
    }

    void accessTokenOfAReply_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("token");
        QTest::newRow("text") << R"({"accessToken":"abc"})"
                              << "abc";
        QTest::newRow("missing") << R"({"token":"abc"})"
                                 << "";
        QTest::newRow("empty") << R"({"accessToken":""})"
                               << "";
        QTest::newRow("number") << R"({"accessToken":12})"
                                << "";
        QTest::newRow("not a map") << R"(["accessToken"])"
                                   << "";
        QTest::newRow("null") << "null"
                              << "";
    }
    // Only a text under accessToken counts: the number 12 is not turned into "12", and a reply
    // that is not a map gives no token and does not throw. value_or makes a missing token and an
    // empty one look the same here.
    void accessTokenOfAReply() {
        QFETCH(QString, reply);
        QFETCH(QString, token);
        QCOMPARE(LoginChecks::accessTokenOf(Json::parse(reply.toStdString())).value_or(QString()), token);
    }

    // ---- countdown --------------------------------------------------------------------------

    void countdownLabelsOnFakeTicks() {
        SmsCountdown c(SmsCountdown::Labels::getCode());
        QCOMPARE(c.text(), QString("获取验证码"));
        c.start();
        QVERIFY(c.isCounting());
        QCOMPARE(c.text(), QString("获取验证码"));
        QStringList seen;
        for (int i = 0; i < SmsCountdown::kSeconds; ++i) {
            ticksOf(c)->fire();
            seen << c.text();
        }
        QCOMPARE(seen.first(), QString("60s后重新获取"));
        QCOMPARE(seen.at(58), QString("2s后重新获取"));
        QCOMPARE(seen.last(), QString("点击重新获取"));
        QVERIFY(!seen.contains(QString("1s后重新获取")));
        QVERIFY(!c.isCounting());
        QVERIFY(!ticksOf(c)->isActive());
    }

    // The countdown runs even if the request was rejected, so a failure does not open the button
    // again. The second tap comes before any reply and must be swallowed; only after the full
    // count does a tap send the second request.
    void rejectedCodeRequestStillCountsAndTwoTapsSendOne() {
        codeReply = std::nullopt;
        auto logic = dialog();
        logic->onCodeTap();
        logic->onCodeTap();
        settle();
        QCOMPARE(codeRequests, 1);
        QVERIFY(logic->sms.countdown.isCounting());
        QVERIFY(!toasts.contains("验证码已发送"));
        for (int i = 0; i < SmsCountdown::kSeconds; ++i)
            ticksOf(logic->sms.countdown)->fire();
        logic->onCodeTap();
        settle();
        QCOMPARE(codeRequests, 2);
    }

    void codeSentToastOnlyWhileOpen() {
        auto logic = dialog();
        logic->onCodeTap();
        settle();
        QCOMPARE(toasts, QStringList{"验证码已发送"});
        toasts.clear();
        auto closed = dialog();
        closed->setPhone("13800138001");
        closed->onCodeTap();
        // The dialog closes while its request is still in the 1 ms sleep, so the reply reaches a
        // closed dialog and must not raise a toast.
        closed->onClose();
        settle();
        QVERIFY(toasts.isEmpty());
        // the loading overlay of the request goes even though the dialog did
        QCOMPARE(dismissals, loadings);
        logic->setPhone("1380013800");
        // Without this the running count would hold the tap back before the phone check. The
        // message is then there at once, with no settle(), because a bad phone is caught before
        // any request.
        logic->sms.countdown.cancel();
        logic->onCodeTap();
        QCOMPARE(toasts, QStringList{"请检查手机号"});
    }

    // ---- sequences --------------------------------------------------------------------------

    void smsSuccessStoresEverythingAndCloses() {
        auto logic = dialog();
        QSignalSpy closed(logic.get(), &DesktopLoginLogic::closeRequested);
        logic->onLoginTap();
        settle();
        QCOMPARE(SpService::to().getString(SpKeys::kAppToken), kToken);
        QCOMPARE(bloc().state().accessToken, kToken);
        QVERIFY(DioUtil::to().hasTokenInterceptors());
        QCOMPARE(*bloc().state().userInfo().nickname, QString("小明"));
        QCOMPARE(UserModelEntity::fromJson(SpService::to().getObject(SpKeys::kUserInfo)).id, 7);
        // The test never agreed to the privacy terms itself, so it is the login that records the
        // consent, both stored and in the state.
        QVERIFY(SpService::to().getBool(SpKeys::kPrivacyAuthorization));
        QVERIFY(bloc().state().privacyAuthorized);
        QVERIFY(bloc().isLogin());
        // The SMS path reports success through the window's action and leaves the toast hook
        // alone. The WeChat path is the other way round, as callbackTable() expects a toast.
        QCOMPARE(successes, QStringList{"登录成功"});
        QVERIFY(toasts.isEmpty());
        QCOMPARE(closed.count(), 1);
        // the token never reaches the preferences file
        QFile prefs(SpService::to().filePath());
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        QVERIFY(!prefs.readAll().contains(kToken.toUtf8()));
    }

    // Whether a failed user request is shown depends on the path: the two SMS paths add no message
    // of their own, the WeChat and platform paths show one. A reply without a token is reported on
    // the SMS path as well.
    void failuresPerPath_data() {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("userFails");
        QTest::addColumn<bool>("tokenMissing");
        QTest::addColumn<QStringList>("shown");
        using P = LoginSequence::Path;
        QTest::newRow("dialog sms, user fails") << int(P::DialogSms) << true << false << QStringList{};
        QTest::newRow("dialog wechat, user fails")
            << int(P::DialogWechat) << true << false << QStringList{"登录失败"};
        QTest::newRow("page sms, user fails") << int(P::PageSms) << true << false << QStringList{};
        QTest::newRow("page platform, user fails")
            << int(P::PageOpenPlatform) << true << false << QStringList{"登录失败"};
        QTest::newRow("no token in reply") << int(P::DialogSms) << false << true << QStringList{"登录失败"};
    }
    // Whatever the path, a failed login must end as if it had not begun: no token stored or in the
    // state, no interceptors, no login flag, and the close callback not called.
    void failuresPerPath() {
        QFETCH(int, path);
        QFETCH(bool, userFails);
        QFETCH(bool, tokenMissing);
        QFETCH(QStringList, shown);
        if (userFails)
            user->on.getUserInfo.returns(std::nullopt);
        int closes = 0;
        LoginSequence s(
            LoginSequence::Path(path), [] { return true; }, [&] { ++closes; }, recordedSuccess());
        // The token is present but null here, which has to be treated like a missing one.
        const std::optional<Json> reply =
            tokenMissing ? Json{{"accessToken", nullptr}} : Json{{"accessToken", kToken.toStdString()}};
        // waitFor runs the event loop until the coroutine has returned, so the checks below need
        // no settle().
        const bool ok = testkit::waitFor(s.onLoginSuccessAtResponse(reply));
        QVERIFY(!ok);
        QCOMPARE(toasts, shown);
        QVERIFY(successes.isEmpty());
        QVERIFY(!storedToken());
        QVERIFY(bloc().state().accessToken.isEmpty());
        QVERIFY(!DioUtil::to().hasTokenInterceptors());
        QVERIFY(!bloc().isLogin());
        QCOMPARE(closes, 0);
    }

    // The user reply is an array, so the request did bring a result, but one that no user can be
    // read from. It must end like a failed request, with the token taken back. succeed() is given
    // the token directly, so no login reply is parsed here.
    void userReplyThatIsNoMapFails() {
        user->on.getUserInfo.returns(Json::array({1, 2}));
        LoginSequence s(LoginSequence::Path::DialogWechat, {}, {}, recordedSuccess());
        QVERIFY(!testkit::waitFor(s.succeed(kToken)));
        QVERIFY(!storedToken());
        QCOMPARE(toasts, QStringList{"登录失败"});
    }

    // Listens to every change of the flag, so a flag raised early and lowered again would show up
    // as "on", "off". The failed login must leave the list empty, and the good one must add
    // exactly one "on".
    void pageLoginRaisesTheFlagOnlyAtTheEnd() {
        QStringList seen;
        bloc().state().isLogin.listen(this, [&] { seen << (bloc().isLogin() ? "on" : "off"); });
        user->on.getUserInfo.returns(std::nullopt);
        LoginSequence failing(LoginSequence::Path::PageSms, {}, {}, recordedSuccess());
        testkit::waitFor(failing.succeed(kToken));
        QVERIFY(seen.isEmpty());
        user->on.getUserInfo.returns(Json::parse(R"({"id":1})"));
        // The two empty callbacks are allowed: the sequence has to succeed without a window to ask
        // or to close.
        LoginSequence passing(LoginSequence::Path::PageSms, {}, {}, recordedSuccess());
        QVERIFY(testkit::waitFor(passing.succeed(kToken)));
        QCOMPARE(seen, QStringList{"on"});
    }

    // The closed gate holds the login between storing the token and getting the user. At that
    // point the token and the interceptors are already in place, so giving up has to take both
    // back.
    void closingMidwayDropsTheToken() {
        user->on.getUserInfo.gate.close();
        auto logic = dialog();
        QSignalSpy closed(logic.get(), &DesktopLoginLogic::closeRequested);
        logic->onLoginTap();
        settle();
        QVERIFY(storedToken());
        QVERIFY(DioUtil::to().hasTokenInterceptors());
        logic->onClose();
        // The logic is destroyed before the gate opens, so the rest of the sequence runs without
        // it. It must do its tidying through the shared services and may not reach back into the
        // dialog.
        logic.reset();
        user->on.getUserInfo.gate.open();
        settle();
        QVERIFY(!storedToken());
        QVERIFY(!DioUtil::to().hasTokenInterceptors());
        QVERIFY(!bloc().isLogin());
        QVERIFY(successes.isEmpty());
        QCOMPARE(closed.count(), 0);
    }

    // ---- QR pane ----------------------------------------------------------------------------

    void qrConnectAddressKeepsItsOrder() {
        const QString state = QrLoginAddress::newState();
        QCOMPARE(state.size(), 80);
        // Letters and digits only, so the state can go into the address and come back without
        // percent encoding, and a plain text comparison is enough.
        QVERIFY(QRegularExpression("^[A-Za-z0-9]{80}$").match(state).hasMatch());
        QVERIFY(QrLoginAddress::newState() != state);
        // Fully encoded, so that the comparison sees the address as it is sent and not a prettier
        // form with decoded characters.
        const QString url = QrLoginAddress::qrConnectUrl(state).toString(QUrl::FullyEncoded);
        const QString origin = QrLoginAddress::openPlatformOrigin();
        QVERIFY(url.startsWith(origin + "/connect/qrconnect?appid="));
        QVERIFY(
            url.contains("&redirect_uri=" + QString(QUrl::toPercentEncoding(QrLoginAddress::restOrigin())) +
                         "%2Fapi%2Fv1%2F%2Fauth%2Fwechat%2Fweb_login_callback&response_type=code"
                         "&scope=snsapi_login&state=" +
                         state + "#wechat"));
    }

    void qrImageAddressFromThePageSource_data() {
        QTest::addColumn<QString>("src");
        QTest::addColumn<bool>("ok");
        QTest::newRow("path") << "/connect/qrcode/abc" << true;
        QTest::newRow("protocol relative") << "//evil.example/x.png" << false;
        QTest::newRow("absolute") << "https://evil.example/x.png" << false;
        QTest::newRow("relative") << "connect/qrcode/abc" << false;
        QTest::newRow("backslash") << "/\\evil.example" << false;
        QTest::newRow("space") << "/a b" << false;
    }
    // Only a path with a single leading slash is taken, and the open platform's origin is put in
    // front of it: "/connect/qrcode/abc" keeps its text. A second slash or a backslash could make
    // the source name a host of its own, so such sources give no address.
    void qrImageAddressFromThePageSource() {
        QFETCH(QString, src);
        QFETCH(bool, ok);
        const auto url = QrLoginAddress::qrImageUrl(src);
        QCOMPARE(url.has_value(), ok);
        if (ok)
            QCOMPARE(*url, QrLoginAddress::openPlatformOrigin() + src);
    }

    // The accepted column tells whether the pane may load the address. The callback itself is
    // never loaded: with the right state its code is exchanged for a login, and with a wrong or
    // missing state, or no code, a new QR page is asked for. Other hosts, ports and schemes are
    // refused without a reload.
    void callbackTable_data() {
        QTest::addColumn<QString>("tail"); // after the REST origin; @S@ is the current state
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("logins");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("right") << "/api/v1//auth/wechat/web_login_callback?code=abc&state=@S@" << false << 1
                               << false;
        QTest::newRow("wrong state") << "/api/v1//auth/wechat/web_login_callback?code=abc&state=xyz" << false
                                     << 0 << true;
        QTest::newRow("no state") << "/api/v1//auth/wechat/web_login_callback?code=abc" << false << 0 << true;
        QTest::newRow("no code") << "/api/v1//auth/wechat/web_login_callback?state=@S@" << false << 0 << true;
        QTest::newRow("the QR page itself") << "/connect/qrconnect?appid=x&state=@S@" << true << 0 << false;
        // the stand-in serves the open platform too: these load as its pages, never as the callback
        QTest::newRow("one slash") << "/api/v1/auth/wechat/web_login_callback?code=abc&state=@S@" << true << 0
                                   << false;
        QTest::newRow("other REST path") << "/api/v1/users/me?code=abc&state=@S@" << true << 0 << false;
        QTest::newRow("another host")
            << "!http://evil.example/api/v1//auth/wechat/web_login_callback?code=abc" << false << 0 << false;
        QTest::newRow("another port") << "!http://127.0.0.1:1/connect/qrconnect" << false << 0 << false;
        QTest::newRow("data scheme") << "!data:text/html,hi" << false << 0 << false;
    }
    void callbackTable() {
        QFETCH(QString, tail);
        QFETCH(bool, accepted);
        QFETCH(int, logins);
        QFETCH(bool, reloads);
        auto logic = dialog();
        QSignalSpy reload(logic.get(), &DesktopLoginLogic::qrReloadRequested);
        // This call puts a new state into the logic, so it has to come before the state is read
        // and filled in for @S@.
        logic->nextQrConnectUrl();
        const QString state = logic->state.qrState;
        tail.replace("@S@", state);
        // A leading "!" marks a complete address and is cut off; anything else is a path that gets
        // the REST origin in front.
        const QUrl url = tail.startsWith('!') ? QUrl(tail.mid(1)) : QUrl(QrLoginAddress::restOrigin() + tail);
        QCOMPARE(logic->acceptNavigation(url), accepted);
        settle();
        QCOMPARE(int(authLogins.size()), logins);
        QCOMPARE(reload.count(), reloads ? 1 : 0);
        if (logins) {
            QCOMPARE(authLogins[0], (Json{{"code", "abc"}, {"type", "wechat_web"}}));
            QVERIFY(bloc().isLogin());
            QCOMPARE(toasts, QStringList{"登录成功"});
            // the same callback a second time is no longer the current load's
            QVERIFY(!logic->acceptNavigation(url));
            settle();
            QCOMPARE(int(authLogins.size()), 1);
        }
        if (reloads) {
            // The refused callback must not leave the loading overlay up, and the new state means
            // that the old address can no longer match.
            QVERIFY(dismissals > 0);
            QVERIFY(logic->state.qrState != state);
        }
    }

    // The exchange succeeds but carries no token. That counts as a failed login: the message is
    // shown and nothing is stored.
    void wechatReplyWithoutTokenFails() {
        authReply->accessToken = std::nullopt;
        auto logic = dialog();
        logic->nextQrConnectUrl();
        QUrl url(QrLoginAddress::redirectUri() + "?code=abc&state=" + logic->state.qrState);
        logic->acceptNavigation(url);
        settle();
        QCOMPARE(toasts, QStringList{"登录失败"});
        QVERIFY(!storedToken());
        QVERIFY(!bloc().isLogin());
    }

    // The first and third switch lead to the WeChat pane and the second leads back, so two reloads
    // are expected after three switches. Entering the pane also drops the old image, which belongs
    // to an earlier load.
    void paneSwitchFetchesAFreshQrEachTime() {
        auto logic = dialog();
        QSignalSpy reload(logic.get(), &DesktopLoginLogic::qrReloadRequested);
        logic->onQrImageSource(QString("/connect/qrcode/1"));
        QVERIFY(!logic->state.qrCodeUrl.isEmpty());
        logic->switchPane();
        QVERIFY(logic->state.isWechatLogin);
        QVERIFY(logic->state.qrCodeUrl.isEmpty());
        logic->switchPane();
        QCOMPARE(reload.count(), 1);
        logic->switchPane();
        QCOMPARE(reload.count(), 2);
        // The first argument of each signal is the address. The two must differ, because every
        // load gets a state of its own.
        QVERIFY(reload[0][0].toUrl() != reload[1][0].toUrl());
        // The image source comes from the page as a QVariant; a number is no address, so the image
        // stays empty.
        logic->onQrImageSource(QVariant(12));
        QVERIFY(logic->state.qrCodeUrl.isEmpty());
        // Switching panes must not lose what was typed on the SMS side.
        QCOMPARE(logic->state.phone, QString("13800138000"));
    }
};

MIVORA_TEST(TstLoginSequences)
#include "tst_login_sequences.moc"
