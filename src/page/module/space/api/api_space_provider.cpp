/*
 * Turns the space area's typed calls into JSON requests and the replies back into values. Most
 * methods build a Json query or body, co_await the matching spaceRequest() call, then reduce the
 * result with rest::takeData, rest::takeList or rest::succeeded, so callers get an empty optional,
 * an empty list or false instead of an error object. updateSpaces may first fetch the stored work,
 * and getSpaceSharesPreview passes its raw reply on to shareDetailFromJson. The provider keeps no
 * state, and parameters are taken by value, so they live in the coroutine frame across each
 * suspension.
 */
#include "page/module/space/api/api_space_provider.h"

#include "common/http/ui_hooks.h"
#include "page/module/space/api/space_rest_client.h"

namespace {
// Wraps the ids as an array under the key that the endpoint reads: idsBody("ids", {3, 5}) gives
// {"ids":[3,5]}. An empty list is sent as well.
Json idsBody(const char* key, const std::vector<qint64>& ids) {
    Json body = Json::object();
    body[key] = ids;
    return body;
}
// Like idsBody, plus the target group: moveBody(9, "assetIds", {3, 5}) gives
// {"collectionId":9,"assetIds":[3,5]}. The key differs between works and assets, so the caller
// names it.
Json moveBody(qint64 collectionId, const char* key, const std::vector<qint64>& ids) {
    Json body = Json::object();
    body["collectionId"] = collectionId;
    body[key] = ids;
    return body;
}
// Sends the enum by name, not by number. The group and share creators also use this object as the
// start of their POST body, so a key added here would reach both queries and bodies.
Json typeQuery(SpaceEnum type) {
    Json q = Json::object();
    q["type"] = json::enumName(type);
    return q;
}
} // namespace

