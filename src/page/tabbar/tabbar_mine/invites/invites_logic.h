#pragma once
// Controller of the invitation page ("邀请好友"): the user's own code, how many people it brought,
// and the one-time entry of the inviter's code.
#include "common/base/logic.h"
#include "model/user/invites_entity.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

struct InvitesState {
    // the inviter-code field
    QString inviteCode;
    qint64 inviteCount = 0;
    // once set (loaded or accepted), the field is gone for the rest of the page's life
    std::optional<InviterUser> inviter;
};

class InvitesLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kCodeMaxLength = 10;
    // the page's two cards; both are built again after a load or an accepted code
    static inline const QStringList kCards = {QStringLiteral("ownCode"), QStringLiteral("inviter")};

    // presentResult opens the welcome dialog naming the inviter; the page's binding sets it
    explicit InvitesLogic(MineActions services = MineActions::real(),
                          std::function<void(const InviterUser&)> presentResult = {});

    InvitesState state;

    void onInit() override;
    void onClose() override { m_closed = true; }

    // the count and the inviter, side by side; awaitable for tests
    QCoro::Task<void> initData();
    // the current user's own code, "" without a user or a code
    static QString ownInviteCode();
    void copyInviteCode();
    void pasteInviteCode();
    // "确定"; awaitable for tests
    QCoro::Task<void> submitInvites();
    void toInviterPage();

    // What the field keeps after an edit from `before` to `after`: typing stops at
    // kCodeMaxLength characters, deleting is always allowed.
    static QString limitTyped(const QString& before, const QString& after);
    void setInviteCode(const QString& text) { state.inviteCode = text; }

private:
    MineActions m_services;
    std::function<void(const InviterUser&)> m_presentResult;
    bool m_closed = false;
};
