#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_logic.h"

#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/login_checks.h"
#include "page/login/logic/login_sequence.h"

UserChangePhoneLogic::UserChangePhoneLogic(ChangePhoneServices services)
    : countdown(SmsCountdown::Labels::getCode())
    , m_services(std::move(services)) {
    connect(&countdown, &SmsCountdown::changed, this, [this] { update({QStringLiteral("codeButton")}); });
}

void UserChangePhoneLogic::onClose() {
    m_closed = true;
    countdown.cancel();
}

void UserChangePhoneLogic::setPhone(const QString& text) {
    state.phone = text.left(kPhoneMaxLength);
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
    if (countdown.isCounting())
        return;
    Q_EMIT focusRequested(Field::code);
    if (!LoginChecks::phoneIsEnable(state.phone)) {
        UiHooks::toast(QStringLiteral("请检查手机号"));
        return;
    }
    const QString action =
        state.isNewPhoneStep() ? ChangePhoneServices::kBindNewPhone : ChangePhoneServices::kVerifyOldPhone;
    startDetached(startGetCodeRequest(state.phone, action), QStringLiteral("change phone code"));
}

QCoro::Task<void> UserChangePhoneLogic::startGetCodeRequest(QString phone, QString action) {
    QPointer<UserChangePhoneLogic> self(this);
    UiHooks::loading();
    const std::optional<int> sent =
        co_await m_services.getLoginCode(ChangePhoneServices::codeRequest(phone, action));
    UiHooks::dismiss();
    if (!self || m_closed || !sent || *sent != 0)
        co_return;
    UiHooks::toast(QStringLiteral("验证码已发送"));
    // here the countdown starts only once the code is on its way
    countdown.start();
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
    UiHooks::loading();
    const std::optional<Json> reply = co_await m_services.verifyPhone(phone, code);
    UiHooks::dismiss();
    if (!reply || !self || m_closed)
        co_return;
    state.isNewPhoneStep.set(true);
    state.phone.clear();
    state.code.clear();
    updateActionsEnable();
    state.token = ChangePhoneServices::tokenOf(*reply);
    countdown.reset();
    Q_EMIT fieldsReset();
    update();
    Q_EMIT focusRequested(Field::phone);
}

QCoro::Task<void> UserChangePhoneLogic::newPhoneOnNextTap(QString phone, QString code, QString token) {
    QPointer<UserChangePhoneLogic> self(this);
    UiHooks::loading();
    Json params = Json::object();
    params["phone"] = phone;
    params["code"] = code;
    params["token"] = token;
    const std::optional<Json> reply = co_await m_services.setNewPhone(std::move(params));
    UiHooks::dismiss();
    if (!reply || !self || m_closed)
        co_return;
    showLoginSuccess(m_services.showSuccess, QStringLiteral("修改成功"));
    ChangePhoneServices::saveNewPhone(phone);
    Q_EMIT closeRequested();
}
