/*
 * Runs a two-step dialog on one pair of fields: isNewPhoneStep decides the texts, the purpose of
 * the SMS code and the request the action button sends. Verifying the old number yields a token
 * that the second step sends along with the new number; a user without a stored number starts in
 * the second step and binds directly. Both requests run as detached coroutines and check after the
 * wait that the dialog still exists and is open before they touch its state.
 */
#include "page/login/logic/desktop_change_phone_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"

DesktopChangePhoneLogic::DesktopChangePhoneLogic(ChangePhoneActions actions)
    : sms(this, QStringLiteral("codeButton"), SmsCountdown::Labels::getCode())
    , m_actions(std::move(actions)) {
    state.isNewPhoneStep = ChangePhone::storedPhone().isEmpty();
}

void DesktopChangePhoneLogic::onClose() {
    // Closing and destruction are separate events, so a request in flight has to test this flag
    // besides its QPointer.
    m_closed = true;
    sms.close();
}

void DesktopChangePhoneLogic::setPhone(const QString& text) {
    state.phone = SmsCodeFlow::cleanPhone(text);
}

void DesktopChangePhoneLogic::setCode(const QString& text) {
    state.code = LoginChecks::cleanCode(text, kCodeMaxLength);
}

QString DesktopChangePhoneLogic::title() const {
    return state.isNewPhoneStep ? QStringLiteral("绑定手机号") : QStringLiteral("绑定新手机");
}

QString DesktopChangePhoneLogic::label() const {
    return state.isNewPhoneStep ? QStringLiteral("请输入绑定手机号码")
                                : QStringLiteral("请输入当前绑定手机号码");
}

QString DesktopChangePhoneLogic::actionText() const {
    return state.isNewPhoneStep ? QStringLiteral("确定") : QStringLiteral("下一步");
}

bool DesktopChangePhoneLogic::isVerificationStep() const {
    return !state.isNewPhoneStep && !ChangePhone::storedPhone().isEmpty();
}

void DesktopChangePhoneLogic::onCodeTap() {
    if (sms.countdown.isCounting() || !SmsCodeFlow::checkPhone(state.phone))
        return;
    const QString stored = ChangePhone::storedPhone();
    QString action;
    if (isVerificationStep()) {
        // Only the number on record can get the verification code; another valid number ends in
        // the toast and no code is requested.
        if (state.phone != stored) {
            UiHooks::toast(QStringLiteral("请输入原手机号"));
            return;
        }
        action = ChangePhone::kVerifyOldPhone;
    } else {
        // In the second step the purpose depends on the account: no stored number means a first
        // binding, otherwise the new number replaces the old one.
        action = stored.isEmpty() ? ChangePhone::kBindAuthPhone : ChangePhone::kBindNewPhone;
    }
    sms.sendCode(state.phone, action);
}

void DesktopChangePhoneLogic::onNextTap() {
    if (!SmsCodeFlow::checkPhoneAndCode(state.phone, state.code))
        return;
    // The coroutines take the fields by value, so edits made while a request runs do not change
    // what is sent or saved.
    if (state.isNewPhoneStep)
        startDetached(newPhoneOnNextTap(state.phone, state.code, state.token), QStringLiteral("new phone"));
    else
        startDetached(historyPhoneOnNextTap(state.phone, state.code), QStringLiteral("verify phone"));
}

QCoro::Task<void> DesktopChangePhoneLogic::historyPhoneOnNextTap(QString phone, QString code) {
    // Turns null when the logic is destroyed. After the wait it must be tested before m_closed,
    // which is itself a member of the object that may be gone.
    QPointer<DesktopChangePhoneLogic> self(this);
    const std::optional<Json> reply =
        co_await sms.verify(api::call(&ApiAuthProvider::verifyPhone, phone, code));
    if (!reply || !self || m_closed)
        co_return;
    state.token = ChangePhone::tokenOf(*reply);
    state.isNewPhoneStep = true;
    state.phone.clear();
    state.code.clear();
    // onCodeTap refuses while the countdown runs, so without the reset the user would have to wait
    // out the old number's countdown before asking for a code for the new one.
    sms.countdown.reset();
    // The state must be empty by now, because the view takes its field texts from it.
    Q_EMIT fieldsReset();
    update();
}

QCoro::Task<void> DesktopChangePhoneLogic::newPhoneOnNextTap(QString phone, QString code, QString token) {
    QPointer<DesktopChangePhoneLogic> self(this);
    Json params = SmsCodeFlow::verifyRequest(phone, code);
    const bool binding = ChangePhone::storedPhone().isEmpty();
    if (binding) {
        // shown even when the dialog went meanwhile, so taken before the wait
        const auto showSuccess = m_actions.showSuccess;
        UiHooks::loading();
        const std::optional<Json> reply =
            co_await api::call(&ApiAuthProvider::bindPhoneOnAuthLoginAtParams, std::move(params));
        // Comes directly after the wait and ahead of every early return, so a failed request does
        // not leave the indicator showing.
        UiHooks::dismiss();
        if (!reply)
            co_return;
        // the number counts as bound only when the answer carries a login; its token is not
        // stored, the session keeps its own
        const bool bound = LoginChecks::accessTokenOf(reply).has_value();
        if (bound)
            showLoginSuccess(showSuccess, SmsCodeFlow::kBound);
        if (!self || m_closed)
            co_return;
        // Without a usable access token the dialog stays open with its fields untouched, so the
        // user can try again.
        if (!bound) {
            UiHooks::toast(SmsCodeFlow::kNoAccessToken);
            co_return;
        }
    } else {
        params["token"] = token;
        const std::optional<Json> reply =
            co_await sms.verify(api::call(&ApiAuthProvider::setNewPhone, std::move(params)));
        if (!reply || !self || m_closed)
            co_return;
        showLoginSuccess(m_actions.showSuccess, SmsCodeFlow::kChanged);
    }
    // Reached only after a success in either branch. It saves the number that was sent, not what
    // the field holds by now.
    ChangePhone::saveNewPhone(phone);
    Q_EMIT closeRequested();
}
