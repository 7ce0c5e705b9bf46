#pragma once
// The desktop login surface: SMS code or the open platform's QR code, over DesktopLoginLogic.
#include "common/base/page.h"

#include <QPointer>

class DesktopLoginLogic;
class QLineEdit;
class QWebEngineView;
class UiButton;

class DesktopLoginDialog : public Page {
    Q_OBJECT
public:
    explicit DesktopLoginDialog(QWidget* parent = nullptr);
    ~DesktopLoginDialog() override;

    // Opens the dialog modally in the window (a second call while one shows does nothing).
    static DesktopLoginDialog* show();
    static inline const QString kTag = QStringLiteral("DesktopLoginDialog");

    DesktopLoginLogic* loginLogic() const;
    QWebEngineView* webView() const;
    QLineEdit* phoneField() const;
    QLineEdit* codeField() const;
    UiButton* codeButton() const;
    QWidget* paneSwitch() const { return m_switch; }

protected:
    void build() override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildQrSquare(QWidget* host);
    void close();

    QPointer<DesktopLoginLogic> m_logic;
    QPointer<QWebEngineView> m_webView;
    QPointer<QLineEdit> m_phone;
    QPointer<QLineEdit> m_code;
    QPointer<UiButton> m_codeButton;
    QPointer<QWidget> m_switch;
    QPointer<QWidget> m_column;
};
