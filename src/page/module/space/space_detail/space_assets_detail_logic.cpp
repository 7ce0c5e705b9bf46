/*
 * Holds the state of the asset detail dialog and carries out its actions: playing the video,
 * renaming, moving and sharing. takeArguments() fills the state once and starts the player for a
 * video; afterwards the views read the state and are told of changes through update(). Outside
 * effects such as toasts, dialogs, delays and the player go through the shared SpaceActions, while
 * the rename calls the API directly and then corrects the copies held by the open lists. Callbacks
 * and the coroutine check a guarded pointer, because the dialog can close before they finish.
 */
#include "page/module/space/space_detail/space_assets_detail_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/utils/int_extension.h"
#include "common/utils/string_util.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_list/space_asset_list_logic.h"

#include <QPointer>
#include <cmath>

// A null deps is replaced by the default actions, so the methods use m_deps without testing it.
SpaceAssetsDetailLogic::SpaceAssetsDetailLogic(std::shared_ptr<const SpaceActions> deps, QObject* parent)
    : Logic(parent)
    , m_deps(deps ? std::move(deps) : SpaceActions::withDefaults({})) {}

// Takes what follows the last dot: "photo.final.png" gives "PNG". A name without a dot, or ending
// in one, gives an empty text.
QString SpaceAssetsDetailLogic::formatText(const AssetsEntity& a) {
    const QString name = a.fileName.value_or(QString());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

QString SpaceAssetsDetailLogic::sizeText(const AssetsEntity& a) {
    return IntExtension::formatBytesSize(a.fileSize.value_or(0));
}

namespace {
// A missing, infinite or NaN value becomes 0. The bound of 9e15 keeps the cast within qint64 and
// within the range where a double holds whole numbers exactly; 1079.9 gives 1079.
qint64 detailWholeNumber(const std::optional<double>& v) {
    if (!v || !std::isfinite(*v) || std::abs(*v) > 9e15)
        return 0;
    return static_cast<qint64>(std::trunc(*v));
}
} // namespace

QString SpaceAssetsDetailLogic::dimensionText(const AssetsEntity& a) {
    return QString::number(detailWholeNumber(a.width)) + QLatin1Char('*') +
           QString::number(detailWholeNumber(a.height));
}

QString SpaceAssetsDetailLogic::durationText(const AssetsEntity& a) {
    const double ms = a.duration && std::isfinite(*a.duration) ? *a.duration : 0;
    // The duration is in milliseconds: 1500 gives "1.50秒", and a missing one gives "0.00秒".
    return QString::number(ms / 1000.0, 'f', 2) + QStringLiteral("秒");
}

QString SpaceAssetsDetailLogic::titleText(const AssetsEntity& a) {
    const QString t = a.title.value_or(QString());
    return t.isEmpty() ? QStringLiteral("未命名") : t;
}

bool SpaceAssetsDetailLogic::hasPreview(const AssetsEntity& a, SpaceEnum kind) {
    switch (kind) {
    case SpaceEnum::space_asset_image:
        return !a.fileUrl.value_or(QString()).isEmpty();
    case SpaceEnum::space_asset_video:
        // Callers divide width by height on the strength of this test, so both must be present and
        // finite and the height above zero.
        return !a.fileUrl.value_or(QString()).isEmpty() && a.width && a.height && *a.height > 0 &&
               std::isfinite(*a.width) && std::isfinite(*a.height);
    case SpaceEnum::space_asset_font:
        return !a.coverUrl.value_or(QString()).isEmpty();
    default:
        return false;
    }
}

void SpaceAssetsDetailLogic::takeArguments(SpaceAssetDetailRequest request) {
    // Only the first call counts; a repeated one would overwrite edits in the state and create a
    // second player.
    if (m_taken)
        return;
    m_taken = true;
    state.assetEntity = std::move(request.assetsEntity);
    state.spaceEnum = request.spaceEnum;
    state.tags = std::move(request.tags);
    if (state.spaceEnum == SpaceEnum::space_asset_video)
        initVideo();
}

void SpaceAssetsDetailLogic::initVideo() {
    if (!hasPreview(state.assetEntity, SpaceEnum::space_asset_video))
        return; // no address or no size: no player
    const AssetsEntity& a = state.assetEntity;
    // The player is stored in the state before initialize() is called, because the ready callback
    // looks for it there.
    state.videoController =
        m_deps->createVideoPlayer(StringUtil::oss(a.fileUrl.value_or(QString())), *a.width / *a.height);
    if (!state.videoController)
        return;
    QPointer<SpaceAssetsDetailLogic> self(this);
    state.videoController->initialize([self] {
        if (!self || self->m_closed || !self->state.videoController)
            return; // closed before the player was ready
        self->state.videoReady = true;
        self->state.videoController->play();
        self->update();
    });
}

void SpaceAssetsDetailLogic::startEditTitle() {
    state.isEditTitle = true;
    // Editing works on a copy; the asset keeps its old title until a rename succeeds.
    state.titleController = state.assetEntity.title.value_or(QString());
    update();
}

void SpaceAssetsDetailLogic::editAssetsTitle() {
    if (state.titleController.trimmed().isEmpty()) {
        m_deps->toast(QStringLiteral("请输入文件名称"));
        return;
    }
    startDetached(rename(state.assetEntity, state.titleController), QStringLiteral("asset rename"));
}

// Asset and title are taken by value, since the coroutine outlives the call that started it. A
// failed request leaves the state as it was.
QCoro::Task<void> SpaceAssetsDetailLogic::rename(AssetsEntity asset, QString title) {
    QPointer<SpaceAssetsDetailLogic> self(this);
    std::shared_ptr<const SpaceActions> deps = m_deps;
    std::optional<AssetsEntity> changed =
        co_await api::call(&ApiSpaceProvider::updateSpaceAsset, asset, std::move(title));
    if (!self || !changed)
        co_return;
    // The title the server returned is used, not the one that was typed.
    state.assetEntity.title = changed->title;
    // the lists hold copies: the asset's own group and "全部" get the new title too
    if (asset.id) {
        const qint64 group = asset.collectionId.value_or(-1);
        // An asset in group 5 updates lists 5 and -1. Without a group both ids would be -1, so the
        // loop stops after the first pass. A list that is not found is skipped.
        for (qint64 id : {group, qint64(-1)}) {
            if (SpaceAssetListLogic* list = SpaceAssetListLogic::listOf(*this, state.spaceEnum, id))
                list->setItemTitle(*asset.id, changed->title);
            if (group == -1)
                break;
        }
    }
    update();
}

void SpaceAssetsDetailLogic::pressOutsideTitle() {
    if (!state.isEditTitle)
        return;
    QPointer<SpaceAssetsDetailLogic> self(this);
    // The delay leaves time for a press on the confirm button to become a click before the field
    // and that button are replaced. The state is checked again afterwards, as editing may have
    // ended meanwhile.
    m_deps->later(this, kEndEditDelayMs, [self] {
        if (!self || !self->state.isEditTitle)
            return;
        self->state.isEditTitle = false;
        self->update();
    });
}

void SpaceAssetsDetailLogic::fileMoveTo() {
    SpaceMoveRequest request;
    // The first tag is left out of the targets; an empty list stays empty.
    request.tags = state.tags.mid(1);
    request.ids = {state.assetEntity.id.value_or(0)};
    request.spaceEnum = state.spaceEnum;
    request.currentCollectionId = state.assetEntity.collectionId.value_or(-1);
    request.isFromDetail = true;
    request.asBottomSheet = false;
    m_deps->openMoveDialog(std::move(request));
}

void SpaceAssetsDetailLogic::onShare() {
    m_deps->toast(QStringLiteral("暂未开放"));
}

// Feeds the answer into the same path as the inline field, so a blank name is refused there too.
void SpaceAssetsDetailLogic::askTitle() {
    QPointer<SpaceAssetsDetailLogic> self(this);
    m_deps->askText(SpaceTextAsk{QStringLiteral("编辑名称"), state.assetEntity.title.value_or(QString()),
                                 QStringLiteral("请输入")},
                    [self](QString text) {
                        if (!self)
                            return;
                        self->state.titleController = std::move(text);
                        self->editAssetsTitle();
                    });
}

void SpaceAssetsDetailLogic::toAssetsSharePage() {
    // Playback is paused before leaving; a player that is not ready has not been started yet.
    if (state.videoController && state.videoReady)
        state.videoController->pause();
    m_deps->toSharePage(state.spaceEnum, state.assetEntity.id.value_or(0));
}

void SpaceAssetsDetailLogic::onClose() {
    // Set before the player is released, so a ready callback arriving late returns without
    // starting playback.
    m_closed = true;
    releaseVideoPlayer(state.videoController);
    state.videoReady = false;
    Logic::onClose();
}
