#pragma once
// The paged list of one group of images, videos or fonts, 30 a page. Its selection lives in the
// asset space's home; a tap in edit mode toggles the item there and redraws only this list.
#include "model/asset/assets_entity.h"
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_group/space_group_list_logic.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"

#include <QPointer>

class SpaceHomeLogic;
class SpaceAssetTabLogic;

struct SpaceAssetListState : PagingState<AssetsEntity> {};
using ImageListState = SpaceAssetListState;
using VideoListState = SpaceAssetListState;
using FontListState = SpaceAssetListState;

class SpaceAssetListLogic : public SpaceGroupListLogic<AssetsEntity, SpaceAssetListState> {
public:
    SpaceAssetListLogic(SpaceCollectionsEntity collection, SpaceAssetTabLogic* tabLogic,
                        QObject* parent = nullptr);

    // The registered list of the kind's group ("-1" for "全部") as seen from `from`; null when its
    // page was never built or the kind has no asset lists.
    static SpaceAssetListLogic* listOf(const Logic& from, SpaceEnum kind, qint64 groupId);

    // offset, limit (30), type, and collectionId only for a group id above 0.
    static Json assetsQuery(qint64 offset, SpaceEnum kind, qint64 groupId);
    // What a card shows: the file's extension in capitals ("" without one), the title or "未命名",
    // and a font's "占用空间：" line.
    static QString extensionBadge(const AssetsEntity& item);
    static QString titleText(const AssetsEntity& item);
    static QString fontSizeText(const AssetsEntity& item);

    QPointer<SpaceHomeLogic> homeLogic;
    QPointer<SpaceAssetTabLogic> tabLogic;

    SpaceEnum spaceEnum() const;

    // A tap outside edit mode opens the asset detail.
    void toAssetsDetail(const AssetsEntity& item);

    // Writes a new title into the loaded item of that id; it shows when the list next rebuilds.
    void setItemTitle(qint64 id, const std::optional<QString>& title);

protected:
    SpaceSelectionState* selection() const override;
    SpaceGroupTabsLogic* groupTabs() const override;
    void openItem(const AssetsEntity& item) override { toAssetsDetail(item); }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> loadData(PagingParams params) override;
};

class ImageListLogic : public SpaceAssetListLogic {
public:
    using SpaceAssetListLogic::SpaceAssetListLogic;
};
class VideoListLogic : public SpaceAssetListLogic {
public:
    using SpaceAssetListLogic::SpaceAssetListLogic;
};
class FontListLogic : public SpaceAssetListLogic {
public:
    using SpaceAssetListLogic::SpaceAssetListLogic;
};
