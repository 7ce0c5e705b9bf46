#include "page/module/space/space_home/space_deps.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "page/module/space/api/api_space_provider.h"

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
    if (!d.uploadAssets)
        d.uploadAssets = [](SpaceEnum kind, qint64) {
            qInfo("space: uploads are not built yet (%s)", json::enumName(kind));
        };
    return std::make_shared<const SpaceDeps>(std::move(d));
}
