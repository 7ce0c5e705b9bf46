#include "page/module/space/space_template/template_list_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"

TemplateListLogic::TemplateListLogic(SpaceCollectionsEntity group, SpaceTemplateLogic* tab, QObject* parent)
    : PagingController(parent)
    , collection(std::move(group))
    , homeLogic(tab ? tab->homeLogic : nullptr)
    , templateLogic(tab) {}

Json TemplateListLogic::templatesQuery(qint64 offset, qint64 groupId) {
    Json q = Json::object();
    q["offset"] = offset;
    q["limit"] = kPageSize;
    if (groupId > 0)
        q["collectionId"] = groupId;
    return q;
}

QString TemplateListLogic::typeBadge(const SpaceEntity& work) {
    switch (work.type.value_or(TemplateType::card)) {
    case TemplateType::song:
        return QStringLiteral("歌单");
    case TemplateType::poster:
        return QStringLiteral("海报");
    default:
        return QStringLiteral("卡片");
    }
}

QString TemplateListLogic::titleText(const SpaceEntity& work) {
    const QString title = work.title.value_or(QString());
    return title.isEmpty() ? QStringLiteral("未命名") : title;
}

bool TemplateListLogic::isEdit() const {
    return homeLogic && homeLogic->state.isEdit.value();
}

bool TemplateListLogic::isSelected(const SpaceEntity& work) const {
    return homeLogic && homeLogic->state.selectIds.contains(work.id.value_or(0));
}

QCoro::Task<std::optional<PagingData<SpaceEntity>>> TemplateListLogic::loadData(PagingParams params) {
    QPointer<TemplateListLogic> self(this);
    std::shared_ptr<const SpaceActions> deps =
        templateLogic ? templateLogic->deps() : SpaceActions::withDefaults({});
    const Json query = templatesQuery(params.offset, collection.id.value_or(0));
    std::optional<PagingData<SpaceEntity>> page = co_await api::call(&ApiSpaceProvider::getSpacesList, query);
    if (!self)
        co_return std::nullopt;
    if (params.offset == 1) {
        if (!page || !page->ok()) {
            // a failed first page shows as an empty one
            PagingData<SpaceEntity> empty;
            empty.list = std::vector<SpaceEntity>{};
            empty.total = 0;
            page = std::move(empty);
        }
        if (homeLogic)
            homeLogic->state.selectIds.clear();
    }
    if (homeLogic)
        homeLogic->state.isAllSelect = false;
    co_return page;
}

QList<std::optional<qint64>> TemplateListLogic::loadedIds() const {
    QList<std::optional<qint64>> ids;
    for (const SpaceEntity& w : m_state.list.value())
        ids << w.id;
    return ids;
}

void TemplateListLogic::refreshList() {
    startDetached(refreshData(), QStringLiteral("space work list refresh"));
}

void TemplateListLogic::rebuildList() {
    update({m_state.refreshId});
}

void TemplateListLogic::checkIsAllSelect() {
    if (!homeLogic)
        return;
    const bool all = SpaceGroupTabsLogic::sameIds(loadedIds(), homeLogic->state.selectIds);
    if (templateLogic)
        templateLogic->update({SpaceGroupTabsLogic::kGroupBarId});
    homeLogic->state.isAllSelect = all;
}

void TemplateListLogic::tapItem(const SpaceEntity& work) {
    if (!isEdit()) {
        toTemplateDetail(work);
        return;
    }
    QList<qint64>& ids = homeLogic->state.selectIds;
    const qint64 id = work.id.value_or(0);
    if (ids.contains(id))
        ids.removeOne(id);
    else
        ids << id;
    checkIsAllSelect();
    rebuildList();
}

void TemplateListLogic::toTemplateDetail(const SpaceEntity& work) {
    std::shared_ptr<const SpaceActions> deps =
        templateLogic ? templateLogic->deps() : SpaceActions::withDefaults({});
    QPointer<TemplateListLogic> self(this);
    deps->openTemplateDetail(work, [self](SpaceEntity changed) {
        if (self)
            self->replaceItem(changed);
    });
}

void TemplateListLogic::replaceItem(const SpaceEntity& work) {
    if (!work.id)
        return;
    QList<SpaceEntity> items = m_state.list.value();
    bool found = false;
    for (SpaceEntity& w : items)
        if (w.id == work.id) {
            w = work;
            found = true;
        }
    if (found) {
        m_state.list = std::move(items);
        rebuildList();
    }
}
