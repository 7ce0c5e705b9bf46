/*
 * Runs the image, video and font tabs of the asset space on one shared base, with one small
 * subclass per kind that knows its list type. A tab takes its actions from the home when it is
 * built and reaches the network, dialogs and uploads through them and the api calls. The selection
 * and the quota live in the home's state, so deletes and uploads ask the home to reload its
 * statistics when they finish. Work that may outlive the tab holds a weak pointer to it and checks
 * that pointer before touching members.
 */
#include "page/module/space/space_list/space_asset_tabs.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_list_logic.h"
#include "page/module/space/space_upload/group_upload_target.h"

// The actions are taken once and shared, so m_deps stays usable after the home is gone. Without a
// home the default actions stand in.
SpaceAssetTabLogic::SpaceAssetTabLogic(SpaceHomeLogic* home, SpaceEnum kind, QObject* parent)
    : SpaceGroupTabsLogic(parent)
    , homeLogic(home)
    , m_kind(kind)
    , m_deps(home ? home->deps() : SpaceActions::withDefaults({})) {}

SpaceAssetTabLogic* SpaceAssetTabLogic::tabOf(const Logic& from, SpaceEnum kind) {
    switch (kind) {
    case SpaceEnum::space_asset_image:
        return from.find<SpaceImageLogic>();
    case SpaceEnum::space_asset_video:
        return from.find<SpaceVideoLogic>();
    case SpaceEnum::space_asset_font:
        return from.find<SpaceFontLogic>();
    default:
        return nullptr; // audio has no tabs; the works' tabs live in the template space
    }
}

// Callers get a reference in either case. Once the home is destroyed homeLogic turns null and the
// tab's own m_noSelection is returned, so late reads and writes land there and not in freed state.
SpaceSelectionState& SpaceAssetTabLogic::selection() const {
    return homeLogic ? homeLogic->state : m_noSelection;
}

QCoro::Task<std::vector<SpaceCollectionsEntity>> SpaceAssetTabLogic::fetchCollections() {
    // The local copy sits in the coroutine frame and keeps the actions alive until the request
    // ends, even if the tab is destroyed while it waits.
    std::shared_ptr<const SpaceActions> deps = m_deps;
    co_return co_await api::call(&ApiSpaceProvider::getSpaceCollectionsList, m_kind);
}

void SpaceAssetTabLogic::later(int ms, std::function<void()> fn) {
    m_deps->later(this, ms, std::move(fn));
}

void SpaceAssetTabLogic::fileDelete() {
    SpaceSelectionState& s = selection();
    if (s.selectIds.isEmpty())
        return;
    SpaceConfirm values{QStringLiteral("文件删除"), QStringLiteral("确定删除所选文件，删除后将无法恢复"),
                        QStringLiteral("取消"), QStringLiteral("确定")};
    QPointer<SpaceAssetTabLogic> self(this);
    m_deps->confirm(std::move(values), [self] {
        if (!self)
            return;
        // The ids are read when the user confirms, not when the dialog opens, and are copied into
        // a vector, so later selection changes cannot alter the request.
        const QList<qint64>& ids = self->selection().selectIds;
        startDetached(self->deleteSelected(std::vector<qint64>(ids.begin(), ids.end()), self->m_deps),
                      QStringLiteral("space asset delete"));
    });
}

QCoro::Task<void> SpaceAssetTabLogic::deleteSelected(std::vector<qint64> ids,
                                                     std::shared_ptr<const SpaceActions> deps) {
    QPointer<SpaceAssetTabLogic> self(this);
    const bool ok = co_await api::call(&ApiSpaceProvider::deleteSpaceAsset, std::move(ids));
    // The tab may have been destroyed during the wait, so self is tested before any member is
    // used. A failed delete also stops here and leaves the selection as it was, ready for another
    // try.
    if (!self || !ok)
        co_return;
    clearSelection();
    if (homeLogic)
        homeLogic->getSpaceAssetsStats();
    refreshAfterDelete();
}

