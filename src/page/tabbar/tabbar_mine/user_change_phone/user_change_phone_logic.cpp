#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_logic.h"

#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"

// Here the countdown starts only once the code is on its way.
UserChangePhoneLogic::UserChangePhoneLogic(ChangePhoneServices services)
    : sms(this, QStringLiteral("codeButton"), SmsCountdown::Labels::getCode(),
          SmsCodeFlow::CountFrom::accepted)
    , m_services(std::move(services)) {}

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
    state.isNextEnable.set(state.phone.size() == kPhoneMaxLength && state.code.size() == kCodeLength);
}

QString UserChangePhoneLogic::heading() const {
    return state.isNewPhoneStep() ? QStringLiteral("输入新手机号") : QStringLiteral("输入原手机号");
}

void UserChangePhoneLogic::codeButtonOnTap() {
    if (sms.countdown.isCounting())
        return;
    Q_EMIT focusRequested(Field::code);
    if (!SmsCodeFlow::checkPhone(state.phone))
        return;
    sms.sendCode(state.phone, state.isNewPhoneStep() ? ChangePhoneServices::kBindNewPhone
                                                     : ChangePhoneServices::kVerifyOldPhone);
}

void UserChangePhoneLogic::onNextTap() {
    if (!state.isNextEnable())
        return;
    if (state.isNewPhoneStep())
        startDetached(newPhoneOnNextTap(state.phone, state.code, state.token), QStringLiteral("new phone"));
    else
        startDetached(historyPhoneOnNextTap(state.phone, state.code), QStringLiteral("verify phone"));
}

QCoro::Task<void> UserChangePhoneLogic::historyPhoneOnNextTap(QString phone, QString code) {
    QPointer<UserChangePhoneLogic> self(this);
    const std::optional<Json> reply = co_await sms.verify(m_services.verifyPhone(phone, code));
    if (!reply || !self || m_closed)
        co_return;
    state.isNewPhoneStep.set(true);
    state.phone.clear();
    state.code.clear();
    updateActionsEnable();
    state.token = ChangePhoneServices::tokenOf(*reply);
    sms.countdown.reset();
    Q_EMIT fieldsReset();
    update();
    Q_EMIT focusRequested(Field::phone);
}

QCoro::Task<void> UserChangePhoneLogic::newPhoneOnNextTap(QString phone, QString code, QString token) {
    QPointer<UserChangePhoneLogic> self(this);
    Json params = SmsCodeFlow::verifyRequest(phone, code);
    params["token"] = token;
    const std::optional<Json> reply = co_await sms.verify(m_services.setNewPhone(std::move(params)));
    if (!reply || !self || m_closed)
        co_return;
    showLoginSuccess(m_services.showSuccess, SmsCodeFlow::kChanged);
    ChangePhoneServices::saveNewPhone(phone);
    Q_EMIT closeRequested();
}
