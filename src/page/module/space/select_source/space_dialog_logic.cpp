/*
 * Supplies the picker with the groups of one asset kind and runs its uploads. The kind set at
 * construction decides the collections request, the list class looked up for a group and the
 * upload flow. An upload first asks for the quota, then passes the flow a set of hooks that lead
 * back to this controller, and the finished hook reloads the groups.
 */
#include "page/module/space/select_source/space_dialog_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/select_source/source_list_dialog_logic.h"
#include "page/module/space/space_upload/group_upload_target.h"

#include <QPointer>

// A null deps is replaced by the defaults, so the other methods use m_deps without a check.
SpaceDialogTabsLogic::SpaceDialogTabsLogic(SpaceEnum kind, std::shared_ptr<const SelectSourceActions> deps,
                                           QObject* parent)
    : SpaceGroupTabsLogic(parent)
    , m_kind(kind)
    , m_deps(deps ? std::move(deps) : SelectSourceActions::withDefaults({})) {}

// The tag is the group's id in decimal, so group 42 is looked up as "42".
SourceListDialogLogic* SpaceDialogTabsLogic::dialogListOf(qint64 groupId) const {
    const QString tag = QString::number(groupId);
    if (m_kind == SpaceEnum::space_asset_video)
        return find<VideoListDialogLogic>(tag);
    return find<ImageListDialogLogic>(tag);
}

SpaceGroupList* SpaceDialogTabsLogic::listOf(qint64 groupId) const {
    return dialogListOf(groupId);
}

QCoro::Task<std::vector<SpaceCollectionsEntity>> SpaceDialogTabsLogic::fetchCollections() {
    return api::call(&ApiSpaceProvider::getSpaceCollectionsList, m_kind);
}

void SpaceDialogTabsLogic::later(int ms, std::function<void()> fn) {
    m_deps->space->later(this, ms, std::move(fn));
}

void SpaceDialogTabsLogic::onUploadAssets() {
    // Passing the shared pointer by value keeps the actions alive for the whole upload.
    startDetached(upload(m_deps), QStringLiteral("picker upload"));
}

SpaceUploadFlow::Hooks SpaceDialogTabsLogic::uploadHooks() {
    QPointer<SpaceDialogTabsLogic> self(this);
    SpaceUploadFlow::Hooks hooks;
    hooks.owner = this;
    hooks.counters = &counters;
    hooks.target = currentGroupUploadTarget(this, [](SpaceDialogTabsLogic& tabs,
                                                     const std::optional<SpaceCollectionsEntity>& group) {
        // A QPointer, since the list may be closed while files are still uploading.
        return QPointer<SourceListDialogLogic>(group ? tabs.dialogListOf(group->id.value_or(0)) : nullptr);
    });
    hooks.finished = [self] {
        if (!self)
            return;
        self->getSpaceCollections();
        self->onRefreshFirstType();
    };
    return hooks;
}

QCoro::Task<void> SpaceDialogTabsLogic::upload(std::shared_ptr<const SelectSourceActions> deps) {
    QPointer<SpaceDialogTabsLogic> self(this);
    // the picker asks for the quota every time; without an answer nothing starts
    QCoro::Task<std::optional<SpaceStatsEntity>> asking = api::call(&ApiSpaceProvider::getSpaceStats);
    const std::optional<SpaceStatsEntity> quota = co_await std::move(asking);
    // Tested before uploadHooks, which needs a living controller.
    if (!self || !quota)
        co_return;
    if (m_kind == SpaceEnum::space_asset_video) {
        QCoro::Task<void> flow = SpaceUploadFlow::uploadVideo(deps->upload, *quota, uploadHooks());
        // No member is used after this wait, so self needs no second test.
        co_await std::move(flow);
    } else {
        QCoro::Task<void> flow = SpaceUploadFlow::uploadImages(deps->upload, *quota, uploadHooks());
        co_await std::move(flow);
    }
}
