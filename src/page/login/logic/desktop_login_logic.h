#pragma once
// Controller of the desktop login dialog: the SMS pane's checks and countdown, the QR pane's
// address, image and callback, and both login requests, which end in LoginSequence.
#include "common/base/logic.h"
#include "page/login/logic/qr_login_address.h"
#include "page/login/logic/sms_code_flow.h"

#include <QCoro/QCoroTask>
#include <QUrl>

struct DesktopLoginState {
    QString phone;
    QString code;
    bool isWechatLogin = false;
    QString qrCodeUrl;
    QString wechatCode;
    // the state of the QR page now loading; empty once its callback was used
    QString qrState;
};

// What the window does for the dialog; tests set it. The logins go through the auth provider.
struct DesktopLoginActions {
    // the success message (empty: a toast)
    std::function<void(const QString& text)> showSuccess;
};

class DesktopLoginLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kPhoneMaxLength = 11;
    static constexpr int kCodeMaxLength = 6;
    static inline const QString kQrImageScript =
        QStringLiteral("document.querySelector('.js_qrcode_img.web_qrcode_img').getAttribute('src');");

    explicit DesktopLoginLogic(DesktopLoginActions actions = {});
    ~DesktopLoginLogic() override;

    DesktopLoginState state;
    SmsCodeFlow sms;

    void onClose() override;
    bool isClosed() const { return m_closed; }

    void setPhone(const QString& text);
    // Keeps digits only, at most six.
    void setCode(const QString& text);

    void onCodeTap();
    void onLoginTap();
    // Flips the pane; entering the QR pane asks for a fresh QR page.
    void switchPane();

    // The address of a fresh QR page (a new state each time).
    QUrl nextQrConnectUrl();
    // A page finished loading: true when the QR image script should run on it.
    bool wantsQrImage(const QUrl& url) const;
    void onQrImageSource(const QVariant& result);
    // Decides one navigation of the QR page; false blocks it. The callback is always blocked.
    bool acceptNavigation(const QUrl& url);

Q_SIGNALS:
    // The view loads this address in its web view.
    void qrReloadRequested(const QUrl& url);
    void closeRequested();

private:
    QCoro::Task<void> loginBySms(QString phone, QString code);
    QCoro::Task<void> onThirdLoginSuccessWithParams(QString code);
    void restartQr();

    DesktopLoginActions m_actions;
    bool m_closed = false;
};
