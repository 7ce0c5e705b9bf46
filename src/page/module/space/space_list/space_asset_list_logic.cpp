/*
 * Loads one group's assets page by page and supplies the texts its cards show. The tab provides
 * the kind and the tags, and the home holds the selection, which is settled against each page as
 * it arrives. Both are held weakly, so the methods fall back or do nothing once they are gone.
 */
#include "page/module/space/space_list/space_asset_list_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/utils/int_extension.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_tabs.h"

SpaceAssetListLogic::SpaceAssetListLogic(SpaceCollectionsEntity group, SpaceAssetTabLogic* tab,
                                         QObject* parent)
    : SpaceGroupListLogic(std::move(group), parent)
    , homeLogic(tab ? tab->homeLogic : nullptr)
    , tabLogic(tab) {}

// Lists of different kinds share the same group ids as tags, so the class in find tells the image
// list of a group from its video list.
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

// An empty optional clears the title.
void SpaceAssetListLogic::setItemTitle(qint64 id, const std::optional<QString>& title) {
    editById(id, [&title](AssetsEntity& a) { a.title = title; });
}

Json SpaceAssetListLogic::assetsQuery(qint64 offset, SpaceEnum kind, qint64 groupId) {
    Json q = Json::object();
    q["offset"] = offset;
    q["limit"] = kPageSize;
    q["type"] = json::enumName(kind);
    // A group without an id reaches this as 0 from loadData, so its query names no collection.
    if (groupId > 0)
        q["collectionId"] = groupId;
    return q;
}

// "a.tar.gz" gives "GZ". "dir.v2/file" gives nothing, because a slash follows the last dot, and
// neither does "name.", which ends in its dot.
QString SpaceAssetListLogic::extensionBadge(const AssetsEntity& item) {
    const QString name = item.fileName.value_or(QString());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.indexOf(QLatin1Char('/'), dot) >= 0)
        return {};
    return name.mid(dot + 1).toUpper();
}

QString SpaceAssetListLogic::titleText(const AssetsEntity& item) {
    return spaceTitleText(item);
}

QString SpaceAssetListLogic::fontSizeText(const AssetsEntity& item) {
    return QStringLiteral("占用空间：") + IntExtension::formatBytesSize(item.fileSize.value_or(0));
}

// Falls back to images once the tab is gone.
SpaceEnum SpaceAssetListLogic::spaceEnum() const {
    return tabLogic ? tabLogic->spaceEnum() : SpaceEnum::space_asset_image;
}

SpaceSelectionState* SpaceAssetListLogic::selection() const {
    return homeLogic ? &homeLogic->state : nullptr;
}

SpaceGroupTabsLogic* SpaceAssetListLogic::groupTabs() const {
    return tabLogic;
}

QCoro::Task<std::optional<PagingData<AssetsEntity>>> SpaceAssetListLogic::loadData(PagingParams params) {
    QPointer<SpaceAssetListLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = tabLogic ? tabLogic->deps() : SpaceActions::withDefaults({});
    const Json query = assetsQuery(params.offset, spaceEnum(), collection.id.value_or(0));
    std::optional<PagingData<AssetsEntity>> page =
        co_await api::call(&ApiSpaceProvider::getSpaceAssetsList, query);
    // The list may be destroyed during the wait, so no member may be touched before this check.
    if (!self)
        co_return std::nullopt;
    co_return settleSelection(params.offset, std::move(page));
}

// The detail gets its own copies of the item and the tags, along with the kind; without a tab the
// tap does nothing.
void SpaceAssetListLogic::toAssetsDetail(const AssetsEntity& item) {
    if (!tabLogic)
        return;
    SpaceAssetDetailRequest request{item, spaceEnum(), tabLogic->state.tags};
    tabLogic->deps()->openAssetDetail(std::move(request));
}
