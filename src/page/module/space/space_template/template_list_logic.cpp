/*
 * Loads the works of one group page by page and connects them to the selection and tabs they share
 * with the other groups. loadData turns the paging offset and group id into a query, awaits the
 * service and passes the page through settleSelection. An opened work goes to toTemplateDetail,
 * whose callback returns the changed work to replaceItem.
 */
#include "page/module/space/space_template/template_list_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"

TemplateListLogic::TemplateListLogic(SpaceCollectionsEntity group, SpaceTemplateLogic* tab, QObject* parent)
    : SpaceGroupListLogic(std::move(group), parent)
    , homeLogic(tab ? tab->homeLogic : nullptr)
    , templateLogic(tab) {
    setRefreshLabel(QStringLiteral("space work list refresh"));
}

Json TemplateListLogic::templatesQuery(qint64 offset, qint64 groupId) {
    Json q = Json::object();
    q["offset"] = offset;
    q["limit"] = kPageSize;
    // A collection without an id counts as 0 and is not filtered: offset 30 in group 0 sends only
    // offset 30 and the limit.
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
    return spaceTitleText(work);
}

// The pointer leads into the home's own state, so it must not be kept longer than the home.
SpaceSelectionState* TemplateListLogic::selection() const {
    return homeLogic ? &homeLogic->state : nullptr;
}

SpaceGroupTabsLogic* TemplateListLogic::groupTabs() const {
    return templateLogic;
}

QCoro::Task<std::optional<PagingData<SpaceEntity>>> TemplateListLogic::loadData(PagingParams params) {
    QPointer<TemplateListLogic> self(this);
    const Json query = templatesQuery(params.offset, collection.id.value_or(0));
    std::optional<PagingData<SpaceEntity>> page = co_await api::call(&ApiSpaceProvider::getSpacesList, query);
    // The list can be destroyed while the request is pending, so no member may be touched after
    // the await before this check.
    if (!self)
        co_return std::nullopt;
    co_return settleSelection(params.offset, std::move(page));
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
    // A work without an id cannot be matched and is dropped. The lambda holds work by reference,
    // so it has to run before this call returns.
    if (work.id)
        editById(*work.id, [&work](SpaceEntity& w) { w = work; });
}
