/*
 * Holds the invitation page's state and carries out its actions: loading the count and inviter,
 * copying, pasting and submitting codes. Methods change `state` first and then call update() with
 * the ids of the cards to build again. The coroutines can resume after the page has closed, so
 * they test a QPointer to themselves and m_closed before touching members.
 */
#include "page/tabbar/tabbar_mine/invites/invites_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"

#include <QPointer>

InvitesLogic::InvitesLogic(MineActions services, std::function<void(const InviterUser&)> presentResult)
    : m_services(std::move(services))
    , m_presentResult(std::move(presentResult)) {}

void InvitesLogic::onInit() {
    startDetached(initData(), QStringLiteral("invites load"));
}

QCoro::Task<void> InvitesLogic::initData() {
    QPointer<InvitesLogic> self(this);
    UiHooks::loading();
    // both run at once; the indicator goes when both have answered
    QCoro::Task<qint64> countTask = api::call(&ApiUserProvider::getInviteCount);
    QCoro::Task<std::optional<InviterUser>> inviterTask = api::call(&ApiUserProvider::getInvitesInviter);
    const qint64 count = co_await std::move(countTask);
    std::optional<InviterUser> inviter = co_await std::move(inviterTask);
    // The pointer is tested first, since m_closed may be read only while the object lives.
    if (!self || m_closed)
        co_return;
    // only the indicator: a failure's message stays on screen
    UiHooks::dismiss();
    state.inviteCount = count;
    // An empty answer leaves the inviter alone, so one accepted by submitInvites in the meantime
    // is not wiped.
    if (inviter)
        state.inviter = std::move(inviter);
    update(kCards);
}

QString InvitesLogic::ownInviteCode() {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    return bloc ? bloc->state().userInfo().inviteCode.value_or(QString()) : QString();
}

void InvitesLogic::copyInviteCode() {
    if (m_services.writeClipboard)
        m_services.writeClipboard(ownInviteCode());
    UiHooks::toast(QStringLiteral("已复制"));
}

void InvitesLogic::pasteInviteCode() {
    const std::optional<QString> text = m_services.readClipboard ? m_services.readClipboard() : std::nullopt;
    if (!text || text->isEmpty()) {
        UiHooks::toast(QStringLiteral("没有可粘贴内容"));
        return;
    }
    // a paste replaces the whole field, however long
    state.inviteCode = *text;
    update({QStringLiteral("inviter")});
}

// With the limit of 10, going from 8 to 13 characters keeps the first 10. A pasted 12-character
// code refuses a 13th character but may shrink to 11.
QString InvitesLogic::limitTyped(const QString& before, const QString& after) {
    if (after.size() <= kCodeMaxLength || after.size() <= before.size())
        return after;
    return before.size() >= kCodeMaxLength ? before : after.left(kCodeMaxLength);
}

QCoro::Task<void> InvitesLogic::submitInvites() {
    QPointer<InvitesLogic> self(this);
    if (state.inviteCode.isEmpty()) {
        UiHooks::toast(QStringLiteral("请输入邀请码"));
        co_return;
    }
    UiHooks::loading();
    // sent as typed: spaces are the user's
    const std::optional<InvitesEntity> record =
        co_await api::call(&ApiUserProvider::submitInvites, state.inviteCode);
    // a refusal: the service's message has replaced the indicator
    if (!record || !self || m_closed)
        co_return;
    UiHooks::dismiss();
    state.inviter = record->inviterUser;
    update(kCards);
    // The callback is optional; without it the card still changes, but no dialog opens.
    if (state.inviter && m_presentResult)
        m_presentResult(*state.inviter);
}

void InvitesLogic::toInviterPage() {
    // there is no invite list page yet
    UiHooks::toast(QStringLiteral("暂未开放"));
}
