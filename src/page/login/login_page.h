#pragma once
// The full-screen login page that the route guard and an expired login lead to.
#include "common/base/page.h"

#include <QPointer>

class LoginLogic;
class QLineEdit;

class LoginPage : public Page {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;
    LoginLogic* loginLogic() const;
    QLineEdit* phoneField() const;
    QLineEdit* codeField() const;

protected:
    void build() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildPhonePane(QWidget* host);
    void buildCodePane(QWidget* host);

    QPointer<LoginLogic> m_logic;
    QPointer<QLineEdit> m_phone;
    QPointer<QLineEdit> m_code;
};

struct LoginBinding {
    static void dependencies();
};
