#pragma once
#include "model/asset/assets_entity.h"
#include "model/common/paging_data.h"
#include "model/space/enum/space_enum.h"
#include "model/space/space_collections_entity.h"
#include "model/space/space_share_detail_entity.h"
#include "model/space/space_share_entity.h"
#include "model/space/space_stats_entity.h"
#include "model/space/space_template_stats_entity.h"
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/space_detail_entity.h"
#include "model/vuvorozo/space_entity.h"
#include "model/vuvorozo/stats_entity.h"

#include <QCoro/QCoroTask>

// The space area's operations: records give nullopt on failure, lists an empty list, actions false.
class ApiSpaceProvider {
public:
    // Saved works
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> getSpacesList(Json query);
    QCoro::Task<std::optional<SpaceDetailEntity>> getSpaces(qint64 id);
    // Saves a card as a new work; collectionId -1 is no group, templateId 0 no catalogue template.
    QCoro::Task<std::optional<SpaceDetailEntity>> createSpaces(qint64 collectionId, qint64 templateId,
                                                               TemplateType type, QString fileName,
                                                               QString fileUrl, double width, double height,
                                                               CardTemplateEntity structureData);
    // Saves over a work, under the loading overlay. A caller that holds no document (a rename from
    // a list) gets the stored document, size and cover sent back, so the stored card is kept.
    QCoro::Task<std::optional<SpaceDetailEntity>>
    updateSpaces(qint64 id, std::optional<CardTemplateEntity> structureData, QString thumbnailUrl,
                 QString title, double width, double height);
    QCoro::Task<bool> deleteSpaces(std::vector<qint64> ids);
    QCoro::Task<bool> moveSpaceTemplates(std::vector<qint64> templateIds, qint64 collectionId);
    QCoro::Task<std::optional<SpaceTemplateStatsEntity>> getSpaceTemplateStats();
    QCoro::Task<std::optional<StatsEntity>> getUserTemplateStats(std::optional<QString> userId);
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> getSpacesPreviewList(Json query);

    // Assets
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getSpaceAssetsList(Json query);
    QCoro::Task<std::optional<AssetsEntity>> uploadSpaceAssets(qint64 collectionId, QString coverUrl,
                                                               QString fileName, QString fileUrl,
                                                               SpaceEnum type, QString title);
    // Renames an asset and sends its own description and extension back unchanged.
    QCoro::Task<std::optional<AssetsEntity>> updateSpaceAsset(AssetsEntity asset, QString title);
    QCoro::Task<bool> deleteSpaceAsset(std::vector<qint64> ids);
    QCoro::Task<bool> moveSpaceAssets(std::vector<qint64> assetIds, qint64 collectionId);
    QCoro::Task<std::optional<SpaceStatsEntity>> getSpaceStats();

    // Groups
    QCoro::Task<std::vector<SpaceCollectionsEntity>> getSpaceCollectionsList(SpaceEnum type);
    QCoro::Task<std::optional<SpaceCollectionsEntity>> createSpaceCollections(SpaceEnum type, QString title);
    QCoro::Task<std::optional<SpaceCollectionsEntity>> updateSpaceCollection(qint64 id, QString title);
    QCoro::Task<bool> updateSpaceCollectionSortOrder(std::vector<qint64> collectionIds);
    QCoro::Task<bool> deleteSpaceCollection(std::vector<qint64> ids);

    // Share codes
    QCoro::Task<std::vector<SpaceShareEntity>> getSpaceSharesList(qint64 relationId, SpaceEnum type);
    QCoro::Task<std::optional<SpaceShareEntity>> createSpaceShares(int expiredDay, qint64 relationId,
                                                                   SpaceEnum type);
    QCoro::Task<bool> deleteSpaceShares(std::vector<qint64> ids);
    // nullopt on failure and when the reply lacks one of its three objects or one does not read.
    QCoro::Task<std::optional<SpaceShareDetailEntity>> getSpaceSharesPreview(QString code);
    QCoro::Task<bool> createSpaceSharesSave(QString code);

    static std::optional<SpaceShareDetailEntity> shareDetailFromJson(const Json& data);
};
