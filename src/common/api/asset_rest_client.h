/*
 * Builds the asset area's requests and hands them to RestClient::send. The list methods differ
 * only in path and item type and meet in page(), which cleans the query and picks the strict page
 * reader. The conversion posts the caller's body and returns the reply's data as plain JSON.
 */
#pragma once
#include "common/api/rest_readers.h"
#include "model/asset/assets_entity.h"
#include "model/asset/font_entity.h"
#include "model/asset/source_collections_entity.h"
#include "model/asset/source_entity.h"

// The asset area: the editor's common library as paged lists, and the PNG-to-SVG conversion.
// Every list query goes out without its null entries.
class AssetRestClient : public RestClient {
public:
    using RestClient::RestClient;

    QCoro::Task<RestResult<PagingData<FontEntity>>> getFontNewList(const Json& query) {
        return page<FontEntity>("/v1/asset_fonts", query);
    }
    QCoro::Task<RestResult<PagingData<AssetsEntity>>> getAssetMaskList(const Json& query) {
        return page<AssetsEntity>("/v1/asset_masks", query);
    }
    QCoro::Task<RestResult<PagingData<AssetsEntity>>> getAssetTextureList(const Json& query) {
        return page<AssetsEntity>("/v1/asset_textures", query);
    }
    QCoro::Task<RestResult<PagingData<AssetsEntity>>> getAssetPresetTextEffects(const Json& query) {
        return page<AssetsEntity>("/v1/preset_text_effects", query);
    }
    QCoro::Task<RestResult<PagingData<SourceEntity>>> getMaterialsList(const Json& query) {
        return page<SourceEntity>("/v1/materials", query);
    }
    QCoro::Task<RestResult<PagingData<SourceCollectionsEntity>>>
    getMaterialCollectionsList(const Json& query) {
        return page<SourceCollectionsEntity>("/v1/material_collections", query);
    }
    QCoro::Task<RestResult<Json>> pngToSvg(Json body) {
        return send<Json>({"POST", "/v1/process/png_to_svg", {}, std::move(body)}, &rest::raw);
    }

private:
    // A query {"page": 1, "tag": null} goes out as {"page": 1}. The cleaned copy is made before
    // the task is returned, so the caller's query need not outlive the call.
    template <class R> QCoro::Task<RestResult<PagingData<R>>> page(const char* path, const Json& query) {
        return send<PagingData<R>>({"GET", QString::fromLatin1(path), rest::withoutNulls(query)},
                                   rest::strictPage<R>());
    }
};

// Fetch the client for each use and don't keep the reference: area() destroys the old instance
// when the registered DioUtil has changed.
inline AssetRestClient& assetRequest() {
    return RestClient::area<AssetRestClient>();
}
