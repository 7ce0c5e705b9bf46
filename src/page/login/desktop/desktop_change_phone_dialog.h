#pragma once
// The desktop dialog that moves the account to a new phone number in two SMS-verified steps, or
// binds a first number to an account without one.
#include "common/base/page.h"
#include "page/login/logic/desktop_change_phone_logic.h"

#include <QPointer>

class QLineEdit;
class UiButton;

class DesktopChangePhoneDialog : public Page {
    Q_OBJECT
public:
    static inline const QString kTag = QStringLiteral("DesktopChangePhoneDialog");
    // Without a controller it makes one on the real services.
    explicit DesktopChangePhoneDialog(std::unique_ptr<DesktopChangePhoneLogic> logic = nullptr,
                                      QWidget* parent = nullptr);
    ~DesktopChangePhoneDialog() override;
    // Opens the dialog modally in the window.
    static DesktopChangePhoneDialog* show();

    DesktopChangePhoneLogic* changeLogic() const;
    QLineEdit* phoneField() const;
    QLineEdit* codeField() const;
    UiButton* codeButton() const;
    UiButton* actionButton() const;

protected:
    void build() override;

private:
    static void close();

    QPointer<DesktopChangePhoneLogic> m_logic;
    QPointer<QLineEdit> m_phone;
    QPointer<QLineEdit> m_code;
    QPointer<UiButton> m_codeButton;
    QPointer<UiButton> m_action;
};
