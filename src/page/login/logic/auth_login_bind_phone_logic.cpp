/*
 * Cleans the typed phone and code into state, which decides whether the next button is enabled,
 * and submits them in a detached coroutine. A reply with an access token saves the phone to the
 * current user, shows success and asks the window to close.
 */
#include "page/login/logic/auth_login_bind_phone_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/change_phone_actions.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"

AuthLoginBindPhoneLogic::AuthLoginBindPhoneLogic(BindPhoneActions actions)
    : sms(this, QStringLiteral("codeButton"), SmsCountdown::Labels::getCode())
    , m_actions(std::move(actions)) {}

void AuthLoginBindPhoneLogic::onClose() {
    m_closed = true;
    sms.close();
}

void AuthLoginBindPhoneLogic::setPhone(const QString& text) {
    state.phone = SmsCodeFlow::cleanPhone(text);
    updateActionsEnable();
}

void AuthLoginBindPhoneLogic::setCode(const QString& text) {
    state.code = LoginChecks::cleanCode(text, kCodeMaxLength);
    updateActionsEnable();
}

void AuthLoginBindPhoneLogic::updateActionsEnable() {
    // Both lengths must match exactly: 11 characters of phone with 3 of code leave the button
    // disabled.
    state.isNextEnable.set(state.phone.size() == kPhoneMaxLength && state.code.size() == kCodeMaxLength);
}

void AuthLoginBindPhoneLogic::codeButtonOnTap() {
    // No second code is requested during the countdown, nor one for a phone that fails the check.
    if (sms.countdown.isCounting() || !SmsCodeFlow::checkPhone(state.phone))
        return;
    sms.sendCode(state.phone, ChangePhone::kBindAuthPhone);
}

void AuthLoginBindPhoneLogic::onNextTap() {
    startDetached(newPhoneOnNextTap(state.phone, state.code), QStringLiteral("bind phone"));
}

// Taken by value, so edits made during the wait do not change what is saved.
QCoro::Task<void> AuthLoginBindPhoneLogic::newPhoneOnNextTap(QString phone, QString code) {
    QPointer<AuthLoginBindPhoneLogic> self(this);
    const std::optional<Json> reply = co_await sms.verify(
        api::call(&ApiAuthProvider::bindPhoneOnAuthLoginAtParams, SmsCodeFlow::verifyRequest(phone, code)));
    // self is tested before m_closed, because reading a member of a destroyed logic would be
    // invalid.
    if (!reply || !self || m_closed)
        co_return;
    if (!LoginChecks::accessTokenOf(reply)) {
        // A reply without a token counts as failure: nothing is saved and the window stays open.
        UiHooks::toast(SmsCodeFlow::kNoAccessToken);
        co_return;
    }
    // the token in the reply is not stored: the login stays as it is
    ChangePhone::saveNewPhone(phone);
    showLoginSuccess(m_actions.showSuccess, SmsCodeFlow::kBound);
    Q_EMIT closeRequested();
}
