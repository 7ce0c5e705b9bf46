#include "page/login/logic/auth_login_bind_phone_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/change_phone_services.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"

BindPhoneServices BindPhoneServices::real() {
    BindPhoneServices s;
    s.getLoginCode = [](Json p) { return ApiService::to().authProvider().getLoginCode(std::move(p)); };
    s.bindPhoneOnAuthLoginAtParams = [](Json p) {
        return ApiService::to().authProvider().bindPhoneOnAuthLoginAtParams(std::move(p));
    };
    return s;
}

AuthLoginBindPhoneLogic::AuthLoginBindPhoneLogic(BindPhoneServices services)
    : countdown(SmsCountdown::Labels::getCode())
    , m_services(std::move(services)) {
    connect(&countdown, &SmsCountdown::changed, this, [this] { update({QStringLiteral("codeButton")}); });
}

void AuthLoginBindPhoneLogic::onClose() {
    m_closed = true;
    countdown.cancel();
}

void AuthLoginBindPhoneLogic::setPhone(const QString& text) {
    state.phone = text.left(kPhoneMaxLength);
    updateActionsEnable();
}

void AuthLoginBindPhoneLogic::setCode(const QString& text) {
    state.code = LoginChecks::cleanCode(text, kCodeMaxLength);
    updateActionsEnable();
}

void AuthLoginBindPhoneLogic::updateActionsEnable() {
    state.isNextEnable.set(state.phone.size() == kPhoneMaxLength && state.code.size() == kCodeMaxLength);
}

void AuthLoginBindPhoneLogic::codeButtonOnTap() {
    if (countdown.isCounting())
        return;
    if (!LoginChecks::phoneIsEnable(state.phone)) {
        UiHooks::toast(QStringLiteral("请检查手机号"));
        return;
    }
    startDetached(startGetCodeRequest(state.phone), QStringLiteral("bind code"));
}

QCoro::Task<void> AuthLoginBindPhoneLogic::startGetCodeRequest(QString phone) {
    QPointer<AuthLoginBindPhoneLogic> self(this);
    UiHooks::loading();
    countdown.start();
    const std::optional<int> sent = co_await m_services.getLoginCode(
        ChangePhoneServices::codeRequest(phone, ChangePhoneServices::kBindAuthPhone));
    if (!self || m_closed)
        co_return;
    UiHooks::dismiss();
    if (sent && *sent == 0)
        UiHooks::toast(QStringLiteral("验证码已发送"));
}

void AuthLoginBindPhoneLogic::onNextTap() {
    startDetached(newPhoneOnNextTap(state.phone, state.code), QStringLiteral("bind phone"));
}

QCoro::Task<void> AuthLoginBindPhoneLogic::newPhoneOnNextTap(QString phone, QString code) {
    QPointer<AuthLoginBindPhoneLogic> self(this);
    UiHooks::loading();
    Json params = Json::object();
    params["phone"] = phone;
    params["code"] = code;
    const std::optional<Json> reply = co_await m_services.bindPhoneOnAuthLoginAtParams(std::move(params));
    UiHooks::dismiss();
    if (!reply || !self || m_closed)
        co_return;
    if (!LoginChecks::accessTokenOf(reply)) {
        UiHooks::toast(QStringLiteral("accessToken获取失败,请联系管理员"));
        co_return;
    }
    // the token in the reply is not stored: the login stays as it is
    ChangePhoneServices::saveNewPhone(phone);
    showLoginSuccess(m_services.showSuccess, QStringLiteral("绑定成功"));
    Q_EMIT closeRequested();
}
