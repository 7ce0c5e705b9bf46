#pragma once
// The picker's paged list of one group of space pictures or videos, 30 a page, and the download
// of a tapped asset into the image cache with its progress on the cell. One download with
// progress runs at a time per list; closing the picker cancels what is still running.
#include "common/base/task_guard.h"
#include "model/asset/assets_entity.h"
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_group/space_group_list_logic.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"

#include <QPointer>
#include <functional>

class SpaceDialogTabsLogic;

struct SourceListDialogState : PagingState<AssetsEntity> {
    // A download of this list is reporting progress.
    bool downloading = false;
};
using ImageListDialogState = SourceListDialogState;
using VideoListDialogState = SourceListDialogState;

class SourceListDialogLogic : public SpaceGroupListLogic<AssetsEntity, SourceListDialogState> {
    Q_OBJECT
public:
    static constexpr double kTapProgress = 0.03;
    static inline const QString kDownloadFailed = QStringLiteral("下载失败");

    SourceListDialogLogic(SpaceCollectionsEntity collection, SpaceDialogTabsLogic* page,
                          QObject* parent = nullptr);
    ~SourceListDialogLogic() override;

    QPointer<SpaceDialogTabsLogic> pageLogic;

    SpaceEnum spaceEnum() const;
    bool isDownloading() const { return m_state.downloading; }

    // The tapped asset at index: its cached copy (downloaded when missing), then done with the
    // asset carrying the copy in imgLocalFile. Ignored while another download of this list reports
    // progress; a failed download shows "下载失败" and delivers nothing.
    void download(const AssetsEntity& asset, int index, std::function<void(const AssetsEntity&)> done);
    void downLoadImage(const AssetsEntity& asset, int index, std::function<void(const AssetsEntity&)> done) {
        download(asset, index, std::move(done));
    }
    void downLoadVideo(const AssetsEntity& asset, int index, std::function<void(const AssetsEntity&)> done) {
        download(asset, index, std::move(done));
    }
    void onClose() override;

protected:
    // The picker has no edit mode: a tap is the cell's own download.
    SpaceSelectionState* selection() const override { return nullptr; }
    SpaceGroupTabsLogic* groupTabs() const override;
    void openItem(const AssetsEntity&) override {}
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> loadData(PagingParams params) override;

private:
    QCoro::Task<void> runDownload(AssetsEntity asset, int index,
                                  std::function<void(const AssetsEntity&)> done);
    void editItem(const AssetsEntity& asset, int index, const std::function<void(AssetsEntity&)>& fn);

    CancellationToken m_cancel;
};

class ImageListDialogLogic : public SourceListDialogLogic {
    Q_OBJECT
public:
    using SourceListDialogLogic::SourceListDialogLogic;
};

class VideoListDialogLogic : public SourceListDialogLogic {
    Q_OBJECT
public:
    using SourceListDialogLogic::SourceListDialogLogic;
};
