#include "page/module/space/space_list/space_asset_tabs.h"

#include "common/base/task_guard.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_list_logic.h"

SpaceAssetTabLogic::SpaceAssetTabLogic(SpaceHomeLogic* home, SpaceEnum kind, QObject* parent)
    : SpaceGroupTabsLogic(parent)
    , homeLogic(home)
    , m_kind(kind)
    , m_deps(home ? home->deps() : SpaceDeps::withDefaults({})) {}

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

SpaceSelectionState& SpaceAssetTabLogic::selection() const {
    return homeLogic ? homeLogic->state : m_noSelection;
}

QCoro::Task<std::vector<SpaceCollectionsEntity>> SpaceAssetTabLogic::fetchCollections() {
    std::shared_ptr<const SpaceDeps> deps = m_deps;
    co_return co_await deps->getSpaceCollectionsList(m_kind);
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
        const QList<qint64>& ids = self->selection().selectIds;
        startDetached(self->deleteSelected(std::vector<qint64>(ids.begin(), ids.end()), self->m_deps),
                      QStringLiteral("space asset delete"));
    });
}

QCoro::Task<void> SpaceAssetTabLogic::deleteSelected(std::vector<qint64> ids,
                                                     std::shared_ptr<const SpaceDeps> deps) {
    QPointer<SpaceAssetTabLogic> self(this);
    const bool ok = co_await deps->deleteSpaceAsset(std::move(ids));
    if (!self || !ok)
        co_return;
    SpaceSelectionState& s = selection();
    s.selectIds.clear();
    s.isAllSelect = false;
    if (homeLogic)
        homeLogic->getSpaceAssetsStats();
    refreshAfterDelete();
}

void SpaceAssetTabLogic::fileMoveTo() {
    SpaceSelectionState& s = selection();
    if (s.selectIds.isEmpty())
        return;
    const auto group = currentGroup();
    if (!group)
        return; // the groups are reloading
    SpaceMoveRequest request;
    request.tags = state.tags.mid(1);
    request.ids = s.selectIds;
    request.spaceEnum = m_kind;
    request.currentCollectionId = group->id.value_or(kAllGroupId);
    request.isFromDetail = false;
    request.asBottomSheet = m_kind != SpaceEnum::space_asset_image;
    m_deps->openMoveDialog(std::move(request));
}

void SpaceAssetTabLogic::onUploadAssets() {
    const std::optional<SpaceStatsEntity> stats = homeLogic ? homeLogic->state.statsEntity : std::nullopt;
    const qint64 used = stats ? stats->assetSize.value_or(0) : 0;
    const qint64 limit = stats ? stats->assetLimitSize.value_or(0) : 0;
    if (used >= limit) {
        m_deps->toast(QStringLiteral("可用空间不足，请清理后再试"));
        return;
    }
    const auto group = currentGroup();
    m_deps->uploadAssets(m_kind, group ? group->id.value_or(kAllGroupId) : kAllGroupId);
}

SpaceGroupList* SpaceImageLogic::listOf(qint64 groupId) const {
    return find<ImageListLogic>(QString::number(groupId));
}

SpaceGroupList* SpaceVideoLogic::listOf(qint64 groupId) const {
    return find<VideoListLogic>(QString::number(groupId));
}

SpaceGroupList* SpaceFontLogic::listOf(qint64 groupId) const {
    return find<FontListLogic>(QString::number(groupId));
}
