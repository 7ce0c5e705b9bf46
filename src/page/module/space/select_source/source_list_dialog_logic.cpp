/*
 * Loads one group's assets page by page and downloads a tapped asset, writing its progress into
 * the list item that the grid shows. A tap goes through download to runDownload, which marks the
 * item, awaits the file loader and then either resets the item with a toast or hands a copy with
 * its local path to the callback. The coroutines can outlive the controller, so they hold a
 * QPointer and test it after an await before touching members.
 */
#include "page/module/space/select_source/source_list_dialog_logic.h"

#include "common/api/api_service.h"
#include "common/base/list_item.h"
#include "common/utils/string_util.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/select_source/space_dialog_logic.h"
#include "page/module/space/space_list/space_asset_list_logic.h"

#include <QDebug>

SourceListDialogLogic::SourceListDialogLogic(SpaceCollectionsEntity group, SpaceDialogTabsLogic* page,
                                             QObject* parent)
    : SpaceGroupListLogic(std::move(group), parent)
    , pageLogic(page) {
    setRefreshLabel(QStringLiteral("picker list refresh"));
    // the service answers an empty group without a list: the grid shows "no data", not a failure
    setMissingFirstPageIsEmpty(true);
}

// Covers a controller that is destroyed without onClose.
SourceListDialogLogic::~SourceListDialogLogic() {
    m_cancel.cancel();
}

// Falls back to pictures once the page's controller is gone.
SpaceEnum SourceListDialogLogic::spaceEnum() const {
    return pageLogic ? pageLogic->spaceEnum() : SpaceEnum::space_asset_image;
}

void SourceListDialogLogic::onClose() {
    m_cancel.cancel(); // a download still running delivers nothing
    PagingController::onClose();
}

QCoro::Task<std::optional<PagingData<AssetsEntity>>> SourceListDialogLogic::loadData(PagingParams params) {
    QPointer<SourceListDialogLogic> self(this);
    // Built before the first suspension, while the members can still be read; a group without an
    // id asks with 0.
    const Json query =
        SpaceAssetListLogic::assetsQuery(params.offset, spaceEnum(), collection.id.value_or(0));
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> asking =
        api::call(&ApiSpaceProvider::getSpaceAssetsList, query);
    std::optional<PagingData<AssetsEntity>> page = co_await std::move(asking);
    if (!self)
        co_return std::nullopt;
    co_return page;
}

void SourceListDialogLogic::editItem(const AssetsEntity& asset, int index,
                                     const std::function<void(AssetsEntity&)>& fn) {
    editListItem(m_state.list, asset, index, fn); // nothing when a reload dropped it
}

void SourceListDialogLogic::download(const AssetsEntity& asset, int index,
                                     std::function<void(const AssetsEntity&)> done) {
    // The flag goes up with the first progress report below 1, not with the tap itself.
    if (m_state.downloading)
        return;
    startDetached(runDownload(asset, index, std::move(done)), QStringLiteral("picker download"));
}

// The asset is taken by value: the caller's reference points into the list, which may be reloaded
// while the download waits.
QCoro::Task<void> SourceListDialogLogic::runDownload(AssetsEntity asset, int index,
                                                     std::function<void(const AssetsEntity&)> done) {
    QPointer<SourceListDialogLogic> self(this);
    // Held here so that the loader and the toast stay usable even if the page's controller goes
    // away meanwhile.
    std::shared_ptr<const SelectSourceActions> deps =
        pageLogic ? pageLogic->deps() : SelectSourceActions::withDefaults({});
    const CancellationToken token = m_cancel;
    // Any value strictly between 0 and 1 shows the ring, so the cell answers the tap before the
    // first bytes arrive.
    editItem(asset, index, [](AssetsEntity& a) { a.downloadProgress = kTapProgress; });
    rebuildList();

    const QString fileUrl = asset.fileUrl.value_or(QString());
    FileOutcome outcome;
    if (fileUrl.isEmpty()) {
        outcome.error = kDownloadFailed; // nothing to fetch
    } else {
        FileUtils::Progress progress = [self, asset, index](qint64 received, qint64 total) {
            // Without a known total there is no fraction to compute; 512 of 2048 bytes gives 0.25.
            if (!self || total <= 0)
                return;
            const double fraction = double(received) / double(total);
            self->editItem(asset, index, [fraction](AssetsEntity& a) { a.downloadProgress = fraction; });
            if (fraction < 1) {
                self->m_state.downloading = true;
                self->rebuildList();
            }
        };
        QCoro::Task<FileOutcome> loading = deps->loadFile(StringUtil::oss(fileUrl), token, progress);
        outcome = co_await std::move(loading);
    }
    if (!self || token.isCancelled())
        co_return;
    // every completed download frees the list, also for an asset that had a copy before
    m_state.downloading = false;
    // A success without a path counts as a failure, as the callback promises a local copy.
    if (!outcome.ok() || outcome.path.isEmpty()) {
        qWarning().noquote() << "picker download failed:" << fileUrl << outcome.error;
        editItem(asset, index, [](AssetsEntity& a) { a.downloadProgress = 0; });
        rebuildList();
        deps->toast(kDownloadFailed);
        co_return;
    }
    // Starts as the tapped copy, so the pick is still delivered when a reload has dropped the item
    // from the list.
    AssetsEntity picked = asset;
    editItem(asset, index, [&outcome, &picked](AssetsEntity& a) {
        a.downloadProgress = 1;
        if (a.imgLocalFile.value_or(QString()).isEmpty())
            a.imgLocalFile = outcome.path;
        picked = a;
    });
    // Needed when the edit above found no item; a path already there is kept.
    if (picked.imgLocalFile.value_or(QString()).isEmpty())
        picked.imgLocalFile = outcome.path;
    picked.downloadProgress = 1;
    if (done)
        done(picked);
    // done is the caller's code and may close the picker, so the controller is tested again.
    if (self)
        rebuildList();
}

SpaceGroupTabsLogic* SourceListDialogLogic::groupTabs() const {
    return pageLogic;
}
