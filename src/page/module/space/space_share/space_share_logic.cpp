/*
 * Keeps one item's share codes in state and carries out the page's taps against the share service.
 * Each request runs as a detached coroutine that can outlive the logic, so it holds deps as a
 * parameter and a QPointer to the logic, which it tests after the await before touching state. A
 * finished load, creation or deletion changes shareList and then calls update(), which the page
 * needs to draw the new rows.
 */
#include "page/module/space/space_share/space_share_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/utils/clock.h"
#include "common/utils/date_util.h"
#include "page/module/space/api/api_space_provider.h"

#include <QPointer>

SpaceShareLogic::SpaceShareLogic(SpaceEnum kind, qint64 relationId, std::shared_ptr<const SpaceActions> deps,
                                 QObject* parent)
    : Logic(parent)
    , m_deps(deps ? std::move(deps) : SpaceActions::withDefaults({})) {
    state.spaceEnum = kind;
    state.relationId = relationId;
}

// The comparison is strict: a code that expires at 13:20:00 is already past when now is 13:20:00.
bool SpaceShareLogic::isValid(const SpaceShareEntity& share, const QDateTime& now) {
    const QDateTime expiry = DateUtil::parse(share.expiredAt.value_or(QString()));
    return expiry.isValid() && expiry > now;
}

QString SpaceShareLogic::expiryText(const SpaceShareEntity& share) {
    return QStringLiteral("有效期至 ") +
           DateUtil::formatDateStr(share.expiredAt.value_or(QString()), QStringLiteral("yyyy-MM-dd HH:mm"));
}

void SpaceShareLogic::onInit() {
    Logic::onInit();
    getShareList();
}

void SpaceShareLogic::getShareList() {
    startDetached(loadList(m_deps), QStringLiteral("share codes load"));
}

QCoro::Task<void> SpaceShareLogic::loadList(std::shared_ptr<const SpaceActions> deps) {
    QPointer<SpaceShareLogic> self(this);
    std::vector<SpaceShareEntity> list =
        co_await api::call(&ApiSpaceProvider::getSpaceSharesList, state.relationId, state.spaceEnum);
    // Only a living logic may take the result; it replaces the whole list, so rows from before the
    // request are not merged.
    if (!self)
        co_return;
    state.shareList = QList<SpaceShareEntity>(list.begin(), list.end());
    update();
}

void SpaceShareLogic::openValidDialog() {
    // the row's arrow follows the flag by itself: no rebuild under the anchored popover
    state.isValidOpen = !state.isValidOpen.value();
}

// Index 2 makes chosenDays() give 30. Clearing isValidOpen turns the arrow through its listener,
// while the row's text needs update().
void SpaceShareLogic::chooseValid(int index) {
    if (index < 0 || index >= state.validDays.size())
        return;
    state.validIndex = index;
    state.isValidOpen = false;
    update();
}

void SpaceShareLogic::validClosed() {
    state.isValidOpen = false;
}

void SpaceShareLogic::createShareCode() {
    m_deps->showLoading(QStringLiteral("生成中..."));
    // chosenDays() is read here, so a validity chosen while the request runs does not change this
    // code.
    startDetached(create(m_deps, chosenDays()), QStringLiteral("share code create"));
}

QCoro::Task<void> SpaceShareLogic::create(std::shared_ptr<const SpaceActions> deps, int days) {
    QPointer<SpaceShareLogic> self(this);
    std::optional<SpaceShareEntity> made =
        co_await api::call(&ApiSpaceProvider::createSpaceShares, days, state.relationId, state.spaceEnum);
    // The overlay is dismissed before self is considered: it belongs to deps and must go even if
    // the logic is gone.
    if (!made) {
        // the request layer's message (if any) has taken the overlay's place
        deps->dismissLoading();
        co_return;
    }
    deps->toast(QStringLiteral("生成成功"));
    if (!self)
        co_return;
    // Newest first: the new code goes to the head, and every older row moves down by one.
    state.shareList.prepend(std::move(*made));
    update();
}

void SpaceShareLogic::copyShareCode(int index) {
    if (index < 0 || index >= state.shareList.size())
        return;
    const SpaceShareEntity& share = state.shareList.at(index);
    // decided at the tap: the row may have been drawn while the code was still valid
    if (!isValid(share, Clock::now())) {
        m_deps->toast(QStringLiteral("分享码已失效"));
        return;
    }
    m_deps->setClipboard(share.code.value_or(QString()));
    m_deps->toast(QStringLiteral("复制成功"));
}

void SpaceShareLogic::deleteShareCode(int index) {
    if (index < 0 || index >= state.shareList.size())
        return;
    startDetached(remove(m_deps, state.shareList.at(index)), QStringLiteral("share code delete"));
}

// share is a copy because a reference into shareList could dangle once the list changes during the
// await.
QCoro::Task<void> SpaceShareLogic::remove(std::shared_ptr<const SpaceActions> deps, SpaceShareEntity share) {
    QPointer<SpaceShareLogic> self(this);
    std::vector<qint64> ids(1, share.id.value_or(0));
    const bool ok = co_await api::call(&ApiSpaceProvider::deleteSpaceShares, std::move(ids));
    if (!self || !ok)
        co_return;
    deps->toast(QStringLiteral("删除成功"));
    // the list may have changed meanwhile (a new code at the head): remove this record, not a position
    for (qsizetype i = 0; i < state.shareList.size(); ++i) {
        const SpaceShareEntity& s = state.shareList.at(i);
        if (s.id == share.id && s.code == share.code) {
            state.shareList.removeAt(i);
            break;
        }
    }
    update();
}
