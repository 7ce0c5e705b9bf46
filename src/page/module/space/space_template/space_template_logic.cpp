/*
 * Feeds the group tabs of the template space and carries out deleting and moving of the selected
 * works. The selection belongs to the home's state, and the list of a group is found by the
 * group's id. A delete passes from the confirm dialog to a detached request, and only its success
 * clears the selection and refreshes the home's stats and the lists.
 */
#include "page/module/space/space_template/space_template_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_template/template_list_logic.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"

SpaceTemplateLogic::SpaceTemplateLogic(SpaceTemplateHomeLogic* home, QObject* parent)
    : SpaceGroupTabsLogic(parent)
    , homeLogic(home)
    , m_deps(home ? home->deps() : SpaceActions::withDefaults({})) {}

SpaceGroupList* SpaceTemplateLogic::listOf(qint64 groupId) const {
    // The tag is the id in decimal, so the list of group 42 must be registered as "42" to be found
    // here.
    return find<TemplateListLogic>(QString::number(groupId));
}

SpaceSelectionState& SpaceTemplateLogic::selection() const {
    // Without a home, m_noSelection stands in, so callers get a valid reference and need no null
    // check.
    return homeLogic ? homeLogic->state : m_noSelection;
}

QCoro::Task<std::vector<SpaceCollectionsEntity>> SpaceTemplateLogic::fetchCollections() {
    std::shared_ptr<const SpaceActions> deps = m_deps;
    co_return co_await api::call(&ApiSpaceProvider::getSpaceCollectionsList, SpaceEnum::space_template);
}

void SpaceTemplateLogic::later(int ms, std::function<void()> fn) {
    m_deps->later(this, ms, std::move(fn));
}

void SpaceTemplateLogic::fileDelete() {
    if (selection().selectIds.isEmpty())
        return;
    SpaceConfirm values{QStringLiteral("草稿删除"), QStringLiteral("确定删除所选草稿，删除后将无法恢复"),
                        QStringLiteral("取消"), QStringLiteral("确定")};
    QPointer<SpaceTemplateLogic> self(this);
    m_deps->confirm(std::move(values), [self] {
        if (!self)
            return;
        // The selection is read again on confirmation, as it may have changed or emptied while the
        // dialog was open. The ids are then copied, so the request does not depend on the live
        // list.
        const QList<qint64>& ids = self->selection().selectIds;
        if (ids.isEmpty())
            return;
        startDetached(self->deleteSelected(std::vector<qint64>(ids.begin(), ids.end()), self->m_deps),
                      QStringLiteral("space work delete"));
    });
}

QCoro::Task<void> SpaceTemplateLogic::deleteSelected(std::vector<qint64> ids,
                                                     std::shared_ptr<const SpaceActions> deps) {
    QPointer<SpaceTemplateLogic> self(this);
    const bool ok = co_await api::call(&ApiSpaceProvider::deleteSpaces, std::move(ids));
    // This object may be destroyed during the await, so self is tested before any member is
    // touched.
    if (!self || !ok)
        co_return; // a refused delete leaves selection, quota and lists as they were
    clearSelection();
    if (homeLogic)
        homeLogic->getSpaceTemplatesStats();
    refreshAfterDelete();
}

void SpaceTemplateLogic::fileMoveTo() {
    // Without a request no dialog opens.
    if (std::optional<SpaceMoveRequest> request = selectionMoveRequest(true))
        m_deps->openMoveDialog(std::move(*request));
}

SpaceTemplateLogic* SpaceTemplateLogic::ensure(SpaceTemplateHomeLogic* home) {
    if (!home)
        return nullptr;
    Get::Scope* scope = home->scope();
    // Looks in the home's scope first and registers a new logic in that same scope, so repeated
    // calls for one home share one instance and its state.
    if (auto* found = Get::findIn<SpaceTemplateLogic>(scope))
        return found;
    Get::Enter in(scope);
    return &Get::put<SpaceTemplateLogic>(std::make_unique<SpaceTemplateLogic>(home), {}, scope);
}
