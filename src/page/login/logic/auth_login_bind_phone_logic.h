#pragma once
// Binds a phone number to an account that has none (accounts made by a WeChat or Apple login).
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "common/utils/json_util.h"
#include "page/login/logic/sms_code_flow.h"

#include <QCoro/QCoroTask>

struct AuthLoginBindPhoneState {
    QString phone;
    QString code;
    Rx<bool> isNextEnable{false};
};

struct BindPhoneServices {
    std::function<QCoro::Task<std::optional<Json>>(Json)> bindPhoneOnAuthLoginAtParams;
    // the success message (empty: the network layer's toast)
    std::function<void(const QString& text)> showSuccess;
    static BindPhoneServices real();
};

class AuthLoginBindPhoneLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kPhoneMaxLength = 11;
    static constexpr int kCodeMaxLength = 4;

    explicit AuthLoginBindPhoneLogic(BindPhoneServices services = BindPhoneServices::real());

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

    BindPhoneServices m_services;
    bool m_closed = false;
};
