#include "page/module/space/space_template_home/space_template_home_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_share/space_share_input.h"

#include "page/module/space/space_template/space_template_logic.h"
#include <QPointer>

SpaceTemplateHomeLogic::SpaceTemplateHomeLogic(SpaceActions deps, QObject* parent)
    : Logic(parent)
    , m_deps(SpaceActions::withDefaults(std::move(deps))) {}

SpaceTemplateHomeLogic::~SpaceTemplateHomeLogic() = default;

QString SpaceTemplateHomeLogic::quotaText(const SpaceTemplateStatsEntity& stats) {
    return QString::number(stats.templateCount.value_or(0)) + QLatin1Char('/') +
           QString::number(stats.templateLimitCount.value_or(0)) + QStringLiteral("个");
}

void SpaceTemplateHomeLogic::onInit() {
    Logic::onInit();
    getSpaceTemplatesStats();
}

void SpaceTemplateHomeLogic::getSpaceTemplatesStats() {
    if (!m_deps->isLogin())
        return;
    startDetached(loadStats(m_deps), QStringLiteral("template quota load"));
}

QCoro::Task<void> SpaceTemplateHomeLogic::loadStats(std::shared_ptr<const SpaceActions> deps) {
    QPointer<SpaceTemplateHomeLogic> self(this);
    std::optional<SpaceTemplateStatsEntity> stats =
        co_await api::call(&ApiSpaceProvider::getSpaceTemplateStats);
    if (!self || !stats)
        co_return;
    state.statsEntity = stats;
    state.spaceText = quotaText(*stats);
    update();
}

SpaceTemplateLogic* SpaceTemplateHomeLogic::templateLogic() const {
    return find<SpaceTemplateLogic>();
}

void SpaceTemplateHomeLogic::changeEditState() {
    state.isEdit = !state.isEdit.value();
    state.selectIds.clear();
    state.isAllSelect = false;
    if (SpaceTemplateLogic* tab = templateLogic()) {
        tab->update();
        if (SpaceGroupList* list = tab->currentList())
            list->rebuildList();
    }
}

void SpaceTemplateHomeLogic::changeAllSelect() {
    if (SpaceTemplateLogic* tab = templateLogic())
        tab->selectAll();
}

void SpaceTemplateHomeLogic::deleteFiles() {
    if (SpaceTemplateLogic* tab = templateLogic())
        tab->fileDelete();
}

void SpaceTemplateHomeLogic::moveFilesTo() {
    if (SpaceTemplateLogic* tab = templateLogic())
        tab->fileMoveTo();
}

void SpaceTemplateHomeLogic::toGroupManage() {
    m_deps->openGroupManage(state.getSpaceEnum());
}

void SpaceTemplateHomeLogic::onRefreshGroup() {
    const bool wasEdit = state.isEdit.value();
    state.isEdit = false;
    state.selectIds.clear();
    state.isAllSelect = false;
    getSpaceTemplatesStats();
    SpaceTemplateLogic* tab = templateLogic();
    if (!tab)
        return; // the template space was never shown: nothing to reload yet
    if (wasEdit)
        if (SpaceGroupList* list = tab->currentList())
            list->rebuildList();
    tab->getSpaceCollections();
}

void SpaceTemplateHomeLogic::openEditOrderDialog() {
    QPointer<SpaceTemplateHomeLogic> self(this);
    SpaceEditOrder home;
    home.changeEditState = [self] {
        if (self)
            self->changeEditState();
    };
    home.spaceEnum = [self] { return self ? self->state.getSpaceEnum() : SpaceEnum::space_asset_image; };
    m_deps->openEditOrderDialog(std::move(home));
}

void SpaceTemplateHomeLogic::inputShareCode() {
    QPointer<QObject> self(this);
    SpaceShareInput::inputShareCode(m_deps, this, [this, self] {
        if (self)
            getSpaceTemplatesStats();
    });
}
