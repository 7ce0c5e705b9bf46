/*
 * Changes a phone number in two steps that share one pair of fields. Verifying the old number
 * yields a token, which is then sent along with the new number and its code. isNewPhoneStep
 * decides the heading, the purpose of the SMS code and the request behind the next button. The
 * logic touches no widgets: it reports through listened flags and signals.
 */
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"

// Here the countdown starts only once the code is on its way.
UserChangePhoneLogic::UserChangePhoneLogic(ChangePhoneActions actions)
    : sms(this, QStringLiteral("codeButton"), SmsCountdown::Labels::getCode(),
          SmsCodeFlow::CountFrom::accepted)
    , m_actions(std::move(actions)) {}

void UserChangePhoneLogic::onClose() {
    m_closed = true;
    sms.close();
}

void UserChangePhoneLogic::setPhone(const QString& text) {
    state.phone = SmsCodeFlow::cleanPhone(text);
    updateActionsEnable();
}

void UserChangePhoneLogic::setCode(const QString& text) {
    state.code = LoginChecks::cleanCode(text, kCodeLength);
    updateActionsEnable();
}

void UserChangePhoneLogic::updateActionsEnable() {
    // Both lengths must match exactly: 11 characters with a 3-digit code keep the step disabled.
    state.isNextEnable.set(state.phone.size() == kPhoneMaxLength && state.code.size() == kCodeLength);
}

QString UserChangePhoneLogic::heading() const {
    return state.isNewPhoneStep() ? QStringLiteral("输入新手机号") : QStringLiteral("输入原手机号");
}

void UserChangePhoneLogic::codeButtonOnTap() {
    // While the countdown runs a tap does nothing at all, not even move the focus.
    if (sms.countdown.isCounting())
        return;
    Q_EMIT focusRequested(Field::code);
    if (!SmsCodeFlow::checkPhone(state.phone))
        return;
    sms.sendCode(state.phone,
                 state.isNewPhoneStep() ? ChangePhone::kBindNewPhone : ChangePhone::kVerifyOldPhone);
}

void UserChangePhoneLogic::onNextTap() {
    // The page changes just the look of the button, so taps on incomplete input still arrive and
    // are stopped here.
    if (!state.isNextEnable())
        return;
    // The tasks take their texts by value, so edits made while a request runs don't change what
    // was sent.
    if (state.isNewPhoneStep())
        startDetached(newPhoneOnNextTap(state.phone, state.code, state.token), QStringLiteral("new phone"));
    else
        startDetached(historyPhoneOnNextTap(state.phone, state.code), QStringLiteral("verify phone"));
}

QCoro::Task<void> UserChangePhoneLogic::historyPhoneOnNextTap(QString phone, QString code) {
    QPointer<UserChangePhoneLogic> self(this);
    const std::optional<Json> reply =
        co_await sms.verify(api::call(&ApiAuthProvider::verifyPhone, phone, code));
    if (!reply || !self || m_closed)
        co_return;
    state.isNewPhoneStep.set(true);
    state.phone.clear();
    // Both texts must be empty before fieldsReset is emitted, because the page copies them into
    // its fields on that signal.
    state.code.clear();
    updateActionsEnable();
    state.token = ChangePhone::tokenOf(*reply);
    // codeButtonOnTap() ignores taps while counting, so without the reset the new number would
    // have to wait out the old number's countdown.
    sms.countdown.reset();
    Q_EMIT fieldsReset();
    update();
    Q_EMIT focusRequested(Field::phone);
}

QCoro::Task<void> UserChangePhoneLogic::newPhoneOnNextTap(QString phone, QString code, QString token) {
    QPointer<UserChangePhoneLogic> self(this);
    Json params = SmsCodeFlow::verifyRequest(phone, code);
    params["token"] = token;
    const std::optional<Json> reply =
        co_await sms.verify(api::call(&ApiAuthProvider::setNewPhone, std::move(params)));
    if (!reply || !self || m_closed)
        co_return;
    showLoginSuccess(m_actions.showSuccess, SmsCodeFlow::kChanged);
    // Runs before closeRequested, so the save has been made by the time the page goes back.
    ChangePhone::saveNewPhone(phone);
    Q_EMIT closeRequested();
}
