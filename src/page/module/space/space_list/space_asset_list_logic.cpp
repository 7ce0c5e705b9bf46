#include "page/module/space/space_list/space_asset_list_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/utils/int_extension.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_tabs.h"

SpaceAssetListLogic::SpaceAssetListLogic(SpaceCollectionsEntity group, SpaceAssetTabLogic* tab,
                                         QObject* parent)
    : PagingController(parent)
    , collection(std::move(group))
    , homeLogic(tab ? tab->homeLogic : nullptr)
    , tabLogic(tab) {}

SpaceAssetListLogic* SpaceAssetListLogic::listOf(const Logic& from, SpaceEnum kind, qint64 groupId) {
    const QString tag = QString::number(groupId);
    switch (kind) {
    case SpaceEnum::space_asset_image:
        return from.find<ImageListLogic>(tag);
    case SpaceEnum::space_asset_video:
        return from.find<VideoListLogic>(tag);
    case SpaceEnum::space_asset_font:
        return from.find<FontListLogic>(tag);
    default:
        return nullptr;
    }
}

void SpaceAssetListLogic::setItemTitle(qint64 id, const std::optional<QString>& title) {
    QList<AssetsEntity> items = m_state.list.value();
    bool found = false;
    for (AssetsEntity& a : items)
        if (a.id && *a.id == id) {
            a.title = title;
            found = true;
        }
    if (!found)
        return;
    m_state.list = std::move(items);
    rebuildList(); // kept-alive grids show the new title without waiting for a reload
}

Json SpaceAssetListLogic::assetsQuery(qint64 offset, SpaceEnum kind, qint64 groupId) {
    Json q = Json::object();
    q["offset"] = offset;
    q["limit"] = kPageSize;
    q["type"] = json::enumName(kind);
    if (groupId > 0)
        q["collectionId"] = groupId;
    return q;
}

QString SpaceAssetListLogic::extensionBadge(const AssetsEntity& item) {
    const QString name = item.fileName.value_or(QString());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.indexOf(QLatin1Char('/'), dot) >= 0)
        return {};
    return name.mid(dot + 1).toUpper();
}

QString SpaceAssetListLogic::titleText(const AssetsEntity& item) {
    const QString title = item.title.value_or(QString());
    return title.isEmpty() ? QStringLiteral("未命名") : title;
}

QString SpaceAssetListLogic::fontSizeText(const AssetsEntity& item) {
    return QStringLiteral("占用空间：") + IntExtension::formatBytesSize(item.fileSize.value_or(0));
}

SpaceEnum SpaceAssetListLogic::spaceEnum() const {
    return tabLogic ? tabLogic->spaceEnum() : SpaceEnum::space_asset_image;
}

bool SpaceAssetListLogic::isEdit() const {
    return homeLogic && homeLogic->state.isEdit.value();
}

bool SpaceAssetListLogic::isSelected(const AssetsEntity& item) const {
    return homeLogic && homeLogic->state.selectIds.contains(item.id.value_or(0));
}

QCoro::Task<std::optional<PagingData<AssetsEntity>>> SpaceAssetListLogic::loadData(PagingParams params) {
    QPointer<SpaceAssetListLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = tabLogic ? tabLogic->deps() : SpaceActions::withDefaults({});
    const Json query = assetsQuery(params.offset, spaceEnum(), collection.id.value_or(0));
    std::optional<PagingData<AssetsEntity>> page =
        co_await api::call(&ApiSpaceProvider::getSpaceAssetsList, query);
    if (!self)
        co_return std::nullopt;
    if (params.offset == 1) {
        if (!page || !page->ok()) {
            // a failed first page shows as an empty one
            PagingData<AssetsEntity> empty;
            empty.list = std::vector<AssetsEntity>{};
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

QList<std::optional<qint64>> SpaceAssetListLogic::loadedIds() const {
    QList<std::optional<qint64>> ids;
    for (const AssetsEntity& a : m_state.list.value())
        ids << a.id;
    return ids;
}

void SpaceAssetListLogic::insertFirst(AssetsEntity asset) {
    QList<AssetsEntity> items = m_state.list.value();
    items.prepend(std::move(asset));
    m_state.list = std::move(items);
    if (m_state.status != EmptyPageType::normal)
        m_state.status = EmptyPageType::normal;
    rebuildList();
}

void SpaceAssetListLogic::refreshList() {
    startDetached(refreshData(), QStringLiteral("space list refresh"));
}

void SpaceAssetListLogic::rebuildList() {
    update({m_state.refreshId});
}

void SpaceAssetListLogic::checkIsAllSelect() {
    if (!homeLogic)
        return;
    const bool all = SpaceGroupTabsLogic::sameIds(loadedIds(), homeLogic->state.selectIds);
    if (tabLogic)
        tabLogic->update({SpaceGroupTabsLogic::kGroupBarId});
    homeLogic->state.isAllSelect = all;
}

void SpaceAssetListLogic::tapItem(const AssetsEntity& item) {
    if (!isEdit()) {
        toAssetsDetail(item);
        return;
    }
    QList<qint64>& ids = homeLogic->state.selectIds;
    const qint64 id = item.id.value_or(0);
    if (ids.contains(id))
        ids.removeOne(id);
    else
        ids << id;
    checkIsAllSelect();
    rebuildList();
}

void SpaceAssetListLogic::toAssetsDetail(const AssetsEntity& item) {
    if (!tabLogic)
        return;
    SpaceAssetDetailRequest request{item, spaceEnum(), tabLogic->state.tags};
    tabLogic->deps()->openAssetDetail(std::move(request));
}
