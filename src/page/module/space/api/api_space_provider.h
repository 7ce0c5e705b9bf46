/*
 * Declares the space area's operations as an abstract interface and the class that carries them
 * out over REST. Callers work against ApiSpaceProvider and co_await its tasks, so another
 * implementation can take the place of RestSpaceProvider without changing them. Results come back
 * as plain values, not error objects, which means that a caller learns that a call failed but not
 * why. Reading a share preview is split off into a static function that works on JSON alone and
 * needs no provider object.
 */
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

// Declared ahead so that the interface can name its REST implementation in the Rest alias,
// although that class derives from the interface and is defined after it.
class RestSpaceProvider;

// The space area's operations: records give nullopt on failure, lists an empty list, actions false.
class ApiSpaceProvider {
public:
    using Rest = RestSpaceProvider;
    // Virtual so that an implementation can be destroyed through a pointer to the interface.
    virtual ~ApiSpaceProvider() = default;

    // Saved works
    virtual QCoro::Task<std::optional<PagingData<SpaceEntity>>> getSpacesList(Json query) = 0;
    // Gives the full record with its document; updateSpaces depends on the same request when its
    // caller has no document.
    virtual QCoro::Task<std::optional<SpaceDetailEntity>> getSpaces(qint64 id) = 0;
    // Saves a card as a new work; collectionId -1 is no group, templateId 0 no catalogue template.
    virtual QCoro::Task<std::optional<SpaceDetailEntity>>
    createSpaces(qint64 collectionId, qint64 templateId, TemplateType type, QString fileName, QString fileUrl,
                 double width, double height, CardTemplateEntity structureData) = 0;
    // Saves over a work, under the loading overlay. A caller that holds no document (a rename from
    // a list) gets the stored document, size and cover sent back, so the stored card is kept.
    virtual QCoro::Task<std::optional<SpaceDetailEntity>>
    updateSpaces(qint64 id, std::optional<CardTemplateEntity> structureData, QString thumbnailUrl,
                 QString title, double width, double height) = 0;
    // Takes a list, so several works go in one request with a single answer for the whole batch;
    // false does not say which id was the cause.
    virtual QCoro::Task<bool> deleteSpaces(std::vector<qint64> ids) = 0;
    // The ids are those of saved works, despite the parameter's name; collectionId is the group
    // that they go to.
    virtual QCoro::Task<bool> moveSpaceTemplates(std::vector<qint64> templateIds, qint64 collectionId) = 0;
    // Takes no user id, unlike getUserTemplateStats, and comes back as a different record type.
    virtual QCoro::Task<std::optional<SpaceTemplateStatsEntity>> getSpaceTemplateStats() = 0;
    // With nullopt the request names no user at all, which differs from passing an empty string:
    // that would still be sent as a value.
    virtual QCoro::Task<std::optional<StatsEntity>> getUserTemplateStats(std::optional<QString> userId) = 0;
    // Pages have the same form as those of getSpacesList, so both can feed the same list code, but
    // they come from a separate endpoint.
    virtual QCoro::Task<std::optional<PagingData<SpaceEntity>>> getSpacesPreviewList(Json query) = 0;

    // Assets
    virtual QCoro::Task<std::optional<PagingData<AssetsEntity>>> getSpaceAssetsList(Json query) = 0;
    // Registers a file that already has a URL; the file's bytes do not pass through this call, so
    // the upload must be finished first.
    virtual QCoro::Task<std::optional<AssetsEntity>> uploadSpaceAssets(qint64 collectionId, QString coverUrl,
                                                                       QString fileName, QString fileUrl,
                                                                       SpaceEnum type, QString title) = 0;
    // Renames an asset and sends its own description and extension back unchanged.
    virtual QCoro::Task<std::optional<AssetsEntity>> updateSpaceAsset(AssetsEntity asset, QString title) = 0;
    // One answer covers the whole batch, as with deleteSpaces.
    virtual QCoro::Task<bool> deleteSpaceAsset(std::vector<qint64> ids) = 0;
    // The counterpart of moveSpaceTemplates for assets. The two use different endpoints and keys,
    // so ids of works and assets must not be mixed.
    virtual QCoro::Task<bool> moveSpaceAssets(std::vector<qint64> assetIds, qint64 collectionId) = 0;
    virtual QCoro::Task<std::optional<SpaceStatsEntity>> getSpaceStats() = 0;

    // Groups
    virtual QCoro::Task<std::vector<SpaceCollectionsEntity>> getSpaceCollectionsList(SpaceEnum type) = 0;
    // The type given here is fixed at creation as far as this interface goes:
    // updateSpaceCollection takes only a title.
    virtual QCoro::Task<std::optional<SpaceCollectionsEntity>> createSpaceCollections(SpaceEnum type,
                                                                                      QString title) = 0;
    // A rename that also sends an empty description.
    virtual QCoro::Task<std::optional<SpaceCollectionsEntity>> updateSpaceCollection(qint64 id,
                                                                                     QString title) = 0;
    // Expects the ids in their new order, as their position is the only ordering information sent.
    virtual QCoro::Task<bool> updateSpaceCollectionSortOrder(std::vector<qint64> collectionIds) = 0;
    virtual QCoro::Task<bool> deleteSpaceCollection(std::vector<qint64> ids) = 0;

