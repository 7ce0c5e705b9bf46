#pragma once
// The SMS-code part that every phone-number front end shares (the login page and dialog, the
// phone binding, both change-of-phone front ends): the resend countdown, the code request to the
// auth provider with its loading overlay and toasts, the checks with their toasts, and the
// verifying request. Its owner closes it when it goes, so that answers arriving later change
// nothing.
#include "common/utils/json_util.h"
#include "page/login/logic/sms_countdown.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class Logic;

class SmsCodeFlow : public QObject {
    Q_OBJECT
public:
    static constexpr int kPhoneMaxLength = 11;
    static inline const QString kLoginOrRegister = QStringLiteral("login_or_register");

    static inline const QString kCheckPhone = QStringLiteral("请检查手机号");
    static inline const QString kCodeSent = QStringLiteral("验证码已发送");
    static inline const QString kNoAccessToken = QStringLiteral("accessToken获取失败,请联系管理员");
    static inline const QString kBound = QStringLiteral("绑定成功");
    static inline const QString kChanged = QStringLiteral("修改成功");

    // When the countdown starts: at the request, so that a rejected one cannot be repeated at
    // once; or only once the service accepted it.
    enum class CountFrom { request, accepted };

    // Each change of the countdown refreshes the owner's section (its code button).
    SmsCodeFlow(Logic* owner, QString section, SmsCountdown::Labels labels,
                CountFrom countFrom = CountFrom::request);

    SmsCountdown countdown;

    // Stops the countdown; later answers are dropped.
    void close();
    bool isClosed() const { return m_closed; }

    // The typed number, cut to the eleven characters a number has.
    static QString cleanPhone(const QString& text) { return text.left(kPhoneMaxLength); }
    // True when the number may get a code; otherwise shows "请检查手机号".
    static bool checkPhone(const QString& phone);
    // True when the number and the code may be verified; otherwise shows what stops them.
    static bool checkPhoneAndCode(const QString& phone, const QString& code);

    static Json codeRequest(const QString& phone, const QString& action);
    static Json verifyRequest(const QString& phone, const QString& code);

    // Asks for a code for the number (the caller checked it); shows "验证码已发送" and emits
    // codeSent() when the service accepted the request.
    void sendCode(const QString& phone, const QString& action);

    // Awaits a verifying request under the loading overlay. Nothing comes back when it failed or
    // the flow closed or went meanwhile. The overlay goes with the answer, unless handOver keeps
    // it up after a good one for what follows (the login sequence).
    QCoro::Task<std::optional<Json>> verify(QCoro::Task<std::optional<Json>> request, bool handOver = false);

Q_SIGNALS:
    void codeSent();

private:
    QCoro::Task<void> requestCode(QString phone, QString action);

    CountFrom m_countFrom;
    bool m_closed = false;
};
