#pragma once
// The paged list of one group of images, videos or fonts, 30 a page. Its selection lives in the
// asset space's home; a tap in edit mode toggles the item there and redraws only this list.
#include "common/base/paging_controller.h"
#include "model/asset/assets_entity.h"
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"

#include <QPointer>

class SpaceHomeLogic;
class SpaceAssetTabLogic;

struct SpaceAssetListState : PagingState<AssetsEntity> {};
using ImageListState = SpaceAssetListState;
using VideoListState = SpaceAssetListState;
using FontListState = SpaceAssetListState;

class SpaceAssetListLogic : public PagingController<AssetsEntity, SpaceAssetListState>,
                            public SpaceGroupList {
public:
    static constexpr qint64 kPageSize = 30;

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

    SpaceCollectionsEntity collection;
    QPointer<SpaceHomeLogic> homeLogic;
    QPointer<SpaceAssetTabLogic> tabLogic;

    SpaceEnum spaceEnum() const;
    // Whether the asset space is in batch-edit mode and holds the id (0 for none).
    bool isEdit() const;
    bool isSelected(const AssetsEntity& item) const;

    // Outside edit mode the asset detail; in edit mode the item's id in or out of the selection.
    void tapItem(const AssetsEntity& item);
    void toAssetsDetail(const AssetsEntity& item);

    // Writes a new title into the loaded item of that id; it shows when the list next rebuilds.
    void setItemTitle(qint64 id, const std::optional<QString>& title);

    // A new upload at the top of the list, shown at once.
    void insertFirst(AssetsEntity asset);

    QList<std::optional<qint64>> loadedIds() const override;
    void refreshList() override;
    void rebuildList() override;
    void checkIsAllSelect() override;

protected:
    SpaceAssetListState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> loadData(PagingParams params) override;

private:
    SpaceAssetListState m_state;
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
