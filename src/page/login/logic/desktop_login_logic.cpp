/*
 * Offers two ways to log in from one dialog: an SMS code, or a QR page whose navigations are
 * inspected here. Each QR page gets a new state value, which nextQrConnectUrl stores and
 * acceptNavigation checks the callback against before the code is exchanged for a login. Both ways
 * finish in LoginSequence, and only if the dialog is still open when the reply arrives.
 */
#include "page/login/logic/desktop_login_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "model/login/auth_login_response_entity.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"

#include <QVariant>

DesktopLoginLogic::DesktopLoginLogic(DesktopLoginActions actions)
    : sms(this, QStringLiteral("codeButton"), SmsCountdown::Labels::getCode())
    , m_actions(std::move(actions)) {}

DesktopLoginLogic::~DesktopLoginLogic() = default;

void DesktopLoginLogic::onClose() {
    m_closed = true;
    sms.close();
}

void DesktopLoginLogic::setPhone(const QString& text) {
    state.phone = SmsCodeFlow::cleanPhone(text);
}

void DesktopLoginLogic::setCode(const QString& text) {
    state.code = LoginChecks::cleanCode(text, kCodeMaxLength);
}

void DesktopLoginLogic::onCodeTap() {
    if (sms.countdown.isCounting() || !SmsCodeFlow::checkPhone(state.phone))
        return;
    sms.sendCode(state.phone, SmsCodeFlow::kLoginOrRegister);
}

void DesktopLoginLogic::onLoginTap() {
    if (!SmsCodeFlow::checkPhoneAndCode(state.phone, state.code))
        return;
    startDetached(loginBySms(state.phone, state.code), QStringLiteral("sms login"));
}

QCoro::Task<void> DesktopLoginLogic::loginBySms(QString phone, QString code) {
    QPointer<DesktopLoginLogic> self(this);
    std::optional<Json> reply = co_await sms.verify(
        api::call(&ApiAuthProvider::loginAtParams, SmsCodeFlow::verifyRequest(phone, code)), true);
    if (!reply || !self || m_closed)
        co_return;
    // The sequence is given this object, so it may only be built after the checks above have shown
    // that the dialog survived the wait.
    LoginSequence sequence =
        LoginSequence::forSurface(this, LoginSequence::Path::DialogSms, m_actions.showSuccess);
    co_await sequence.onLoginSuccessAtResponse(std::move(reply));
}

void DesktopLoginLogic::switchPane() {
    state.isWechatLogin = !state.isWechatLogin;
    // The image belongs to the page of an earlier state, so it is dropped on each switch;
    // onQrImageSource delivers the next one.
    state.qrCodeUrl.clear();
    update();
    if (state.isWechatLogin)
        restartQr();
}

void DesktopLoginLogic::restartQr() {
    Q_EMIT qrReloadRequested(nextQrConnectUrl());
}

QUrl DesktopLoginLogic::nextQrConnectUrl() {
    // Replaces the previous state, so callbacks are judged against the newest page only.
    state.qrState = QrLoginAddress::newState();
    return QrLoginAddress::qrConnectUrl(state.qrState);
}

bool DesktopLoginLogic::wantsQrImage(const QUrl& url) const {
    // The added slash marks the end of the host: without it, an origin ending in "example.com"
    // would also match a host that merely begins that way, such as "example.com.other".
    return url.toString().startsWith(QrLoginAddress::openPlatformOrigin() + QLatin1Char('/'));
}

void DesktopLoginLogic::onQrImageSource(const QVariant& result) {
    // A script run that found no image gives no text; it is ignored and the pane stays as it was.
    if (m_closed || result.typeId() != QMetaType::QString)
        return;
    const std::optional<QString> image = QrLoginAddress::qrImageUrl(result.toString());
    if (!image)
        return;
    state.qrCodeUrl = *image;
    update({QStringLiteral("qr")});
}

bool DesktopLoginLogic::acceptNavigation(const QUrl& url) {
    const QrLoginAddress::Verdict v = QrLoginAddress::classify(url, state.qrState);
    switch (v.kind) {
    case QrLoginAddress::Kind::Allow:
        return true;
    case QrLoginAddress::Kind::Refuse:
        return false;
    case QrLoginAddress::Kind::Callback:
        break;
    }
    // Tested only for callbacks: after closing, one is still blocked but starts neither a login
    // nor a new QR page.
    if (m_closed)
        return false;
    if (!v.stateMatches || v.code.isEmpty()) {
        // a stray or forged callback: start over with a fresh code
        UiHooks::dismiss();
        state.qrCodeUrl.clear();
        update({QStringLiteral("qr")});
        restartQr();
        return false;
    }
    // used once
    state.qrState.clear();
    state.wechatCode = v.code;
    startDetached(onThirdLoginSuccessWithParams(v.code), QStringLiteral("wechat login"));
    // Blocked on success too: the code has already been taken from the address, so the web view
    // has no need to load the callback page.
    return false;
}

QCoro::Task<void> DesktopLoginLogic::onThirdLoginSuccessWithParams(QString code) {
    QPointer<DesktopLoginLogic> self(this);
    UiHooks::loading();
    Json params = Json::object();
    params["code"] = code;
    params["type"] = "wechat_web";
    const std::optional<AuthLoginResponseEntity> reply =
        co_await api::call(&ApiAuthProvider::authLoginAtParams, std::move(params));
    if (!reply || !self || m_closed)
        co_return;
    LoginSequence sequence =
        LoginSequence::forSurface(this, LoginSequence::Path::DialogWechat, m_actions.showSuccess);
    co_await sequence.onAuthLoginResponse(*reply);
}
