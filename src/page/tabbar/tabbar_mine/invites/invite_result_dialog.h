#pragma once
// The welcome dialog after an accepted inviter's code, and the pieces it shares with the
// invitation page: the blue gradient button and the inviter box with its "邀请人" badge.
#include "model/user/inviter_user.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

// A button filled with the blue gradient, white text.
class InvitesGradientButton : public QAbstractButton {
    Q_OBJECT
public:
    InvitesGradientButton(const QString& text, double width, double height, double radius,
                          QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_radius;
};

// The light grey box naming the inviter: badge top right, avatar, name.
class InviterBox : public QWidget {
    Q_OBJECT
public:
    InviterBox(const InviterUser& inviter, double height, QWidget* parent = nullptr);
    static constexpr const char* kAvatarPlaceholder = "assets/images/img/common/icon_avatar_placeholder.png";
    // the address the avatar loads, or "" for the placeholder
    static QString avatarAddress(const InviterUser& inviter);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_badge = nullptr;
};

class InviteResultDialog : public QWidget {
    Q_OBJECT
public:
    explicit InviteResultDialog(const InviterUser& inviter, QWidget* parent = nullptr);
    QAbstractButton* okButton() const { return m_ok; }

    // Opens the dialog over the window (a tap outside closes it too).
    static InviteResultDialog* show(const InviterUser& inviter);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<QAbstractButton> m_ok;
};
