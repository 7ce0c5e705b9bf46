/*
 * Sends each group change to the service in a detached coroutine and edits state.tags once the
 * answer confirms it. A reorder is the exception: it changes the list first and reloads it if the
 * service refuses. The edit and delete entry points turn state.selectIndex into an id straight
 * away, so rows that move during the wait do not misdirect the answer. Each coroutine holds a weak
 * pointer to the controller and tests it after the wait, before touching any member.
 */
#include "page/module/space/space_group/group_manage_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_group/space_kinds.h"

#include <QPointer>

// A null deps is replaced by the defaults, which is why the methods use m_deps without a check.
GroupManageLogic::GroupManageLogic(std::shared_ptr<const SpaceActions> deps, QObject* parent)
    : Logic(parent)
    , m_deps(deps ? std::move(deps) : SpaceActions::withDefaults({})) {}

// The kind has to be set first, because getSpaceCollections() reads it from the state.
void GroupManageLogic::open(SpaceEnum kind) {
    state.spaceEnum = kind;
    getSpaceCollections();
}

void GroupManageLogic::getSpaceCollections() {
    // Each load gets the next number, and load() drops an answer whose number is no longer the
    // latest. Example: images are asked for as 1, then videos as 2; a late answer to 1 finds 2 in
    // m_generation and is ignored.
    startDetached(load(++m_generation, state.spaceEnum), QStringLiteral("group manage load"));
}

QCoro::Task<void> GroupManageLogic::load(quint64 generation, SpaceEnum kind) {
    QPointer<GroupManageLogic> self(this);
    // Keeps the actions alive for the whole coroutine, even if the controller is destroyed during
    // the wait.
    std::shared_ptr<const SpaceActions> deps = m_deps;
    std::vector<SpaceCollectionsEntity> groups =
        co_await api::call(&ApiSpaceProvider::getSpaceCollectionsList, kind);
    // self is tested first, since m_generation belongs to the controller and may not be read once
    // that is gone.
    if (!self || generation != m_generation)
        co_return;
    // The new list may have other rows in other places, so an old index would no longer mean the
    // same group.
    state.selectIndex = -1;
    state.tags = QList<SpaceCollectionsEntity>(groups.begin(), groups.end());
    update();
}

void GroupManageLogic::onAddGroup() {
    QPointer<GroupManageLogic> self(this);
    // The kind is fixed when the question opens: open() can switch this controller to another kind
    // before the text arrives.
    const SpaceEnum kind = state.spaceEnum;
    m_deps->askText(SpaceTextAsk{QStringLiteral("添加分组"), QString(), QStringLiteral("请输入分组名称")},
                    [self, kind](QString text) {
                        if (self)
                            startDetached(self->add(kind, std::move(text)), QStringLiteral("group add"));
                    });
}

QCoro::Task<void> GroupManageLogic::add(SpaceEnum kind, QString title) {
    QPointer<GroupManageLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = m_deps;
    std::optional<SpaceCollectionsEntity> made =
        co_await api::call(&ApiSpaceProvider::createSpaceCollections, kind, std::move(title));
    // An empty result means no group was made, and the list stays as it was.
    if (!self || !made)
        co_return;
    state.tags.prepend(*made);
    update();
    refreshHomeGroup();
}

void GroupManageLogic::onEditGroup() {
    if (state.selectIndex < 0 || state.selectIndex >= state.tags.size())
        return;
    const SpaceCollectionsEntity& g = state.tags.at(state.selectIndex);
    // Id and title are taken now because the caller may reset selectIndex as soon as this returns.
    // The callback keeps the id and not g, a reference into a list that may change.
    const qint64 id = g.id.value_or(0);
    QPointer<GroupManageLogic> self(this);
    m_deps->askText(SpaceTextAsk{QStringLiteral("编辑分组"), g.title.value_or(QString()),
                                 QStringLiteral("请输入分组名称")},
                    [self, id](QString text) {
                        if (self)
                            startDetached(self->rename(id, std::move(text)), QStringLiteral("group rename"));
                    });
}

