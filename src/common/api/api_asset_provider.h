#pragma once
#include "model/asset/assets_entity.h"
#include "model/asset/font_entity.h"
#include "model/asset/source_collections_entity.h"
#include "model/asset/source_entity.h"
#include "model/asset/tag_entity.h"
#include "model/common/paging_data.h"

#include <QCoro/QCoroTask>
#include <QStringList>

// The asset area's operations; pages and the conversion give nullopt on failure, tags an empty list.
class ApiAssetProvider {
public:
    QCoro::Task<std::optional<PagingData<FontEntity>>> getFontNewList(Json query);
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetMaskList(Json query);
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetTextureList(Json query);
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetPresetTextEffects(Json query);
    QCoro::Task<std::optional<PagingData<SourceEntity>>> getMaterialsList(Json query);
    QCoro::Task<std::optional<PagingData<SourceCollectionsEntity>>> getMaterialCollectionsList(Json query);

    // The "d" texts of the path elements of the SVG the service traced from the uploaded mask.
    QCoro::Task<std::optional<QStringList>> pngToSvg(QString imageUrl);
    // The path data of every <path d="..."> whose "d" comes first, in document order.
    static QStringList svgPathData(const QString& svg);

    QCoro::Task<std::vector<TagEntity>> getMaskTags();
    QCoro::Task<std::vector<TagEntity>> getMaterialTags();
    QCoro::Task<std::vector<TagEntity>> getFontTags();
    QCoro::Task<std::vector<TagEntity>> getPresetTextEffectTags();
    QCoro::Task<std::vector<TagEntity>> getTextureTags();

private:
    static QCoro::Task<std::vector<TagEntity>> tags(QString resource);
};
