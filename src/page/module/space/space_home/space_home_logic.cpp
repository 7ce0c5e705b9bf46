/*
 * Loads the space's byte quota and passes refreshes and uploads on to the controllers of the kind
 * tabs. Controllers are looked up at the moment of use, so a tab that has not been built yet
 * yields null and is passed over. The quota and the chosen tab are kept in the shared state
 * object.
 */
#include "page/module/space/space_home/space_home_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/utils/int_extension.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_list/space_asset_tabs.h"

#include <QPointer>

namespace {
QString sizeText(qint64 bytes) {
    QString s = IntExtension::formatBytesSize(bytes);
    // A formatted size such as 1.50M becomes 1.50MB; text with another ending is returned as it
    // came.
    if (s.endsWith(QLatin1Char('K')) || s.endsWith(QLatin1Char('M')) || s.endsWith(QLatin1Char('G')))
        s += QLatin1Char('B');
    return s;
}
} // namespace

SpaceHomeLogic::SpaceHomeLogic(SpaceActions deps, QObject* parent)
    : SpaceHomeBase(std::move(deps), parent) {}

SpaceHomeLogic::~SpaceHomeLogic() = default;

QString SpaceHomeLogic::quotaText(const SpaceStatsEntity& stats) {
    return sizeText(stats.assetSize.value_or(0)) + QLatin1Char('/') +
           sizeText(stats.assetLimitSize.value_or(0));
}

void SpaceHomeLogic::getSpaceAssetsStats() {
    if (!m_deps->isLogin())
        return;
    startDetached(loadStats(m_deps), QStringLiteral("space quota load"));
}

// The object may be destroyed while the request is awaited, so self is checked before state is
// touched. An empty result leaves the previous quota in place. deps is taken by value and so lives
// in the coroutine frame until the task ends.
QCoro::Task<void> SpaceHomeLogic::loadStats(std::shared_ptr<const SpaceActions> deps) {
    QPointer<SpaceHomeLogic> self(this);
    std::optional<SpaceStatsEntity> stats = co_await api::call(&ApiSpaceProvider::getSpaceStats);
    if (!self || !stats)
        co_return;
    state.statsEntity = stats;
    state.spaceText = quotaText(*stats);
}

SpaceAssetTabLogic* SpaceHomeLogic::tabLogic(int index) const {
    switch (index) {
    case SpaceHomeState::kImageTab:
        return find<SpaceImageLogic>();
    case SpaceHomeState::kVideoTab:
        return find<SpaceVideoLogic>();
    default:
        return find<SpaceFontLogic>();
    }
}

SpaceGroupTabsLogic* SpaceHomeLogic::currentGroupTabs() const {
    return currentTabLogic();
}

void SpaceHomeLogic::onUploadAssets() {
    if (SpaceAssetTabLogic* tab = currentTabLogic())
        tab->onUploadAssets();
}

void SpaceHomeLogic::onRefreshGroup() {
    const bool wasEdit = leaveEdit();
    getSpaceAssetsStats();
    // a kind whose tab was never shown has no controller yet: it and the kinds after it wait
    for (int index : {SpaceHomeState::kImageTab, SpaceHomeState::kVideoTab, SpaceHomeState::kFontTab}) {
        SpaceAssetTabLogic* tab = tabLogic(index);
        if (!tab)
            break;
        tab->getSpaceCollections();
    }
    if (wasEdit)
        if (SpaceAssetTabLogic* tab = currentTabLogic())
            if (SpaceGroupList* list = tab->currentList())
                list->rebuildList();
}

void SpaceHomeLogic::setTabIndex(int index) {
    // With the three titles only 0, 1 and 2 pass; other indices leave the tab unchanged.
    if (state.isEdit.value() || index < 0 || index >= state.tabTitles.size())
        return;
    state.tabController = index;
}
