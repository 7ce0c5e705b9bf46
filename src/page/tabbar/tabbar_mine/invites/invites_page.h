/*
 * Declares the invitation page widget, which builds its content from an InvitesLogic and gives
 * access to its main controls. build() sets up the whole page, while the two private builders fill
 * one card each from the controller's current state.
 */
#pragma once
// The phone-layout invitation page ("邀请好友").
#include "common/base/page.h"

#include <QPointer>

class InvitesLogic;
class QAbstractButton;
class QLabel;
class QLineEdit;

class InvitesPage : public Page {
    Q_OBJECT
public:
    explicit InvitesPage(QWidget* parent = nullptr);
    InvitesLogic* invitesLogic() const;

    // null once an inviter is shown in its place
    QLineEdit* codeField() const;
    QAbstractButton* pasteButton() const;
    QAbstractButton* copyButton() const;
    QAbstractButton* submitButton() const;
    QAbstractButton* inviterPageLabel() const { return m_sideLabel; }
    QLabel* ownCodeLabel() const;
    QLabel* countLabel() const;

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void buildOwnCode(QWidget* host);
    void buildInviter(QWidget* host);

    // Not owned here; it turns null when the controller goes.
    QPointer<InvitesLogic> m_logic;
    QPointer<QAbstractButton> m_sideLabel;
};

struct InvitesBinding {
    static void dependencies();
};
