#pragma once
// Controller of the full-screen login page: SMS login behind the privacy consent, and the
// open-platform sign-ins, all ending in LoginSequence.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "common/utils/json_util.h"
#include "page/login/logic/sms_code_flow.h"

#include <QCoro/QCoroTask>

// The result of an open-platform authorisation as the pages pass it on.
struct ShareResponseEntity {
    int code = 0; // 0 is success
    std::optional<QString> message;
    std::optional<Json> data; // {"code": the authorisation code}
    Json toJson() const;
};

struct LoginState {
    QString phone;
    QString code;
    Rx<bool> isAgreePrivacy{false};
    Rx<bool> isCodeSent{false};
    Rx<bool> isLoginEnable{false};
    Rx<bool> isOneClickAvailable{false};
    bool isWechatInstalled = false;
};

// What the machine and the window do for the page: the platform sign-ins and the success
// message; the view and tests set them. The logins go through the auth provider.
struct LoginActions {
    // the WeChat app's installed test and its QR-code authorisation (false: nothing was sent)
    std::function<bool()> isWechatInstalled;
    std::function<bool(const Json& request)> wechatAuthByQRCode;
    // an Apple ID authorisation code; nothing when unavailable or cancelled
    std::function<QCoro::Task<std::optional<QString>>()> appleSignIn;
    // the success message (empty: a toast)
    std::function<void(const QString& text)> showSuccess;
    static LoginActions real();
};

class LoginLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kPhoneMaxLength = 11;
    static constexpr int kCodeLength = 4;

    explicit LoginLogic(LoginActions actions = LoginActions::real());

    LoginState state;
    SmsCodeFlow sms;

    // Asked by the page: the consent dialog (onAgree runs on "同意") and the paste question.
    std::function<void(std::function<void()> onAgree)> askConsent;
    std::function<void(std::function<void()> onConfirm)> askPaste;
    std::function<void(const QByteArray& image)> showWechatQr;
    std::function<void()> closeWechatQr;
    std::function<void(const QString&)> showError;

    void onClose() override;
    bool isClosed() const { return m_closed; }

    void setPhone(const QString& text);
    // Digits only, at most four; the fourth starts the login.
    void setCode(const QString& text);
    void checkBoxOnTap(bool value);
    void codeButtonOnTap();
    // Back from the code pane: stops the countdown so a new code can be asked at once.
    void closeCodePane();
    void pasteCode(const QString& text);
    void thirdLoginAtWechat();
    void thirdLoginAtApple();

    enum class WechatResponse { qrCodeObtained, qrCodeAuthFinished, other };
    void onWechatResponse(WechatResponse kind, int errorCode, const QString& authCode,
                          const QByteArray& image = {});
    void onResponseAuthResultAtEntity(const ShareResponseEntity& entity, const QString& type);

    // The carrier one-click login is not available on this machine.
    bool checkEnvAvailable() const { return false; }

Q_SIGNALS:
    void closeRequested();

private:
    bool consented(void (LoginLogic::*retry)());
    void updateLoginButtonState();
    QCoro::Task<void> startLoginRequest(QString phone, QString code);
    QCoro::Task<void> onThirdLoginSuccessWithParams(Json params);
    QCoro::Task<void> appleFlow();

    LoginActions m_actions;
    bool m_closed = false;
};
