/*
 * Fetches pages of assets through the asset client and tag lists through the common client, and
 * strips the REST result down to plain data. The page calls share pageOf and the tag calls share
 * tags, so failure handling sits in one place for each kind. The SVG conversion checks its reply
 * itself and then passes the text to svgPathData.
 */
#include "common/api/api_asset_provider.h"

#include "common/api/asset_rest_client.h"
#include "common/api/common_rest_client.h"

#include <QRegularExpression>

namespace {
// Takes the call by value so that this coroutine's frame owns the task until it has finished. R
// follows from the client method, so the callers below name no type.
template <class R>
QCoro::Task<std::optional<PagingData<R>>> pageOf(QCoro::Task<RestResult<PagingData<R>>> call) {
    // The task can only be moved, not copied, hence the std::move.
    auto r = co_await std::move(call);
    co_return rest::takeData(r);
}
} // namespace

// Not a coroutine itself: it returns pageOf's task directly, as do the other page calls.
QCoro::Task<std::optional<PagingData<FontEntity>>> RestAssetProvider::getFontNewList(Json query) {
    return pageOf(assetRequest().getFontNewList(query));
}
QCoro::Task<std::optional<PagingData<AssetsEntity>>> RestAssetProvider::getAssetMaskList(Json query) {
    return pageOf(assetRequest().getAssetMaskList(query));
}
QCoro::Task<std::optional<PagingData<AssetsEntity>>> RestAssetProvider::getAssetTextureList(Json query) {
    return pageOf(assetRequest().getAssetTextureList(query));
}
QCoro::Task<std::optional<PagingData<AssetsEntity>>>
RestAssetProvider::getAssetPresetTextEffects(Json query) {
    return pageOf(assetRequest().getAssetPresetTextEffects(query));
}
QCoro::Task<std::optional<PagingData<SourceEntity>>> RestAssetProvider::getMaterialsList(Json query) {
    return pageOf(assetRequest().getMaterialsList(query));
}
QCoro::Task<std::optional<PagingData<SourceCollectionsEntity>>>
RestAssetProvider::getMaterialCollectionsList(Json query) {
    return pageOf(assetRequest().getMaterialCollectionsList(query));
}

QCoro::Task<std::optional<QStringList>> RestAssetProvider::pngToSvg(QString imageUrl) {
    Json body = Json::object();
    body["imageUrl"] = imageUrl;
    auto r = co_await assetRequest().pngToSvg(std::move(body));
    // data that is not the SVG text counts as a failure
    if (!r.ok() || !r.resp->data || !r.resp->data->is_string())
        co_return std::nullopt;
    // An SVG without a matching path gives an empty list, which callers can tell from the nullopt
    // of a failed conversion.
    co_return svgPathData(QString::fromStdString(r.resp->data->get<std::string>()));
}

// A path element with d="M0 0" right after its name adds M0 0. One with fill before d is skipped,
// because only white space may stand between the name and d; an empty d is skipped too, as the
// group needs at least one character.
QStringList ApiAssetProvider::svgPathData(const QString& svg) {
    // Static, so the expression is built once and reused by later calls.
    static const QRegularExpression path(QStringLiteral(R"re(<path\s+d="([^"]+)")re"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (auto it = path.globalMatch(svg); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The resource is held by value so that it outlives the wait for the reply.
QCoro::Task<std::vector<TagEntity>> RestAssetProvider::tags(QString resource) {
    auto r = co_await commonRequest().getTagList(resource);
    co_return rest::takeList(r);
}

QCoro::Task<std::vector<TagEntity>> RestAssetProvider::getMaskTags() {
    return tags(QStringLiteral("asset_mask"));
}
// The resource names follow no single pattern, so a new one cannot be derived from the method's
// name.
QCoro::Task<std::vector<TagEntity>> RestAssetProvider::getMaterialTags() {
    return tags(QStringLiteral("material_type"));
}
QCoro::Task<std::vector<TagEntity>> RestAssetProvider::getFontTags() {
    return tags(QStringLiteral("asset_font"));
}
QCoro::Task<std::vector<TagEntity>> RestAssetProvider::getPresetTextEffectTags() {
    return tags(QStringLiteral("preset_text_effect"));
}
QCoro::Task<std::vector<TagEntity>> RestAssetProvider::getTextureTags() {
    return tags(QStringLiteral("asset_texture"));
}
