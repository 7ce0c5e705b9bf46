/*
 * Keeps the work quota and passes refreshes on to the group tabs. loadStats fetches the figures in
 * the background and writes them to state, where views can listen to them. The tabs are looked up
 * on each use because they are registered later than this home.
 */
#include "page/module/space/space_template_home/space_template_home_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_share/space_share_input.h"
#include "page/module/space/space_template/space_template_logic.h"

#include <QPointer>

SpaceTemplateHomeLogic::SpaceTemplateHomeLogic(SpaceActions deps, QObject* parent)
    : SpaceHomeBase(std::move(deps), parent) {}

SpaceTemplateHomeLogic::~SpaceTemplateHomeLogic() = default;

QString SpaceTemplateHomeLogic::quotaText(const SpaceTemplateStatsEntity& stats) {
    // An absent figure counts as 0: 12 works without a limit give "12/0个".
    return QString::number(stats.templateCount.value_or(0)) + QLatin1Char('/') +
           QString::number(stats.templateLimitCount.value_or(0)) + QStringLiteral("个");
}

void SpaceTemplateHomeLogic::getSpaceTemplatesStats() {
    // When signed out no request is sent and the last quota text stays.
    if (!m_deps->isLogin())
        return;
    startDetached(loadStats(m_deps), QStringLiteral("template quota load"));
}

QCoro::Task<void> SpaceTemplateHomeLogic::loadStats(std::shared_ptr<const SpaceActions> deps) {
    QPointer<SpaceTemplateHomeLogic> self(this);
    std::optional<SpaceTemplateStatsEntity> stats =
        co_await api::call(&ApiSpaceProvider::getSpaceTemplateStats);
    // The home may be gone after the await, and a failed load keeps the previous figures.
    if (!self || !stats)
        co_return;
    state.statsEntity = stats;
    state.spaceText = quotaText(*stats);
    update();
}

SpaceTemplateLogic* SpaceTemplateHomeLogic::templateLogic() const {
    return find<SpaceTemplateLogic>();
}

SpaceGroupTabsLogic* SpaceTemplateHomeLogic::currentGroupTabs() const {
    return templateLogic();
}

void SpaceTemplateHomeLogic::onRefreshGroup() {
    // Edit mode is left before anything reloads; the result tells whether the list on screen must
    // be rebuilt.
    const bool wasEdit = leaveEdit();
    getSpaceTemplatesStats();
    SpaceTemplateLogic* tab = templateLogic();
    if (!tab)
        return; // the template space was never shown: nothing to reload yet
    if (wasEdit)
        if (SpaceGroupList* list = tab->currentList())
            list->rebuildList();
    // The groups are reloaded whether or not edit mode was on.
    tab->getSpaceCollections();
}