QCoro::Task<void> GroupManageLogic::rename(qint64 id, QString title) {
    QPointer<GroupManageLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = m_deps;
    std::optional<SpaceCollectionsEntity> changed =
        co_await api::call(&ApiSpaceProvider::updateSpaceCollection, id, std::move(title));
    if (!self || !changed)
        co_return;
    // the rows may have moved meanwhile: the entry is found by its id
    for (SpaceCollectionsEntity& g : state.tags)
        if (g.id.value_or(0) == id) {
            // The whole entry is replaced by the service's version, not just its title. If the
            // group has left the list meanwhile, nothing is replaced.
            g = *changed;
            break;
        }
    update();
    refreshHomeGroup();
}

void GroupManageLogic::onDeleteGroup() {
    if (state.selectIndex < 0 || state.selectIndex >= state.tags.size())
        return;
    // The id is passed by value, so the coroutine no longer depends on selectIndex.
    startDetached(remove(state.tags.at(state.selectIndex).id.value_or(0)), QStringLiteral("group delete"));
}

QCoro::Task<void> GroupManageLogic::remove(qint64 id) {
    QPointer<GroupManageLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = m_deps;
    std::vector<qint64> ids{id};
    const bool ok = co_await api::call(&ApiSpaceProvider::deleteSpaceCollection, std::move(ids));
    if (!self || !ok)
        co_return;
    for (qsizetype i = 0; i < state.tags.size(); ++i)
        if (state.tags.at(i).id.value_or(0) == id) {
            state.tags.removeAt(i);
            break;
        }
    // Removing a row can leave the index past the end: with 3 rows and index 2, one removal leaves
    // 2 rows, and 2 >= 2 resets it to -1.
    if (state.selectIndex >= state.tags.size())
        state.selectIndex = -1;
    update();
    refreshHomeGroup();
}

void GroupManageLogic::handleReorder(int oldIndex, int newIndex) {
    // newIndex may equal the size, which is the gap after the last row; oldIndex must be an
    // existing row.
    if (oldIndex < 0 || oldIndex >= state.tags.size() || newIndex < 0 || newIndex > state.tags.size())
        return;
    SpaceCollectionsEntity moved = state.tags.takeAt(oldIndex);
    // Taking the row out shifts the gaps behind it down by one. With A B C D, moving row 0 to gap
    // 3 inserts at 2 and gives B C A D; moving row 3 to gap 1 inserts at 1 and gives A D B C. Gaps
    // oldIndex and oldIndex + 1 both put the row back where it was.
    state.tags.insert(oldIndex < newIndex ? newIndex - 1 : newIndex, std::move(moved));
    groupSortOrder();
}

void GroupManageLogic::groupSortOrder() {
    // The service gets the ids of the complete list in their new order, not the single move.
    std::vector<qint64> ids;
    ids.reserve(size_t(state.tags.size()));
    for (const SpaceCollectionsEntity& g : std::as_const(state.tags))
        ids.push_back(g.id.value_or(0));
    startDetached(sendOrder(std::move(ids)), QStringLiteral("group order"));
}

QCoro::Task<void> GroupManageLogic::sendOrder(std::vector<qint64> ids) {
    QPointer<GroupManageLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = m_deps;
    const bool ok = co_await api::call(&ApiSpaceProvider::updateSpaceCollectionSortOrder, std::move(ids));
    if (!self)
        co_return;
    if (ok)
        refreshHomeGroup();
    else
        getSpaceCollections(); // show the order the service kept, not the unsaved drag
}

void GroupManageLogic::refreshHomeGroup() {
    // Without a registered tabs controller for the kind, the reload goes through the actions
    // instead.
    if (SpaceGroupTabsLogic* tab = SpaceKinds::tabsOf(*this, state.spaceEnum))
        tab->getSpaceCollections();
    else
        m_deps->reloadOpenGroups(state.spaceEnum);
}

void GroupManageLogic::clearSelect() {
    state.selectIndex = -1;
    update();
}

void GroupManageLogic::setSelectIndex(int index) {
    // An index outside the list becomes -1, so the state holds either no selection or an existing
    // row.
    state.selectIndex = index >= 0 && index < state.tags.size() ? index : -1;
    update();
}
