/*
 * Maps each operation of the space area to an HTTP method, a path and a reader that turns the
 * reply into a typed result. Requests whose record matters go through send with a strict reader,
 * while those where only success counts go through the private raw helper, which keeps the reply
 * as Json. The request braces are filled in the order method, path, query, body, so calls with a
 * body leave the third place empty. Callers get the client from spaceRequest() and build the Json
 * themselves; only the two optional filters are turned into query keys here.
 */
#pragma once
#include "common/api/rest_readers.h"
#include "model/asset/assets_entity.h"
#include "model/space/space_collections_entity.h"
#include "model/space/space_share_entity.h"
#include "model/space/space_stats_entity.h"
#include "model/space/space_template_stats_entity.h"
#include "model/vuvorozo/space_detail_entity.h"
#include "model/vuvorozo/space_entity.h"
#include "model/vuvorozo/stats_entity.h"

// The space area: saved works, uploaded assets, groups, quotas and share codes of the cloud space.
class SpaceRestClient : public RestClient {
public:
    using RestClient::RestClient;

    // Saved works
    QCoro::Task<RestResult<PagingData<SpaceEntity>>> getSpacesList(Json query) {
        // strictPage is called to make a reader for this entry type, whereas strictRecord and
        // strictList are themselves the readers and are passed by address.
        return send<PagingData<SpaceEntity>>({"GET", "/v1/space_templates", std::move(query)},
                                             rest::strictPage<SpaceEntity>());
    }
    QCoro::Task<RestResult<SpaceDetailEntity>> getSpaces(qint64 id) {
        // The id becomes the last part of the path through segment, so this request needs neither
        // query nor body.
        return send<SpaceDetailEntity>({"GET", "/v1/space_templates/" + segment(id)},
                                       &rest::strictRecord<SpaceDetailEntity>);
    }
    QCoro::Task<RestResult<SpaceDetailEntity>> createSpaces(Json body) {
        // The empty braces hold the query's place. Without them the body would land in the query,
        // and as both accept a Json the compiler would not object.
        return send<SpaceDetailEntity>({"POST", "/v1/space_templates", {}, std::move(body)},
                                       &rest::strictRecord<SpaceDetailEntity>);
    }
    QCoro::Task<RestResult<SpaceDetailEntity>> updateSpaces(qint64 id, Json body) {
        // Shares its path with getSpaces; only the method and the body make it a write.
        return send<SpaceDetailEntity>({"PATCH", "/v1/space_templates/" + segment(id), {}, std::move(body)},
                                       &rest::strictRecord<SpaceDetailEntity>);
    }
    // The ids travel in the body of the DELETE and not in the path, so one request can cover
    // several works.
    QCoro::Task<RestResult<Json>> deleteSpaces(Json body) {
        return raw("DELETE", "/v1/space_templates", body);
    }
    // Also a PATCH below space_templates, told apart from updateSpaces by the fixed word "move"
    // where that one has an id.
    QCoro::Task<RestResult<Json>> moveSpaceTemplates(Json body) {
        return raw("PATCH", "/v1/space_templates/move", body);
    }
    QCoro::Task<RestResult<SpaceTemplateStatsEntity>> getSpacesStats() {
        // The provider offers this as getSpaceTemplateStats, so a search for the name there will
        // not lead here.
        return send<SpaceTemplateStatsEntity>({"GET", "/v1/space_templates/stats"},
                                              &rest::strictRecord<SpaceTemplateStatsEntity>);
    }
    // A null user id leaves the key out.
    QCoro::Task<RestResult<StatsEntity>> getUserSpacesStats(std::optional<QString> userId) {
        Json query = Json::object();
        if (userId)
            query["userId"] = *userId;
        return send<StatsEntity>({"GET", "/v1/space_templates/global_stats", std::move(query)},
                                 &rest::strictRecord<StatsEntity>);
    }
    QCoro::Task<RestResult<PagingData<SpaceEntity>>> getSpacesPreviewList(Json query) {
        // Same page reader as getSpacesList, so the entries must meet the same strict form.
        return send<PagingData<SpaceEntity>>({"GET", "/v1/space_templates/global_preview", std::move(query)},
                                             rest::strictPage<SpaceEntity>());
    }

