/*
 * Declares the page and the binding that registers its logic beforehand.
 */
#pragma once
// The phone-binding page of accounts without a phone.
#include "common/base/page.h"

#include <QPointer>

class AuthLoginBindPhoneLogic;

class AuthLoginBindPhonePage : public Page {
    Q_OBJECT
public:
    explicit AuthLoginBindPhonePage(QWidget* parent = nullptr);
    AuthLoginBindPhoneLogic* bindLogic() const;

protected:
    void build() override;

private:
    // Not owned; becomes null once the logic is destroyed, which build() checks.
    QPointer<AuthLoginBindPhoneLogic> m_logic;
};

struct AuthLoginBindPhoneBinding {
    static void dependencies();
};
