#pragma once
// Controller of the phone-layout change-of-phone page: verify the stored number, then bind the
// new one. Invalid input keeps the action silent (its button looks disabled).
#include "common/base/logic.h"
#include "page/login/logic/change_phone_actions.h"
#include "page/login/logic/sms_code_flow.h"
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_state.h"

class UserChangePhoneLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kPhoneMaxLength = 11;
    static constexpr int kCodeLength = 4;
    enum class Field { phone, code };
    Q_ENUM(Field)

    explicit UserChangePhoneLogic(ChangePhoneActions actions = {});

    UserChangePhoneState state;
    SmsCodeFlow sms;

    void onClose() override;
    bool isClosed() const { return m_closed; }

    void setPhone(const QString& text);
    // Keeps digits only, at most four.
    void setCode(const QString& text);
    QString heading() const;

    void codeButtonOnTap();
    void onNextTap();

Q_SIGNALS:
    void focusRequested(UserChangePhoneLogic::Field field);
    // The view empties its fields to the state's (empty) texts.
    void fieldsReset();
    void closeRequested();

private:
    void updateActionsEnable();
    QCoro::Task<void> historyPhoneOnNextTap(QString phone, QString code);
    QCoro::Task<void> newPhoneOnNextTap(QString phone, QString code, QString token);

    ChangePhoneActions m_actions;
    bool m_closed = false;
};