    // Assets
    QCoro::Task<RestResult<PagingData<AssetsEntity>>> getSpaceAssetsList(Json query) {
        return send<PagingData<AssetsEntity>>({"GET", "/v1/space_assets", std::move(query)},
                                              rest::strictPage<AssetsEntity>());
    }
    QCoro::Task<RestResult<AssetsEntity>> uploadSpaceAssets(Json body) {
        // Carries only the JSON description of the asset, including its file URL, not the file's
        // content.
        return send<AssetsEntity>({"POST", "/v1/space_assets", {}, std::move(body)},
                                  &rest::strictRecord<AssetsEntity>);
    }
    QCoro::Task<RestResult<AssetsEntity>> updateSpaceAsset(qint64 id, Json body) {
        // The id goes into the path only; the body holds just the fields to change.
        return send<AssetsEntity>({"PATCH", "/v1/space_assets/" + segment(id), {}, std::move(body)},
                                  &rest::strictRecord<AssetsEntity>);
    }
    QCoro::Task<RestResult<Json>> deleteSpaceAsset(Json body) {
        // Same path as the list and the upload, with the method choosing the action.
        return raw("DELETE", "/v1/space_assets", body);
    }
    QCoro::Task<RestResult<Json>> moveSpaceAssets(Json body) {
        return raw("PATCH", "/v1/space_assets/move", body);
    }
    // A null type leaves the key out.
    QCoro::Task<RestResult<SpaceStatsEntity>> getSpaceAssetsStats(std::optional<QString> type) {
        // The query starts as an object, so it stays a valid empty one when no type is given. The
        // type is text here, so a caller with a SpaceEnum has to convert it first.
        Json query = Json::object();
        if (type)
            query["type"] = *type;
        return send<SpaceStatsEntity>({"GET", "/v1/space_assets/stats", std::move(query)},
                                      &rest::strictRecord<SpaceStatsEntity>);
    }

    // Groups
    QCoro::Task<RestResult<std::vector<SpaceCollectionsEntity>>> getSpaceCollectionsList(Json query) {
        // Reads a plain list, not a page, so all groups are expected in one reply and there is no
        // paging data.
        return send<std::vector<SpaceCollectionsEntity>>({"GET", "/v1/space_collections", std::move(query)},
                                                         &rest::strictList<SpaceCollectionsEntity>);
    }
    QCoro::Task<RestResult<SpaceCollectionsEntity>> createSpaceCollections(Json body) {
        // The body must carry the type along with the title, since the path is the same for works
        // and assets.
        return send<SpaceCollectionsEntity>({"POST", "/v1/space_collections", {}, std::move(body)},
                                            &rest::strictRecord<SpaceCollectionsEntity>);
    }
    QCoro::Task<RestResult<SpaceCollectionsEntity>> updateSpaceCollection(qint64 id, Json body) {
        // Returns the changed record, unlike the sort order call below, so its form is checked.
        return send<SpaceCollectionsEntity>(
            {"PATCH", "/v1/space_collections/" + segment(id), {}, std::move(body)},
            &rest::strictRecord<SpaceCollectionsEntity>);
    }
    // The reply's record is not used, so its form is not checked.
    QCoro::Task<RestResult<Json>> updateSpaceCollectionSortOrder(Json body) {
        return raw("PATCH", "/v1/space_collections/sort_order", body);
    }
    QCoro::Task<RestResult<Json>> deleteSpaceCollection(Json body) {
        return raw("DELETE", "/v1/space_collections", body);
    }

    // Share codes
    QCoro::Task<RestResult<std::vector<SpaceShareEntity>>> getSpaceSharesList(Json query) {
        // Also a plain list; the query names both the shared item's id and its type.
        return send<std::vector<SpaceShareEntity>>({"GET", "/v1/space_shares", std::move(query)},
                                                   &rest::strictList<SpaceShareEntity>);
    }
    QCoro::Task<RestResult<SpaceShareEntity>> createSpaceShares(Json body) {
        // The reply is the new share record, which is how the caller gets to know what was
        // created.
        return send<SpaceShareEntity>({"POST", "/v1/space_shares", {}, std::move(body)},
                                      &rest::strictRecord<SpaceShareEntity>);
    }
    QCoro::Task<RestResult<Json>> deleteSpaceShares(Json body) {
        return raw("DELETE", "/v1/space_shares", body);
    }
    QCoro::Task<RestResult<Json>> getSpaceSharesPreview(Json query) {
        // Calls send directly because the raw helper always leaves the query empty, and this GET
        // needs its code there. The reply stays Json, as its form is worked out later by
        // ApiSpaceProvider::shareDetailFromJson.
        return send<Json>({"GET", "/v1/space_shares/preview", std::move(query)}, &rest::raw);
    }
    QCoro::Task<RestResult<Json>> createSpaceSharesSave(Json body) {
        return raw("POST", "/v1/space_shares/save", body);
    }

private:
    // For requests with a body whose reply needs no typed record. The path is converted with
    // fromLatin1, so it must be plain ASCII or Latin-1 text. The qualifier in &rest::raw is
    // needed, because raw alone would name this member function.
    QCoro::Task<RestResult<Json>> raw(const char* method, const char* path, Json body) {
        return send<Json>({method, QString::fromLatin1(path), {}, std::move(body)}, &rest::raw);
    }
};

// The provider's one way to the client. It returns a reference, so callers neither own nor delete
// it, and inline lets several source files include this header.
inline SpaceRestClient& spaceRequest() {
    return RestClient::area<SpaceRestClient>();
}
