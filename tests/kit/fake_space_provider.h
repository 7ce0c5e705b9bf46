/*
 * Replaces the space provider with one whose answers a test controls, covering spaces, assets,
 * collections and shares. Calls come in through the ApiSpaceProvider interface, pass unchanged to
 * the callable of the same name in on, and the task made there goes straight back to the caller.
 * install() has to run before the code under test looks the provider up, otherwise that code gets
 * whatever was registered earlier. Nothing links one operation to another: a space created through
 * the fake does not appear in a list unless the test arranges that answer too.
 */
#pragma once
// testkit::FakeSpaceProvider: the space area without the network; each operation is a FakeCall (fake_call.h).
#include "common/base/get.h"
#include "fake_call.h"
#include "page/module/space/api/api_space_provider.h"

#include <memory>

namespace testkit {

// Being final and built on override, the class breaks the build when the interface changes, so a
// new or altered operation must be added both to on and to the methods below.
class FakeSpaceProvider final : public ApiSpaceProvider {
public:
    // A new fake, registered in the app scope in place of the REST provider.
    static FakeSpaceProvider& install() {
        auto fake = std::make_unique<FakeSpaceProvider>();
        // The caller needs access after ownership has moved to Get, so the reference is made
        // first. Do not delete through it or keep it beyond the registration.
        FakeSpaceProvider& out = *fake;
        // Registered as ApiSpaceProvider, with the unique_ptr converted to the base type, so that
        // lookups by interface reach the fake.
        Get::put<ApiSpaceProvider>(std::move(fake), {}, &Get::appScope());
        return out;
    }

    // Grouping the callables under on leaves their names free for the overrides, so a test writes
    // on.getSpaces for the setup and production code calls getSpaces.
    struct {
        FakeCall<std::optional<PagingData<SpaceEntity>>(Json)> getSpacesList;
        FakeCall<std::optional<SpaceDetailEntity>(qint64)> getSpaces;
        // The order is collection id, template id, type, file name, file URL, width, height,
        // structure. The ids, the strings and the sizes are neighbours of equal type, so a handler
        // with two of them exchanged would compile and read the wrong values.
        FakeCall<std::optional<SpaceDetailEntity>(qint64, qint64, TemplateType, QString, QString, double,
                                                  double, CardTemplateEntity)>
            createSpaces;
        // The structure is optional, so a handler can tell an update without a structure from one
        // that carries it. The thumbnail URL comes before the title, and both are strings.
        FakeCall<std::optional<SpaceDetailEntity>(qint64, std::optional<CardTemplateEntity>, QString, QString,
                                                  double, double)>
            updateSpaces;
        FakeCall<bool(std::vector<qint64>)> deleteSpaces;
        FakeCall<bool(std::vector<qint64>, qint64)> moveSpaceTemplates;
        FakeCall<std::optional<SpaceTemplateStatsEntity>()> getSpaceTemplateStats;
        // An absent user id is different from an empty string; the optional reaches the handler as
        // the caller passed it.
        FakeCall<std::optional<StatsEntity>(std::optional<QString>)> getUserTemplateStats;
        FakeCall<std::optional<PagingData<SpaceEntity>>(Json)> getSpacesPreviewList;
        FakeCall<std::optional<PagingData<AssetsEntity>>(Json)> getSpaceAssetsList;
        // Cover URL, file name and file URL come before the type and the title after it. Three
        // strings in a row are easy to mix up in a handler.
        FakeCall<std::optional<AssetsEntity>(qint64, QString, QString, QString, SpaceEnum, QString)>
            uploadSpaceAssets;
        FakeCall<std::optional<AssetsEntity>(AssetsEntity, QString)> updateSpaceAsset;
        FakeCall<bool(std::vector<qint64>)> deleteSpaceAsset;
        FakeCall<bool(std::vector<qint64>, qint64)> moveSpaceAssets;
        FakeCall<std::optional<SpaceStatsEntity>()> getSpaceStats;
        FakeCall<std::vector<SpaceCollectionsEntity>(SpaceEnum)> getSpaceCollectionsList;
        FakeCall<std::optional<SpaceCollectionsEntity>(SpaceEnum, QString)> createSpaceCollections;
        FakeCall<std::optional<SpaceCollectionsEntity>(qint64, QString)> updateSpaceCollection;
        // The list is the only argument, so the new order can be expressed only by the sequence of
        // ids: 7, 3, 5 means 7 comes first. A handler should compare the sequence and not just the
        // contents.
        FakeCall<bool(std::vector<qint64>)> updateSpaceCollectionSortOrder;
        FakeCall<bool(std::vector<qint64>)> deleteSpaceCollection;
        FakeCall<std::vector<SpaceShareEntity>(qint64, SpaceEnum)> getSpaceSharesList;
        // The expiry in days comes first and the related id second, unlike getSpaceSharesList,
        // which starts with the related id. Integers convert silently, so exchanging the two
        // compiles.
        FakeCall<std::optional<SpaceShareEntity>(int, qint64, SpaceEnum)> createSpaceShares;
        FakeCall<bool(std::vector<qint64>)> deleteSpaceShares;
        FakeCall<std::optional<SpaceShareDetailEntity>(QString)> getSpaceSharesPreview;
        FakeCall<bool(QString)> createSpaceSharesSave;
    } on;

