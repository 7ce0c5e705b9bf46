/*
 * Moves the requested items into a group chosen from the rows that came with the request; the list
 * is not loaded here. A group made on the spot is added to those rows after the service confirms
 * it. onMoveGroup() resolves the choice to an id and starts the move, which on success shows a
 * toast, refreshes the affected lists and closes the dialog, in that order.
 */
#include "page/module/space/space_group/group_move_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_group/space_kinds.h"

#include <QPointer>

GroupManageDialogLogic::GroupManageDialogLogic(SpaceMoveRequest request,
                                               std::shared_ptr<const SpaceActions> deps, QObject* parent)
    : Logic(parent)
    , m_request(std::move(request))
    , m_deps(deps ? std::move(deps) : SpaceActions::withDefaults({})) {
    // The rows are a working list of their own: groups added later go here, and the request keeps
    // what it was given.
    state.tags = m_request.tags;
}

void GroupManageDialogLogic::select(int index) {
    // An index outside the rows becomes -1, which onMoveGroup() treats as nothing chosen.
    state.selectIndex = index >= 0 && index < state.tags.size() ? index : -1;
    update();
}

void GroupManageDialogLogic::clearSelect() {
    state.selectIndex = -1;
    update();
}

void GroupManageDialogLogic::onAddGroup() {
    QPointer<GroupManageDialogLogic> self(this);
    m_deps->askText(SpaceTextAsk{QStringLiteral("添加分组"), QString(), QStringLiteral("请输入分组名称")},
                    [self](QString text) {
                        if (self)
                            startDetached(self->add(std::move(text)),
                                          QStringLiteral("move dialog group add"));
                    });
}

QCoro::Task<void> GroupManageDialogLogic::add(QString title) {
    QPointer<GroupManageDialogLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = m_deps;
    std::optional<SpaceCollectionsEntity> made =
        co_await api::call(&ApiSpaceProvider::createSpaceCollections, m_request.spaceEnum, std::move(title));
    if (!self || !made)
        co_return;
    state.tags.prepend(*made);
    // Prepending shifts the rows by one, so the old index would name another group: with A B and
    // index 1, B is chosen, but after N is added index 1 is A.
    state.selectIndex = -1;
    update();
    refreshHomeGroup();
}

void GroupManageDialogLogic::onMoveGroup() {
    if (state.selectIndex < 0 || state.selectIndex >= state.tags.size()) {
        m_deps->toast(QStringLiteral("请选择分组"));
        return;
    }
    // The id is taken now, because adding a group during the move shifts the rows and clears the
    // choice. The item ids are copied, so the request stays whole for another try after a refusal.
    const qint64 target = state.tags.at(state.selectIndex).id.value_or(0);
    startDetached(move(std::vector<qint64>(m_request.ids.begin(), m_request.ids.end()), target),
                  QStringLiteral("space move"));
}

QCoro::Task<void> GroupManageDialogLogic::move(std::vector<qint64> ids, qint64 targetId) {
    QPointer<GroupManageDialogLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = m_deps;
    bool ok = false;
    // Templates are moved by their own service call; the other kinds share the one for assets.
    if (m_request.spaceEnum == SpaceEnum::space_template)
        ok = co_await api::call(&ApiSpaceProvider::moveSpaceTemplates, std::move(ids), targetId);
    else
        ok = co_await api::call(&ApiSpaceProvider::moveSpaceAssets, std::move(ids), targetId);
    if (!self || !ok)
        co_return; // a refusal keeps the dialog open with its choice
    deps->toast(QStringLiteral("移动成功"));
    refreshHomeAssetsData(targetId);
}

void GroupManageDialogLogic::refreshHomeAssetsData(qint64 targetId) {
    if (!m_request.isFromDetail)
        SpaceKinds::changeEditState(*this, m_request.spaceEnum);
    QList<qint64> groups;
    if (m_request.currentCollectionId == -1) {
        // "全部" keeps the moved items: every group of the dialog, new ones included
        for (const SpaceCollectionsEntity& g : std::as_const(state.tags))
            groups << g.id.value_or(0);
    } else {
        // One group loses the items and the other gains them. A move from group 5 to group 9
        // refreshes the lists of 5 and 9.
        groups << m_request.currentCollectionId << targetId;
    }
    // a group whose page was never shown has no list: skip it and refresh the others
    for (qint64 id : std::as_const(groups))
        if (SpaceGroupList* list = SpaceKinds::listOf(*this, m_request.spaceEnum, id))
            list->refreshList();
    // Closing comes last, after the work that needs this controller. The function is empty until a
    // view has set it.
    if (close)
        close();
}

void GroupManageDialogLogic::refreshHomeGroup() {
    // Without a tabs controller for the kind nothing is reloaded here; there is no fallback
    // through the actions.
    if (SpaceGroupTabsLogic* tab = SpaceKinds::tabsOf(*this, m_request.spaceEnum))
        tab->getSpaceCollections();
}
