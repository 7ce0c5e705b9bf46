/*
 * Declares the two profile pages and the bindings that put their controllers in place. The pages
 * hold controllers and widgets through QPointer, so the accessors give null once the object is
 * destroyed.
 */
#pragma once
// The phone-layout profile page ("编辑资料") and its text edit page.
#include "common/base/page.h"

#include <QPointer>

class QLineEdit;
class UiButton;
class UserInfoEditLogic;
class UserInfoTextEditLogic;

class UserInfoEditPage : public Page {
    Q_OBJECT
public:
    explicit UserInfoEditPage(QWidget* parent = nullptr);
    UserInfoEditLogic* editLogic() const;

protected:
    void build() override;

private:
    QPointer<UserInfoEditLogic> m_logic;
};

struct UserInfoEditBinding {
    static void dependencies();
};

class UserInfoTextEditPage : public Page {
    Q_OBJECT
public:
    explicit UserInfoTextEditPage(QWidget* parent = nullptr);
    UserInfoTextEditLogic* textLogic() const;
    QLineEdit* field() const;
    UiButton* submitButton() const;

protected:
    void build() override;

private:
    QPointer<UserInfoTextEditLogic> m_logic;
    // Set by build(), and just when the state has a type; check both widgets before use.
    QPointer<QLineEdit> m_field;
    QPointer<UiButton> m_submit;
};

struct UserInfoTextEditBinding {
    static void dependencies();
};
