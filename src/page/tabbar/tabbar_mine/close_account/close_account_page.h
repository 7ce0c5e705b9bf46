#pragma once
// The phone-layout close-account page ("注销账号").
#include "common/base/page.h"

#include <QPointer>

class CloseAccountLogic;
struct CloseAccountDialogs;
class UiButton;
class QAbstractButton;

class CloseAccountPage : public Page {
    Q_OBJECT
public:
    explicit CloseAccountPage(QWidget* parent = nullptr);
    CloseAccountLogic* closeLogic() const;
    UiButton* confirmButton() const;
    QAbstractButton* tickBox() const;
    // The consent and confirm dialogs shown in the window.
    static CloseAccountDialogs realDialogs();

protected:
    void build() override;

private:
    QPointer<CloseAccountLogic> m_logic;
    QPointer<UiButton> m_confirm;
    QPointer<QAbstractButton> m_tick;
};

struct CloseAccountBinding {
    static void dependencies();
};