void SpaceAssetTabLogic::fileMoveTo() {
    // The flag is false for images and true for the other kinds. When no request comes back, no
    // dialog opens.
    if (std::optional<SpaceMoveRequest> request =
            selectionMoveRequest(m_kind != SpaceEnum::space_asset_image))
        m_deps->openMoveDialog(std::move(*request));
}

void SpaceAssetTabLogic::onUploadAssets() {
    const SpaceStatsEntity quota =
        homeLogic && homeLogic->state.statsEntity ? *homeLogic->state.statsEntity : SpaceStatsEntity{};
    const std::shared_ptr<const SpaceUploadActions>& upload = m_deps->upload;
    switch (m_kind) {
    case SpaceEnum::space_asset_image:
        startDetached(SpaceUploadFlow::uploadImages(upload, quota, uploadHooks()),
                      QStringLiteral("space upload"));
        break;
    case SpaceEnum::space_asset_video:
        startDetached(SpaceUploadFlow::uploadVideo(upload, quota, uploadHooks()),
                      QStringLiteral("space upload"));
        break;
    case SpaceEnum::space_asset_font:
        startDetached(SpaceUploadFlow::uploadFont(upload, quota, uploadHooks()),
                      QStringLiteral("space upload"));
        break;
    default:
        break;
    }
}

SpaceUploadFlow::Hooks SpaceAssetTabLogic::uploadHooks() {
    QPointer<SpaceAssetTabLogic> self(this);
    SpaceUploadFlow::Hooks hooks;
    hooks.owner = this;
    hooks.counters = &counters;
    hooks.target = currentGroupUploadTarget(
        this, [](SpaceAssetTabLogic& tabs, const std::optional<SpaceCollectionsEntity>& group) {
            // No current group selects the list of kAllGroupId, and a group without an id looks up
            // 0. A group with id 12 leads to listOf(12), which searches under the tag "12".
            return QPointer<SpaceAssetListLogic>(
                dynamic_cast<SpaceAssetListLogic*>(tabs.listOf(group ? group->id.value_or(0) : kAllGroupId)));
        });
    hooks.finished = [self] {
        if (!self)
            return;
        if (self->homeLogic)
            self->homeLogic->getSpaceAssetsStats();
        self->onRefreshFirstType();
    };
    return hooks;
}

SpaceGroupList* SpaceImageLogic::listOf(qint64 groupId) const {
    // The tag is the group id in decimal, so the list must have been registered under exactly that
    // string to be found.
    return find<ImageListLogic>(QString::number(groupId));
}

SpaceGroupList* SpaceVideoLogic::listOf(qint64 groupId) const {
    return find<VideoListLogic>(QString::number(groupId));
}

SpaceGroupList* SpaceFontLogic::listOf(qint64 groupId) const {
    return find<FontListLogic>(QString::number(groupId));
}

namespace {
template <class T> SpaceAssetTabLogic* spaceAssetTabIn(SpaceHomeLogic* home) {
    Get::Scope* scope = home->scope();
    if (T* found = Get::findIn<T>(scope))
        return found;
    // The home's scope is entered before make_unique runs, so the constructor runs inside it as
    // well. The lookup above makes repeated calls return the same controller.
    Get::Enter in(scope);
    return &Get::put<T>(std::make_unique<T>(home), {}, scope);
}
} // namespace

SpaceAssetTabLogic* SpaceAssetTabLogic::ensure(SpaceHomeLogic* home, SpaceEnum kind) {
    if (!home)
        return nullptr;
    switch (kind) {
    case SpaceEnum::space_asset_video:
        return spaceAssetTabIn<SpaceVideoLogic>(home);
    case SpaceEnum::space_asset_font:
        return spaceAssetTabIn<SpaceFontLogic>(home);
    default:
        return spaceAssetTabIn<SpaceImageLogic>(home);
    }
}
