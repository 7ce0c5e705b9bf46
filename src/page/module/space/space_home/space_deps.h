#pragma once
// What the asset space's controllers (home, kind tabs, group lists) need from outside: the
// service calls, the session, timers and the dialogs the window shows. The binding fills in the
// window's dialogs; withDefaults() supplies the rest, and tests hand in fakes.
#include "model/asset/assets_entity.h"
#include "model/common/paging_data.h"
#include "page/module/space/enum/space_enum.h"
#include "page/module/space/model/space_collections_entity.h"
#include "page/module/space/model/space_stats_entity.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>
#include <memory>

struct SpaceConfirm {
    QString title;
    QString content;
    QString cancelText;
    QString confirmText;
};

// The move-to-group dialog's inputs.
struct SpaceMoveRequest {
    QList<SpaceCollectionsEntity> tags; // the kind's groups without "全部"
    QList<qint64> ids;
    SpaceEnum spaceEnum = SpaceEnum::space_asset_image;
    qint64 currentCollectionId = -1;
    bool isFromDetail = false;
    bool asBottomSheet = false; // images: a centred dialog
};

struct SpaceAssetDetailRequest {
    AssetsEntity assetsEntity;
    SpaceEnum spaceEnum = SpaceEnum::space_asset_image;
    QList<SpaceCollectionsEntity> tags; // "全部" first
};

struct SpaceDeps {
    std::function<bool()> isLogin;
    std::function<QCoro::Task<std::optional<SpaceStatsEntity>>()> getSpaceStats;
    std::function<QCoro::Task<std::vector<SpaceCollectionsEntity>>(SpaceEnum type)> getSpaceCollectionsList;
    std::function<QCoro::Task<std::optional<PagingData<AssetsEntity>>>(Json query)> getSpaceAssetsList;
    std::function<QCoro::Task<bool>(std::vector<qint64> ids)> deleteSpaceAsset;
    // Runs fn after ms milliseconds while context lives.
    std::function<void(QObject* context, int ms, std::function<void()> fn)> later;
    std::function<void(const QString&)> toast;
    // A confirm dialog; onConfirm runs on its confirm button only.
    std::function<void(SpaceConfirm values, std::function<void()> onConfirm)> confirm;
    std::function<void(SpaceMoveRequest request)> openMoveDialog;
    std::function<void(SpaceEnum kind)> openGroupManage;
    std::function<void(SpaceAssetDetailRequest request)> openAssetDetail;
    // Starts an upload of the kind into the group (after the quota check).
    std::function<void(SpaceEnum kind, qint64 collectionId)> uploadAssets;

    // Empty members become the real service calls, the session's flag, Qt timers and toasts;
    // dialogs not given write one diagnostic line.
    static std::shared_ptr<const SpaceDeps> withDefaults(SpaceDeps deps);
};