QCoro::Task<std::optional<PagingData<SpaceEntity>>> RestSpaceProvider::getSpacesList(Json query) {
    auto r = co_await spaceRequest().getSpacesList(std::move(query));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<SpaceDetailEntity>> RestSpaceProvider::getSpaces(qint64 id) {
    auto r = co_await spaceRequest().getSpaces(id);
    co_return rest::takeData(r);
}

// The title and description are fixed texts here, so a caller that wants its own title has to
// follow up with updateSpaces, using the id of the returned record.
QCoro::Task<std::optional<SpaceDetailEntity>>
RestSpaceProvider::createSpaces(qint64 collectionId, qint64 templateId, TemplateType type, QString fileName,
                                QString fileUrl, double width, double height,
                                CardTemplateEntity structureData) {
    Json body = Json::object();
    body["type"] = json::enumName(type);
    body["collectionId"] = collectionId;
    body["title"] = QStringLiteral("未命名标题");
    body["templateId"] = templateId;
    body["fileName"] = fileName;
    body["fileUrl"] = fileUrl;
    body["structureData"] = structureData.toJson();
    // The uploaded file doubles as the cover, so fileUrl goes out under two keys.
    body["thumbnailUrl"] = fileUrl;
    body["description"] = QStringLiteral("草稿");
    body["width"] = width;
    body["height"] = height;
    auto r = co_await spaceRequest().createSpaces(std::move(body));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<SpaceDetailEntity>>
RestSpaceProvider::updateSpaces(qint64 id, std::optional<CardTemplateEntity> structureData,
                                QString thumbnailUrl, QString title, double width, double height) {
    UiHooks::loading();
    if (!structureData) {
        // Without the document the update would wipe the stored card: send the stored one back.
        auto stored = co_await spaceRequest().getSpaces(id);
        // The order of the tests matters: resp is read only once ok() holds, and data only once it
        // is known to be present. This exit never reaches the dismiss at the end, so it has to
        // close the overlay itself.
        if (!stored.ok() || !stored.resp->data || !stored.resp->data->structureData) {
            UiHooks::dismiss();
            co_return std::nullopt;
        }
        // The size comes from the document just taken over, and the caller's numbers are dropped:
        // a rename that passes 0 by 0 for a stored 750 by 1000 card sends 750 and 1000.
        structureData = std::move(stored.resp->data->structureData);
        width = structureData->width;
        height = structureData->height;
        // A cover given by the caller wins; only an empty one is replaced by the stored cover.
        // Only the document was moved out of the reply above, so its thumbnailUrl can still be
        // read.
        if (thumbnailUrl.isEmpty())
            thumbnailUrl = stored.resp->data->thumbnailUrl.value_or(QString());
    }
    // structureData holds a value on both paths by now, either the caller's or the stored one,
    // which the dereference below relies on.
    Json body = Json::object();
    body["title"] = title;
    body["structureData"] = structureData->toJson();
    body["thumbnailUrl"] = thumbnailUrl;
    body["description"] = "";
    body["width"] = width;
    body["height"] = height;
    auto r = co_await spaceRequest().updateSpaces(id, std::move(body));
    // The overlay also ends on failure: the error toast does not replace it, and a page that is no
    // longer on screen gets no toast at all.
    UiHooks::dismiss();
    co_return rest::takeData(r);
}

QCoro::Task<bool> RestSpaceProvider::deleteSpaces(std::vector<qint64> ids) {
    auto r = co_await spaceRequest().deleteSpaces(idsBody("ids", ids));
    co_return rest::succeeded(r);
}

QCoro::Task<bool> RestSpaceProvider::moveSpaceTemplates(std::vector<qint64> templateIds,
                                                        qint64 collectionId) {
    // The group id comes first in moveBody but last in this method, so mind the order when
    // changing either signature.
    auto r = co_await spaceRequest().moveSpaceTemplates(moveBody(collectionId, "templateIds", templateIds));
    co_return rest::succeeded(r);
}

QCoro::Task<std::optional<SpaceTemplateStatsEntity>> RestSpaceProvider::getSpaceTemplateStats() {
    auto r = co_await spaceRequest().getSpacesStats();
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<StatsEntity>>
RestSpaceProvider::getUserTemplateStats(std::optional<QString> userId) {
    // A null id is passed through, and the client then leaves the key out of the query.
    auto r = co_await spaceRequest().getUserSpacesStats(std::move(userId));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<PagingData<SpaceEntity>>> RestSpaceProvider::getSpacesPreviewList(Json query) {
    auto r = co_await spaceRequest().getSpacesPreviewList(std::move(query));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<PagingData<AssetsEntity>>> RestSpaceProvider::getSpaceAssetsList(Json query) {
    auto r = co_await spaceRequest().getSpaceAssetsList(std::move(query));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<AssetsEntity>>
RestSpaceProvider::uploadSpaceAssets(qint64 collectionId, QString coverUrl, QString fileName, QString fileUrl,
                                     SpaceEnum type, QString title) {
    Json body = Json::object();
    body["type"] = json::enumName(type);
    body["collectionId"] = collectionId;
    body["fileName"] = fileName;
    body["fileUrl"] = fileUrl;
    body["coverUrl"] = coverUrl;
    body["title"] = title;
    body["description"] = "";
    body["extension"] = Json::object();
    auto r = co_await spaceRequest().uploadSpaceAssets(std::move(body));
    co_return rest::takeData(r);
}

// Only the title is new. A null description goes out as an empty string and a null extension as an
// empty object, so both keys are present in the body whatever the asset holds.
QCoro::Task<std::optional<AssetsEntity>> RestSpaceProvider::updateSpaceAsset(AssetsEntity asset,
                                                                             QString title) {
    Json body = Json::object();
    body["title"] = title;
    body["description"] = asset.description.value_or(QString());
    body["extension"] = asset.extension.value_or(Json::object());
    auto r = co_await spaceRequest().updateSpaceAsset(asset.id.value_or(0), std::move(body));
    co_return rest::takeData(r);
}

QCoro::Task<bool> RestSpaceProvider::deleteSpaceAsset(std::vector<qint64> ids) {
    auto r = co_await spaceRequest().deleteSpaceAsset(idsBody("ids", ids));
    co_return rest::succeeded(r);
}

QCoro::Task<bool> RestSpaceProvider::moveSpaceAssets(std::vector<qint64> assetIds, qint64 collectionId) {
    auto r = co_await spaceRequest().moveSpaceAssets(moveBody(collectionId, "assetIds", assetIds));
    co_return rest::succeeded(r);
}

QCoro::Task<std::optional<SpaceStatsEntity>> RestSpaceProvider::getSpaceStats() {
    // Passing no type keeps the type key out of the query, so the figures are not narrowed to one
    // kind of asset.
    auto r = co_await spaceRequest().getSpaceAssetsStats(std::nullopt);
    co_return rest::takeData(r);
}

QCoro::Task<std::vector<SpaceCollectionsEntity>> RestSpaceProvider::getSpaceCollectionsList(SpaceEnum type) {
    auto r = co_await spaceRequest().getSpaceCollectionsList(typeQuery(type));
    // A failed call and an account without groups both end as an empty list, so the caller cannot
    // tell them apart.
    co_return rest::takeList(r);
}

QCoro::Task<std::optional<SpaceCollectionsEntity>> RestSpaceProvider::createSpaceCollections(SpaceEnum type,
                                                                                             QString title) {
    Json body = typeQuery(type);
    body["title"] = title;
    body["description"] = "";
    auto r = co_await spaceRequest().createSpaceCollections(std::move(body));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<SpaceCollectionsEntity>> RestSpaceProvider::updateSpaceCollection(qint64 id,
                                                                                            QString title) {
    Json body = Json::object();
    body["title"] = title;
    body["description"] = "";
    auto r = co_await spaceRequest().updateSpaceCollection(id, std::move(body));
    co_return rest::takeData(r);
}

// No index is sent with the ids; the new order is carried by their position in the array, so the
// vector must arrive already sorted.
QCoro::Task<bool> RestSpaceProvider::updateSpaceCollectionSortOrder(std::vector<qint64> collectionIds) {
    auto r = co_await spaceRequest().updateSpaceCollectionSortOrder(idsBody("collectionIds", collectionIds));
    co_return rest::succeeded(r);
}

QCoro::Task<bool> RestSpaceProvider::deleteSpaceCollection(std::vector<qint64> ids) {
    auto r = co_await spaceRequest().deleteSpaceCollection(idsBody("ids", ids));
    co_return rest::succeeded(r);
}

QCoro::Task<std::vector<SpaceShareEntity>> RestSpaceProvider::getSpaceSharesList(qint64 relationId,
                                                                                 SpaceEnum type) {
    // Shares are looked up by kind and id together, since relationId alone does not say whether it
    // means a work or an asset.
    Json query = typeQuery(type);
    query["relationId"] = relationId;
    auto r = co_await spaceRequest().getSpaceSharesList(std::move(query));
    co_return rest::takeList(r);
}

QCoro::Task<std::optional<SpaceShareEntity>>
RestSpaceProvider::createSpaceShares(int expiredDay, qint64 relationId, SpaceEnum type) {
    Json body = typeQuery(type);
    body["relationId"] = relationId;
    body["expiredDay"] = expiredDay;
    auto r = co_await spaceRequest().createSpaceShares(std::move(body));
    co_return rest::takeData(r);
}

QCoro::Task<bool> RestSpaceProvider::deleteSpaceShares(std::vector<qint64> ids) {
    auto r = co_await spaceRequest().deleteSpaceShares(idsBody("ids", ids));
    co_return rest::succeeded(r);
}

// The reply is fetched as plain JSON because the form of its shareRelation object depends on the
// type inside its share object, so no single record reader fits it.
QCoro::Task<std::optional<SpaceShareDetailEntity>> RestSpaceProvider::getSpaceSharesPreview(QString code) {
    Json query = Json::object();
    query["code"] = code;
    auto r = co_await spaceRequest().getSpaceSharesPreview(std::move(query));
    if (!r.ok() || !r.resp->data)
        co_return std::nullopt;
    co_return shareDetailFromJson(*r.resp->data);
}

// Builds the detail in two stages: share and shareUser are read first, then share's type selects
// the reader for shareRelation. It is all or nothing, so a returned detail has each of its three
// parts filled.
std::optional<SpaceShareDetailEntity> ApiSpaceProvider::shareDetailFromJson(const Json& data) {
    const Json* share = json::find(data, "share");
    const Json* user = json::find(data, "shareUser");
    const Json* relation = json::find(data, "shareRelation");
    // json::find results are dereferenced below, so all three must be checked first.
    if (!share || !user || !relation)
        return std::nullopt;
    SpaceShareDetailEntity detail;
    detail.share = rest::strictRecord<SpaceShareEntity>(*share);
    detail.shareUser = rest::strictRecord<ShareUser>(*user);
    if (!detail.share || !detail.shareUser)
        return std::nullopt;
    // A share of type space_template is read as a TemplateDetailEntity; any other type takes the
    // else branch and is read as a ShareRelation. A new kind of share with its own form needs its
    // own branch here.
    if (detail.share->type == SpaceEnum::space_template) {
        auto work = rest::strictRecord<TemplateDetailEntity>(*relation);
        if (!work)
            return std::nullopt;
        // The assigned type tells later readers which of the two forms they hold, so it must stay
        // in step with share's type.
        detail.shareRelation = std::move(*work);
    } else {
        auto asset = rest::strictRecord<ShareRelation>(*relation);
        if (!asset)
            return std::nullopt;
        detail.shareRelation = std::move(*asset);
    }
    return detail;
}

// Only success or failure is reported; the saved item itself is not returned, so a caller that
// shows it has to load its list again.
QCoro::Task<bool> RestSpaceProvider::createSpaceSharesSave(QString code) {
    Json body = Json::object();
    body["code"] = code;
    auto r = co_await spaceRequest().createSpaceSharesSave(std::move(body));
    co_return rest::succeeded(r);
}