    // Forwards without co_await, so no coroutine frame is added between the caller and the task
    // from on.
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> getSpacesList(Json query) override {
        return on.getSpacesList(std::move(query));
    }
    QCoro::Task<std::optional<SpaceDetailEntity>> getSpaces(qint64 id) override { return on.getSpaces(id); }
    QCoro::Task<std::optional<SpaceDetailEntity>> createSpaces(qint64 collectionId, qint64 templateId,
                                                               TemplateType type, QString fileName,
                                                               QString fileUrl, double width, double height,
                                                               CardTemplateEntity structureData) override {
        // The strings and the structure are moved, while ids, type and sizes are cheap to copy.
        // The order must stay that of the createSpaces signature in on.
        return on.createSpaces(collectionId, templateId, type, std::move(fileName), std::move(fileUrl), width,
                               height, std::move(structureData));
    }
    QCoro::Task<std::optional<SpaceDetailEntity>>
    updateSpaces(qint64 id, std::optional<CardTemplateEntity> structureData, QString thumbnailUrl,
                 QString title, double width, double height) override {
        // Moving the optional moves the structure inside it when there is one; an empty optional
        // arrives empty.
        return on.updateSpaces(id, std::move(structureData), std::move(thumbnailUrl), std::move(title), width,
                               height);
    }
    QCoro::Task<bool> deleteSpaces(std::vector<qint64> ids) override {
        return on.deleteSpaces(std::move(ids));
    }
    QCoro::Task<bool> moveSpaceTemplates(std::vector<qint64> templateIds, qint64 collectionId) override {
        return on.moveSpaceTemplates(std::move(templateIds), collectionId);
    }
    QCoro::Task<std::optional<SpaceTemplateStatsEntity>> getSpaceTemplateStats() override {
        return on.getSpaceTemplateStats();
    }
    QCoro::Task<std::optional<StatsEntity>> getUserTemplateStats(std::optional<QString> userId) override {
        return on.getUserTemplateStats(std::move(userId));
    }
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> getSpacesPreviewList(Json query) override {
        return on.getSpacesPreviewList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getSpaceAssetsList(Json query) override {
        return on.getSpaceAssetsList(std::move(query));
    }
    QCoro::Task<std::optional<AssetsEntity>> uploadSpaceAssets(qint64 collectionId, QString coverUrl,
                                                               QString fileName, QString fileUrl,
                                                               SpaceEnum type, QString title) override {
        return on.uploadSpaceAssets(collectionId, std::move(coverUrl), std::move(fileName),
                                    std::move(fileUrl), type, std::move(title));
    }
    QCoro::Task<std::optional<AssetsEntity>> updateSpaceAsset(AssetsEntity asset, QString title) override {
        // The asset is handed over whole next to the new title. The fake does not write the title
        // into the asset, so an answer carrying the new title has to be built by the handler.
        return on.updateSpaceAsset(std::move(asset), std::move(title));
    }
    QCoro::Task<bool> deleteSpaceAsset(std::vector<qint64> ids) override {
        return on.deleteSpaceAsset(std::move(ids));
    }
    QCoro::Task<bool> moveSpaceAssets(std::vector<qint64> assetIds, qint64 collectionId) override {
        return on.moveSpaceAssets(std::move(assetIds), collectionId);
    }
    QCoro::Task<std::optional<SpaceStatsEntity>> getSpaceStats() override { return on.getSpaceStats(); }
    QCoro::Task<std::vector<SpaceCollectionsEntity>> getSpaceCollectionsList(SpaceEnum type) override {
        return on.getSpaceCollectionsList(type);
    }
    QCoro::Task<std::optional<SpaceCollectionsEntity>> createSpaceCollections(SpaceEnum type,
                                                                              QString title) override {
        return on.createSpaceCollections(type, std::move(title));
    }
    QCoro::Task<std::optional<SpaceCollectionsEntity>> updateSpaceCollection(qint64 id,
                                                                             QString title) override {
        return on.updateSpaceCollection(id, std::move(title));
    }
    QCoro::Task<bool> updateSpaceCollectionSortOrder(std::vector<qint64> collectionIds) override {
        // Moving the vector keeps its element order, which is the content of this request.
        return on.updateSpaceCollectionSortOrder(std::move(collectionIds));
    }
    QCoro::Task<bool> deleteSpaceCollection(std::vector<qint64> ids) override {
        return on.deleteSpaceCollection(std::move(ids));
    }
    QCoro::Task<std::vector<SpaceShareEntity>> getSpaceSharesList(qint64 relationId,
                                                                  SpaceEnum type) override {
        return on.getSpaceSharesList(relationId, type);
    }
    QCoro::Task<std::optional<SpaceShareEntity>> createSpaceShares(int expiredDay, qint64 relationId,
                                                                   SpaceEnum type) override {
        return on.createSpaceShares(expiredDay, relationId, type);
    }
    QCoro::Task<bool> deleteSpaceShares(std::vector<qint64> ids) override {
        return on.deleteSpaceShares(std::move(ids));
    }
    QCoro::Task<std::optional<SpaceShareDetailEntity>> getSpaceSharesPreview(QString code) override {
        return on.getSpaceSharesPreview(std::move(code));
    }
    QCoro::Task<bool> createSpaceSharesSave(QString code) override {
        // The result is a bare bool, so a handler can report success or failure but no saved item.
        return on.createSpaceSharesSave(std::move(code));
    }
};

} // namespace testkit
