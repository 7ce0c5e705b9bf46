#include "page/module/space/space_home/space_deps.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_upload/space_upload_flow.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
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
    if (!d.getSpaceSharesList)
        d.getSpaceSharesList = [](qint64 relationId,
                                  SpaceEnum type) -> QCoro::Task<std::vector<SpaceShareEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::vector<SpaceShareEntity>{};
            co_return co_await p->getSpaceSharesList(relationId, type);
        };
    if (!d.createSpaceShares)
        d.createSpaceShares = [](int days, qint64 relationId,
                                 SpaceEnum type) -> QCoro::Task<std::optional<SpaceShareEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->createSpaceShares(days, relationId, type);
        };
    if (!d.deleteSpaceShares)
        d.deleteSpaceShares = [](std::vector<qint64> ids) -> QCoro::Task<bool> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return false;
            co_return co_await p->deleteSpaceShares(std::move(ids));
        };
    if (!d.getSpaceSharesPreview)
        d.getSpaceSharesPreview = [](QString code) -> QCoro::Task<std::optional<SpaceShareDetailEntity>> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return std::nullopt;
            co_return co_await p->getSpaceSharesPreview(std::move(code));
        };
    if (!d.createSpaceSharesSave)
        d.createSpaceSharesSave = [](QString code) -> QCoro::Task<bool> {
            ApiSpaceProvider* p = provider();
            if (!p)
                co_return false;
            co_return co_await p->createSpaceSharesSave(std::move(code));
        };
    if (!d.showLoading)
        d.showLoading = [](const QString&) { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.setClipboard)
        d.setClipboard = [](const QString& text) {
            if (QClipboard* c = QGuiApplication::clipboard())
                c->setText(text);
        };
    if (!d.openShareReceive)
        d.openShareReceive = [](SpaceShareDetailEntity, std::function<void()> onClosed) {
            qInfo("space: no receive sheet in this layout");
            if (onClosed)
                onClosed();
        };
    if (!d.reloadOpenGroups)
        d.reloadOpenGroups = [](SpaceEnum) {};
    if (!d.toSharePage)
        d.toSharePage = [](SpaceEnum kind, qint64 id) {
            qInfo("space: no share page in this layout (%s %lld)", json::enumName(kind),
                  static_cast<long long>(id));
        };
    if (!d.upload)
        d.upload = SpaceUploadDeps::withDefaults({});
    return std::make_shared<const SpaceDeps>(std::move(d));
}