    // Share codes
    virtual QCoro::Task<std::vector<SpaceShareEntity>> getSpaceSharesList(qint64 relationId,
                                                                          SpaceEnum type) = 0;
    // relationId is the id of the work or asset to share, and type says which of the two it is;
    // expiredDay is passed on unchanged, without a range check.
    virtual QCoro::Task<std::optional<SpaceShareEntity>> createSpaceShares(int expiredDay, qint64 relationId,
                                                                           SpaceEnum type) = 0;
    // Takes the ids of share records, not the codes that the preview and save calls use.
    virtual QCoro::Task<bool> deleteSpaceShares(std::vector<qint64> ids) = 0;
    // nullopt on failure and when the reply lacks one of its three objects or one does not read.
    virtual QCoro::Task<std::optional<SpaceShareDetailEntity>> getSpaceSharesPreview(QString code) = 0;
    // Works from the code alone, so a preview beforehand is not required.
    virtual QCoro::Task<bool> createSpaceSharesSave(QString code) = 0;

    // Static and free of network access, so any implementation, or a caller that holds the JSON
    // already, can use it. It reads from data without changing it and returns a detail of its own.
    static std::optional<SpaceShareDetailEntity> shareDetailFromJson(const Json& data);
};

// The operations as the REST service answers them.
class RestSpaceProvider : public ApiSpaceProvider {
public:
    // The query is passed on as it stands, so the caller chooses its paging and filter keys; the
    // same holds for the preview and asset lists below.
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> getSpacesList(Json query) override;
    QCoro::Task<std::optional<SpaceDetailEntity>> getSpaces(qint64 id) override;
    QCoro::Task<std::optional<SpaceDetailEntity>> createSpaces(qint64 collectionId, qint64 templateId,
                                                               TemplateType type, QString fileName,
                                                               QString fileUrl, double width, double height,
                                                               CardTemplateEntity structureData) override;
    // The one operation here that shows the loading overlay, so callers should not raise their own
    // around it. Without a document it makes two requests, a read and then a write, and a failed
    // read stops it before anything is written.
    QCoro::Task<std::optional<SpaceDetailEntity>>
    updateSpaces(qint64 id, std::optional<CardTemplateEntity> structureData, QString thumbnailUrl,
                 QString title, double width, double height) override;
    QCoro::Task<bool> deleteSpaces(std::vector<qint64> ids) override;
    QCoro::Task<bool> moveSpaceTemplates(std::vector<qint64> templateIds, qint64 collectionId) override;
    QCoro::Task<std::optional<SpaceTemplateStatsEntity>> getSpaceTemplateStats() override;
    // Answers with the caller's choice of user, or with no user named when userId is null.
    QCoro::Task<std::optional<StatsEntity>> getUserTemplateStats(std::optional<QString> userId) override;
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> getSpacesPreviewList(Json query) override;
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getSpaceAssetsList(Json query) override;
    QCoro::Task<std::optional<AssetsEntity>> uploadSpaceAssets(qint64 collectionId, QString coverUrl,
                                                               QString fileName, QString fileUrl,
                                                               SpaceEnum type, QString title) override;
    QCoro::Task<std::optional<AssetsEntity>> updateSpaceAsset(AssetsEntity asset, QString title) override;
    QCoro::Task<bool> deleteSpaceAsset(std::vector<qint64> ids) override;
    QCoro::Task<bool> moveSpaceAssets(std::vector<qint64> assetIds, qint64 collectionId) override;
    QCoro::Task<std::optional<SpaceStatsEntity>> getSpaceStats() override;
    QCoro::Task<std::vector<SpaceCollectionsEntity>> getSpaceCollectionsList(SpaceEnum type) override;
    QCoro::Task<std::optional<SpaceCollectionsEntity>> createSpaceCollections(SpaceEnum type,
                                                                              QString title) override;
    QCoro::Task<std::optional<SpaceCollectionsEntity>> updateSpaceCollection(qint64 id,
                                                                             QString title) override;
    QCoro::Task<bool> updateSpaceCollectionSortOrder(std::vector<qint64> collectionIds) override;
    QCoro::Task<bool> deleteSpaceCollection(std::vector<qint64> ids) override;
    QCoro::Task<std::vector<SpaceShareEntity>> getSpaceSharesList(qint64 relationId, SpaceEnum type) override;
    QCoro::Task<std::optional<SpaceShareEntity>> createSpaceShares(int expiredDay, qint64 relationId,
                                                                   SpaceEnum type) override;
    QCoro::Task<bool> deleteSpaceShares(std::vector<qint64> ids) override;
    // Fails in two ways with the same nullopt: the request did not succeed, or its JSON could not
    // be read by shareDetailFromJson.
    QCoro::Task<std::optional<SpaceShareDetailEntity>> getSpaceSharesPreview(QString code) override;
    QCoro::Task<bool> createSpaceSharesSave(QString code) override;
};
