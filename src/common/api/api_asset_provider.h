#pragma once
#include "model/asset/assets_entity.h"
#include "model/asset/font_entity.h"
#include "model/asset/source_collections_entity.h"
#include "model/asset/source_entity.h"
#include "model/asset/tag_entity.h"
#include "model/common/paging_data.h"

#include <QCoro/QCoroTask>
#include <QStringList>

class RestAssetProvider;

// The asset area's operations; pages and the conversion give nullopt on failure, tags an empty list.
class ApiAssetProvider {
public:
    using Rest = RestAssetProvider;
    virtual ~ApiAssetProvider() = default;

    virtual QCoro::Task<std::optional<PagingData<FontEntity>>> getFontNewList(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetMaskList(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetTextureList(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetPresetTextEffects(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<SourceEntity>>> getMaterialsList(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<SourceCollectionsEntity>>>
    getMaterialCollectionsList(Json query) = 0;

    // The "d" texts of the path elements of the SVG the service traced from the uploaded mask.
    virtual QCoro::Task<std::optional<QStringList>> pngToSvg(QString imageUrl) = 0;
    // The path data of every <path d="..."> whose "d" comes first, in document order.
    static QStringList svgPathData(const QString& svg);

    virtual QCoro::Task<std::vector<TagEntity>> getMaskTags() = 0;
    virtual QCoro::Task<std::vector<TagEntity>> getMaterialTags() = 0;
    virtual QCoro::Task<std::vector<TagEntity>> getFontTags() = 0;
    virtual QCoro::Task<std::vector<TagEntity>> getPresetTextEffectTags() = 0;
    virtual QCoro::Task<std::vector<TagEntity>> getTextureTags() = 0;
};

// The operations as the REST service answers them.
class RestAssetProvider : public ApiAssetProvider {
public:
    QCoro::Task<std::optional<PagingData<FontEntity>>> getFontNewList(Json query) override;
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetMaskList(Json query) override;
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetTextureList(Json query) override;
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetPresetTextEffects(Json query) override;
    QCoro::Task<std::optional<PagingData<SourceEntity>>> getMaterialsList(Json query) override;
    QCoro::Task<std::optional<PagingData<SourceCollectionsEntity>>>
    getMaterialCollectionsList(Json query) override;
    QCoro::Task<std::optional<QStringList>> pngToSvg(QString imageUrl) override;
    QCoro::Task<std::vector<TagEntity>> getMaskTags() override;
    QCoro::Task<std::vector<TagEntity>> getMaterialTags() override;
    QCoro::Task<std::vector<TagEntity>> getFontTags() override;
    QCoro::Task<std::vector<TagEntity>> getPresetTextEffectTags() override;
    QCoro::Task<std::vector<TagEntity>> getTextureTags() override;

private:
    static QCoro::Task<std::vector<TagEntity>> tags(QString resource);
};
