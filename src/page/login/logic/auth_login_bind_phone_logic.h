#pragma once
// Binds a phone number to an account that has none (accounts made by a WeChat or Apple login).
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "page/login/logic/sms_code_flow.h"

struct AuthLoginBindPhoneState {
    QString phone;
    QString code;
    Rx<bool> isNextEnable{false};
};

// What the window does for the binding; tests set it. The requests go through the auth provider.
struct BindPhoneActions {
    // the success message (empty: the network layer's toast)
    std::function<void(const QString& text)> showSuccess;
};

class AuthLoginBindPhoneLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kPhoneMaxLength = 11;
    static constexpr int kCodeMaxLength = 4;

    explicit AuthLoginBindPhoneLogic(BindPhoneActions actions = {});

    AuthLoginBindPhoneState state;
    SmsCodeFlow sms;

    void onClose() override;
    void setPhone(const QString& text);
    void setCode(const QString& text);
    void codeButtonOnTap();
    // Sends the binding as typed (the service answers incomplete fields).
    void onNextTap();

Q_SIGNALS:
    void closeRequested();

private:
    void updateActionsEnable();
    QCoro::Task<void> newPhoneOnNextTap(QString phone, QString code);

    BindPhoneActions m_actions;
    bool m_closed = false;
};
