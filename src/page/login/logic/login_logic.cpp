/*
 * Turns the page's input into one of three logins: by SMS code, WeChat or Apple. The SMS login
 * starts by itself when the last digit of the code arrives; the other two bring an authorisation
 * code to onResponseAuthResultAtEntity, which has it sent to the server. Asking for an SMS code
 * and both platform sign-ins first pass consented(), which can run the held-back action again once
 * the user agrees. The hooks the page sets, such as askConsent and showError, may be empty and are
 * tested before use.
 */
#include "page/login/logic/login_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/utils/wx_share_util.h"
#include "model/login/auth_login_response_entity.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"

#include <QDateTime>

Json ShareResponseEntity::toJson() const {
    Json j = Json::object();
    j["code"] = code;
    // A missing message or data is written as null, so the object has the same three keys in each
    // case.
    j["message"] = message ? Json(message->toStdString()) : Json();
    j["data"] = data ? *data : Json();
    return j;
}

LoginActions LoginActions::real() {
    LoginActions s;
    s.isWechatInstalled = [] { return WeChatSdk::instance().isWXAppInstalled(); };
    // no WeChat SDK on this machine: nothing is sent
    s.wechatAuthByQRCode = [](const Json&) { return false; };
    // no Apple sign-in here: answers "unavailable", silently, as a cancel
    s.appleSignIn = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    return s;
}

LoginLogic::LoginLogic(LoginActions actions)
    : sms(this, QStringLiteral("resend"), SmsCountdown::Labels::sendCode())
    , m_actions(std::move(actions)) {
    // Read once at construction, so a later install is not noticed by this page. The first operand
    // guards against an empty function, which would throw when called.
    state.isWechatInstalled = m_actions.isWechatInstalled && m_actions.isWechatInstalled();
    // The code pane opens on this signal, not on the tap that asked for the code.
    connect(&sms, &SmsCodeFlow::codeSent, this, [this] { state.isCodeSent.set(true); });
}

void LoginLogic::onClose() {
    m_closed = true;
    sms.close();
}

void LoginLogic::setPhone(const QString& text) {
    state.phone = SmsCodeFlow::cleanPhone(text);
    updateLoginButtonState();
}

void LoginLogic::updateLoginButtonState() {
    // Counts characters only; the form of the number is tested by checkPhone when a code is asked
    // for.
    state.isLoginEnable.set(state.phone.size() == kPhoneMaxLength);
}

void LoginLogic::setCode(const QString& text) {
    state.code = LoginChecks::cleanCode(text, kCodeLength);
    // Each call that ends with four digits and a complete phone number starts a login: "12a34" is
    // cleaned to "1234" and goes out at once, while "123" only waits for more.
    if (state.code.size() == kCodeLength && state.isLoginEnable())
        startDetached(startLoginRequest(state.phone, state.code), QStringLiteral("sms login"));
}

void LoginLogic::checkBoxOnTap(bool value) {
    state.isAgreePrivacy.set(value);
    updateLoginButtonState();
}

void LoginLogic::codeButtonOnTap() {
    if (sms.countdown.isCounting() || !state.isLoginEnable())
        return;
    // Consent is asked last, so nobody sees the dialog over a number that fails the check. After
    // agreement this method runs again from the top and repeats the checks, as the number may have
    // changed meanwhile.
    if (!SmsCodeFlow::checkPhone(state.phone) || !consented(&LoginLogic::codeButtonOnTap))
        return;
    sms.sendCode(state.phone, SmsCodeFlow::kLoginOrRegister);
}

void LoginLogic::closeCodePane() {
    sms.countdown.cancel();
    state.isCodeSent.set(false);
}

void LoginLogic::pasteCode(const QString& text) {
    if (!askPaste)
        return;
    // The answer may come after the page is gone, so the callback holds a guarded pointer and its
    // own copy of the text instead of a reference.
    QPointer<LoginLogic> self(this);
    askPaste([self, text] {
        if (self)
            self->setCode(text);
    });
}

QCoro::Task<void> LoginLogic::startLoginRequest(QString phone, QString code) {
    QPointer<LoginLogic> self(this);
    std::optional<Json> reply = co_await sms.verify(
        api::call(&ApiAuthProvider::loginAtParams, SmsCodeFlow::verifyRequest(phone, code)), true);
    if (!reply || !self || m_closed)
        co_return;
    LoginSequence sequence =
        LoginSequence::forSurface(this, LoginSequence::Path::PageSms, m_actions.showSuccess);
    co_await sequence.onLoginSuccessAtResponse(std::move(reply));
}

