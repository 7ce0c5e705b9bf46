#include "page/module/space/space_home/space_deps.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_upload/space_upload_flow.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace {
// Null before the app (or a test) registered the API service: the calls then answer nothing.
ApiSpaceProvider* provider() {
    ApiService* api = Get::find<ApiService>();
    return api ? &api->spaceProvider() : nullptr;
}
} // namespace

std::shared_ptr<const SpaceDeps> SpaceDeps::withDefaults(SpaceDeps d) {
    if (!d.isLogin)
        d.isLogin = [] {
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc && bloc->isLogin();
        };
    if (!d.getSpaceStats)
        d.getSpaceStats = []() -> QCoro::Task<std::optional<SpaceStatsEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->getSpaceStats();
        };
    if (!d.getSpaceCollectionsList)
        d.getSpaceCollectionsList = [](SpaceEnum type) -> QCoro::Task<std::vector<SpaceCollectionsEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::vector<SpaceCollectionsEntity>{};
            co_return co_await p->getSpaceCollectionsList(type);
        };
    if (!d.getSpaceAssetsList)
        d.getSpaceAssetsList = [](Json query) -> QCoro::Task<std::optional<PagingData<AssetsEntity>>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->getSpaceAssetsList(std::move(query));
        };
    if (!d.deleteSpaceAsset)
        d.deleteSpaceAsset = [](std::vector<qint64> ids) -> QCoro::Task<bool> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return false;
            co_return co_await p->deleteSpaceAsset(std::move(ids));
        };
    if (!d.getSpaceTemplateStats)
        d.getSpaceTemplateStats = []() -> QCoro::Task<std::optional<SpaceTemplateStatsEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->getSpaceTemplateStats();
        };
    if (!d.getSpacesList)
        d.getSpacesList = [](Json query) -> QCoro::Task<std::optional<PagingData<SpaceEntity>>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->getSpacesList(std::move(query));
        };
    if (!d.deleteSpaces)
        d.deleteSpaces = [](std::vector<qint64> ids) -> QCoro::Task<bool> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return false;
            co_return co_await p->deleteSpaces(std::move(ids));
        };
    if (!d.createSpaceCollections)
        d.createSpaceCollections = [](SpaceEnum type,
                                      QString title) -> QCoro::Task<std::optional<SpaceCollectionsEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->createSpaceCollections(type, std::move(title));
        };
    if (!d.updateSpaceCollection)
        d.updateSpaceCollection = [](qint64 id,
                                     QString title) -> QCoro::Task<std::optional<SpaceCollectionsEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->updateSpaceCollection(id, std::move(title));
        };
    if (!d.deleteSpaceCollection)
        d.deleteSpaceCollection = [](std::vector<qint64> ids) -> QCoro::Task<bool> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return false;
            co_return co_await p->deleteSpaceCollection(std::move(ids));
        };
    if (!d.updateSpaceCollectionSortOrder)
        d.updateSpaceCollectionSortOrder = [](std::vector<qint64> ids) -> QCoro::Task<bool> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return false;
            co_return co_await p->updateSpaceCollectionSortOrder(std::move(ids));
        };
    if (!d.moveSpaceAssets)
        d.moveSpaceAssets = [](std::vector<qint64> ids, qint64 collectionId) -> QCoro::Task<bool> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return false;
            co_return co_await p->moveSpaceAssets(std::move(ids), collectionId);
        };
    if (!d.moveSpaceTemplates)
        d.moveSpaceTemplates = [](std::vector<qint64> ids, qint64 collectionId) -> QCoro::Task<bool> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return false;
            co_return co_await p->moveSpaceTemplates(std::move(ids), collectionId);
        };
    if (!d.updateSpaceAsset)
        d.updateSpaceAsset = [](AssetsEntity asset,
                                QString title) -> QCoro::Task<std::optional<AssetsEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->updateSpaceAsset(std::move(asset), std::move(title));
        };
    if (!d.later)
        d.later = [](QObject* context, int ms, std::function<void()> fn) {
            QTimer::singleShot(ms, context, std::move(fn));
        };
    if (!d.toast)
        d.toast = [](const QString& text) { UiHooks::toast(text); };
    if (!d.confirm)
        d.confirm = [](SpaceConfirm values, std::function<void()>) {
            qInfo("space: no confirm dialog for \"%s\"", qPrintable(values.title));
        };
    if (!d.askText)
        d.askText = [](SpaceTextAsk ask, std::function<void(QString)>) {
            qInfo("space: no text dialog for \"%s\"", qPrintable(ask.title));
        };
    if (!d.createVideoPlayer)
        d.createVideoPlayer = [](QString, double) { return std::shared_ptr<SpaceVideoPlayer>(); };
    if (!d.openMoveDialog)
        d.openMoveDialog = [](SpaceMoveRequest r) {
            qInfo("space: the move-to-group dialog is not built yet (%lld items)",
                  static_cast<long long>(r.ids.size()));
        };
    if (!d.openGroupManage)
        d.openGroupManage = [](SpaceEnum kind) {
            qInfo("space: group management is not built yet (%s)", json::enumName(kind));
        };
    if (!d.openAssetDetail)
        d.openAssetDetail = [](SpaceAssetDetailRequest r) {
            qInfo("space: the asset detail is not built yet (asset %lld)",
                  static_cast<long long>(r.assetsEntity.id.value_or(0)));
        };
    if (!d.openTemplateDetail)
        d.openTemplateDetail = [](SpaceEntity work, std::function<void(SpaceEntity)>) {
            qInfo("space: the saved-work dialog is not wired (work %lld)",
                  static_cast<long long>(work.id.value_or(0)));
        };
    if (!d.openEditOrderDialog)
        d.openEditOrderDialog = [](SpaceEditOrder) { qInfo("space: no edit sheet in this layout"); };
    if (!d.inputShareCode)
        d.inputShareCode = [](SpaceEnum kind) {
            qInfo("space: the share-code input is not built yet (%s)", json::enumName(kind));
        };
    if (!d.reloadOpenGroups)
        d.reloadOpenGroups = [](SpaceEnum) {};
    if (!d.toSharePage)
        d.toSharePage = [](SpaceEnum kind, qint64 id) {
            qInfo("space: the share page is not built yet (%s %lld)", json::enumName(kind),
                  static_cast<long long>(id));
        };
    if (!d.upload)
        d.upload = SpaceUploadDeps::withDefaults({});
    return std::make_shared<const SpaceDeps>(std::move(d));
}
