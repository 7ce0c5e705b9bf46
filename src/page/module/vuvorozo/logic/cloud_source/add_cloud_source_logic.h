#pragma once
// The material library panel of the drawer: the service's material tags (behind a first tab
// "合集" of the collections), one material grid per tag, entering and leaving a collection, and a
// clicked material downloaded into the image cache and put on the card.
#include "common/base/paging_controller.h"
#include "common/base/rx.h"
#include "common/base/task_guard.h"
#include "common/utils/file_utils.h"
#include "model/asset/assets_entity.h"
#include "model/asset/source_collections_entity.h"
#include "model/asset/source_entity.h"
#include "model/asset/tag_entity.h"

#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

class VuvoRozoDesktopLogicMixin;

// The material library's files and the panel's toasts and frames; its tags, collections and
// materials come from the asset provider (api::call).
struct CloudSourceActions {
    // The cached copy of url, or none.
    std::function<std::optional<QString>(const QString& url)> cachedFile;
    std::function<QCoro::Task<FileOutcome>(QString url, CancellationToken token,
                                           FileUtils::Progress progress)>
        loadFile;
    std::function<void(QString text)> toast;
    // Runs fn after the panel's next frame while context lives.
    std::function<void(QObject* context, std::function<void()> fn)> afterNextFrame;

    static std::shared_ptr<const CloudSourceActions> withDefaults(CloudSourceActions deps);
};

struct AddCloudSourceState {
    static inline const QString kLibraryTitle = QStringLiteral("素材库");
    static inline const QString kCollections = QStringLiteral("合集");

    QList<TagEntity> tagList;           // "合集" first, then the service's tags
    std::optional<qint64> collectionId; // the open collection
    QString title = kLibraryTitle;      // the header's title
    Rx<int> selectedIndex;              // the tab shown, among the tabs shown
    std::optional<int> tabController;   // none until the tags arrive and while the tabs are rebuilt
};

class AddCloudSourceLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kGradientCount = 12;

    AddCloudSourceLogic(VuvoRozoDesktopLogicMixin* editor, std::shared_ptr<const CloudSourceActions> deps,
                        QObject* parent = nullptr);

    AddCloudSourceState state;
    QPointer<VuvoRozoDesktopLogicMixin> editor;
    const std::shared_ptr<const CloudSourceActions>& deps() const { return m_deps; }

    // The chip of position i: two colours, cycling through twelve.
    static std::pair<QColor, QColor> chipGradient(int i);

    // Loads the tags once; with none the panel stays empty.
    QCoro::Task<void> getClass();
    // The tags that have a chip and a tab now ("合集" only outside a collection).
    QList<TagEntity> shownTags() const;
    QString heading() const;
    void clickChip(int index);
    void openCollection(const SourceCollectionsEntity& collection);
    void back();
    // A downloaded material on the card.
    bool addImage(const AssetsEntity& asset);

private:
    void rebuildTabs(int count);

    std::shared_ptr<const CloudSourceActions> m_deps;
    quint64 m_tabsGeneration = 0;
};

// The collections, 30 a page.
class GroupListLogic : public PagingController<SourceCollectionsEntity> {
    Q_OBJECT
public:
    explicit GroupListLogic(std::shared_ptr<const CloudSourceActions> deps, QObject* parent = nullptr);

protected:
    PagingState<SourceCollectionsEntity>& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<SourceCollectionsEntity>>> loadData(PagingParams params) override;

private:
    PagingState<SourceCollectionsEntity> m_state;
    std::shared_ptr<const CloudSourceActions> m_deps;
};
using GroupListState = PagingState<SourceCollectionsEntity>;

struct SourceListViewState : PagingState<SourceEntity> {
    bool busy = false; // a download of this grid is running
};

// The materials of one tag (inside a collection: of that collection), 50 a page.
class SourceListViewLogic : public PagingController<SourceEntity, SourceListViewState> {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 50;
    static inline const QString kDownloadFailed = QStringLiteral("下载失败");

    SourceListViewLogic(QString type, std::optional<qint64> collectionId,
                        std::shared_ptr<const CloudSourceActions> deps, QObject* parent = nullptr);
    ~SourceListViewLogic() override;

    // The registry tag of a grid: the material type followed by the collection id (0 for none).
    static QString registryTag(const QString& type, std::optional<qint64> collectionId);

    const QString type;
    const std::optional<qint64> collectionId;
    bool isBusy() const { return m_state.busy; }

    // The material's file into the image cache, then onAsset with it; ignored while busy. A failed
    // download shows "下载失败" and adds nothing.
    void download(const SourceEntity& material, int index, std::function<void(const AssetsEntity&)> onAsset);
    void onClose() override;

protected:
    SourceListViewState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<SourceEntity>>> loadData(PagingParams params) override;

private:
    QCoro::Task<void> runDownload(SourceEntity material, int index,
                                  std::function<void(const AssetsEntity&)> onAsset);
    void edit(const SourceEntity& material, int index, const std::function<void(SourceEntity&)>& fn);
    void rebuild() { update({m_state.refreshId}); }

    SourceListViewState m_state;
    std::shared_ptr<const CloudSourceActions> m_deps;
    CancellationToken m_cancel;
};
