#pragma once
// Controller of the desktop change-of-phone dialog: verify the stored number, then bind the new
// one; for an account without a number, bind a first one (bind mode, no verification step).
#include "common/base/logic.h"
#include "page/login/logic/change_phone_actions.h"
#include "page/login/logic/sms_code_flow.h"

struct DesktopChangePhoneState {
    QString phone;
    QString code;
    // the second step, or bind mode
    bool isNewPhoneStep = false;
    // the one-time token of the verification step
    QString token;
};

class DesktopChangePhoneLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kPhoneMaxLength = 11;
    static constexpr int kCodeMaxLength = 6;

    // Opens in bind mode when the current user has no number.
    explicit DesktopChangePhoneLogic(ChangePhoneActions actions = {});

    DesktopChangePhoneState state;
    SmsCodeFlow sms;

    void onClose() override;
    bool isClosed() const { return m_closed; }

    void setPhone(const QString& text);
    // Keeps digits only, at most six.
    void setCode(const QString& text);

    // Title, field label and action text of the current step.
    QString title() const;
    QString label() const;
    QString actionText() const;

    void onCodeTap();
    void onNextTap();

Q_SIGNALS:
    // The view empties its fields to the state's (empty) texts.
    void fieldsReset();
    void closeRequested();

private:
    // The user has a number and the dialog is in its first step.
    bool isVerificationStep() const;
    QCoro::Task<void> historyPhoneOnNextTap(QString phone, QString code);
    QCoro::Task<void> newPhoneOnNextTap(QString phone, QString code, QString token);

    ChangePhoneActions m_actions;
    bool m_closed = false;
};