// True when the privacy terms are agreed; otherwise asks, and runs `retry` once they are.
bool LoginLogic::consented(void (LoginLogic::*retry)()) {
    if (state.isAgreePrivacy())
        return true;
    if (askConsent) {
        QPointer<LoginLogic> self(this);
        askConsent([self, retry] {
            if (!self)
                return;
            // Must be set before the retry, which calls consented() again and would otherwise open
            // the dialog a second time.
            self->state.isAgreePrivacy.set(true);
            (self.data()->*retry)();
        });
    }
    // Also returned when the user agreed at once. The retry has then already done the work, so the
    // caller must stop here or the action would run twice.
    return false;
}

void LoginLogic::thirdLoginAtWechat() {
    if (!consented(&LoginLogic::thirdLoginAtWechat))
        return;
    Json request = Json::object();
    request["appId"] = "";
    request["scope"] = "snsapi_userinfo";
    request["nonceStr"] = "snsapi_userinfo";
    request["timeStamp"] = QString::number(QTime::currentTime().msec()).toStdString();
    request["signature"] = "";
    if (m_actions.wechatAuthByQRCode)
        m_actions.wechatAuthByQRCode(request);
}

void LoginLogic::thirdLoginAtApple() {
    if (!consented(&LoginLogic::thirdLoginAtApple))
        return;
    startDetached(appleFlow(), QStringLiteral("apple sign-in"));
}

QCoro::Task<void> LoginLogic::appleFlow() {
    QPointer<LoginLogic> self(this);
    std::optional<QString> code;
    if (m_actions.appleSignIn)
        code = co_await m_actions.appleSignIn();
    // No value means unavailable or cancelled and ends silently, unlike an empty code, which is
    // reported below.
    if (!code || !self || m_closed)
        co_return;
    if (code->isEmpty()) {
        if (showError)
            showError(QStringLiteral("授权登录失败,未获取到code"));
        co_return;
    }
    // The entity keeps its default code 0, which onResponseAuthResultAtEntity requires before it
    // looks for the authorisation code as a success.
    ShareResponseEntity e;
    e.data = Json{{"code", code->toStdString()}};
    onResponseAuthResultAtEntity(e, QStringLiteral("apple_app"));
}

void LoginLogic::onWechatResponse(WechatResponse kind, int errorCode, const QString& authCode,
                                  const QByteArray& image) {
    if (m_closed)
        return;
    if (kind == WechatResponse::qrCodeObtained) {
        if (showWechatQr)
            showWechatQr(image);
        return;
    }
    if (kind != WechatResponse::qrCodeAuthFinished)
        return;
    // The QR window goes whatever the outcome, and before an error is shown or the login begins.
    if (closeWechatQr)
        closeWechatQr();
    if (errorCode == 0) {
        ShareResponseEntity e;
        e.data = Json{{"code", authCode.toStdString()}};
        onResponseAuthResultAtEntity(e, QStringLiteral("wechat_app"));
    } else if (errorCode == -4) {
        if (showError)
            showError(QStringLiteral("用户拒绝授权"));
    } else if (errorCode == -2) {
        if (showError)
            showError(QStringLiteral("用户取消授权"));
    }
}

void LoginLogic::onResponseAuthResultAtEntity(const ShareResponseEntity& entity, const QString& type) {
    // Data that is absent or not an object gives a null pointer here, so the test below handles it
    // like a missing code.
    const Json* code = entity.data && entity.data->is_object() ? json::find(*entity.data, "code") : nullptr;
    if (entity.code != 0 || !code || code->is_null()) {
        if (showError)
            showError(QStringLiteral("授权登录失败,未获取到code"));
        return;
    }
    Json params = Json::object();
    // A code that is not a text is sent as its JSON text: the number 123 becomes "123".
    params["code"] = code->is_string() ? *code : Json(code->dump());
    params["type"] = type.toStdString();
    startDetached(onThirdLoginSuccessWithParams(std::move(params)), QStringLiteral("open-platform login"));
}

QCoro::Task<void> LoginLogic::onThirdLoginSuccessWithParams(Json params) {
    // Tested before the loading indicator appears, so a page already closed neither shows it nor
    // sends the request.
    if (m_closed)
        co_return;
    QPointer<LoginLogic> self(this);
    UiHooks::loading();
    const std::optional<AuthLoginResponseEntity> reply =
        co_await api::call(&ApiAuthProvider::authLoginAtParams, std::move(params));
    if (!reply || !self || m_closed)
        co_return;
    LoginSequence sequence =
        LoginSequence::forSurface(this, LoginSequence::Path::PageOpenPlatform, m_actions.showSuccess);
    co_await sequence.onAuthLoginResponse(*reply);
}
