#pragma once
// What the asset space's controllers (home, kind tabs, group lists) ask of the window: the
// session, timers and the dialogs it shows. The binding fills in the window's dialogs;
// withDefaults() supplies the rest, and tests hand in fakes. The service calls go through the
// space provider (api::call on ApiSpaceProvider).
#include "model/asset/assets_entity.h"
#include "model/common/paging_data.h"
#include "model/space/enum/space_enum.h"
#include "model/space/space_collections_entity.h"
#include "model/space/space_share_detail_entity.h"
#include "model/space/space_share_entity.h"
#include "model/space/space_stats_entity.h"
#include "model/space/space_template_stats_entity.h"
#include "model/vuvorozo/space_entity.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>
#include <memory>

struct SpaceUploadActions;
struct SpaceTemplateDetailActions;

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

// The one-line text dialog ("添加分组", "编辑分组"): at most 20 characters, blank refused.
struct SpaceTextAsk {
    QString title;
    QString initialText;
    QString hintText;
};

// A network video player as the asset detail drives it; the widget implements it.
class SpaceVideoPlayer {
public:
    virtual ~SpaceVideoPlayer() = default;
    // onReady runs once when the first frame can show; never after dispose().
    virtual void initialize(std::function<void()> onReady) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void dispose() = 0;
};

// Stops a player and lets it go (its page closed); nothing without one.
inline void releaseVideoPlayer(std::shared_ptr<SpaceVideoPlayer>& player) {
    if (!player)
        return;
    player->pause();
    player->dispose();
    player.reset();
}

struct SpaceAssetDetailRequest {
    AssetsEntity assetsEntity;
    SpaceEnum spaceEnum = SpaceEnum::space_asset_image;
    QList<SpaceCollectionsEntity> tags; // "全部" first
};

// What the phone edit sheet ("编辑") needs of the space home that opened it.
struct SpaceEditOrder {
    std::function<void()> changeEditState;
    std::function<SpaceEnum()> spaceEnum; // the current tab's kind, or space_template
};

struct SpaceActions {
    std::function<bool()> isLogin;
    // Runs fn after ms milliseconds while context lives.
    std::function<void(QObject* context, int ms, std::function<void()> fn)> later;
    std::function<void(const QString&)> toast;
    // A confirm dialog; onConfirm runs on its confirm button only.
    std::function<void(SpaceConfirm values, std::function<void()> onConfirm)> confirm;
    // The text dialog; onText gets the text as typed, only on its confirm button.
    std::function<void(SpaceTextAsk ask, std::function<void(QString)> onText)> askText;
    // A player for the address (already prefixed with the asset host) at the video's width / height;
    // null: no player.
    std::function<std::shared_ptr<SpaceVideoPlayer>(QString url, double aspectRatio)> createVideoPlayer;
    std::function<void(SpaceMoveRequest request)> openMoveDialog;
    std::function<void(SpaceEnum kind)> openGroupManage;
    std::function<void(SpaceAssetDetailRequest request)> openAssetDetail;
    // The saved-work dialog; onChanged hears of the work's new title or cover.
    std::function<void(SpaceEntity work, std::function<void(SpaceEntity)> onChanged)> openTemplateDetail;
    // The phone homes' edit sheet.
    std::function<void(SpaceEditOrder home)> openEditOrderDialog;
    // The loading overlay with a status text; a toast takes its place.
    std::function<void(const QString& status)> showLoading;
    std::function<void()> dismissLoading;
    std::function<void(const QString& text)> setClipboard;
    // The receive sheet of a previewed code; onClosed runs however it closes.
    std::function<void(SpaceShareDetailEntity detail, std::function<void()> onClosed)> openShareReceive;
    // Reloads the kind's group tabs of the space homes on screen that the caller cannot reach in
    // its own scope (the phone group page is a route beside the home that opened it).
    std::function<void(SpaceEnum kind)> reloadOpenGroups;
    // The share page of an item.
    std::function<void(SpaceEnum kind, qint64 relationId)> toSharePage;
    // The upload flows' file dialogs, storage, media tool and overlays.
    std::shared_ptr<const SpaceUploadActions> upload;
    // The phone page of a saved work: its record, cover, preload and window steps (null: the
    // defaults, with the dialogs above).
    std::shared_ptr<const SpaceTemplateDetailActions> templateDetail;

    // Empty members become the session's flag, Qt timers and toasts; dialogs not given write one
    // diagnostic line.
    static std::shared_ptr<const SpaceActions> withDefaults(SpaceActions deps);
};
