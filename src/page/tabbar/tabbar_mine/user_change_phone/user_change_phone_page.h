/*
 * Declares the page, accessors to its current widgets, and a binding that can register the logic
 * before the page looks for it.
 */
#pragma once
// The phone-layout change-of-phone page ("换绑手机号").
#include "common/base/page.h"

#include <QPointer>

class QLineEdit;
class UiButton;
class UserChangePhoneLogic;

class UserChangePhonePage : public Page {
    Q_OBJECT
public:
    explicit UserChangePhonePage(QWidget* parent = nullptr);
    UserChangePhoneLogic* changeLogic() const;
    QLineEdit* phoneField() const;
    QLineEdit* codeField() const;
    UiButton* codeButton() const;
    UiButton* nextButton() const;

protected:
    void build() override;

private:
    QPointer<UserChangePhoneLogic> m_logic;
    // QPointers, because sections replace their widgets: a destroyed one reads as null instead of
    // dangling.
    QPointer<QLineEdit> m_phone;
    QPointer<QLineEdit> m_code;
    QPointer<UiButton> m_codeButton;
    QPointer<UiButton> m_next;
};

struct UserChangePhoneBinding {
    static void dependencies();
};
