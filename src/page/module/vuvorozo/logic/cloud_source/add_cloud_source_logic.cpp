/*
 * Runs the online material library: a panel with tag tabs, a paged list of collections, and a
 * paged list of materials for each tag. The panel appends the service's tags to its built-in first
 * tab, and opening a collection hides that tab and rebuilds the others. A material is downloaded
 * by its list, which tracks progress on the item and hands the finished file to a callback as an
 * asset; the panel's addImage() can pass such an asset to the editor. The services come from one
 * shared set of actions, and replies that arrive after their owner has gone are dropped.
 */
#include "page/module/vuvorozo/logic/cloud_source/add_cloud_source_logic.h"

#include "common/api/api_asset_provider.h"
#include "common/api/api_service.h"
#include "common/base/list_item.h"
#include "common/http/ui_hooks.h"
#include "common/utils/string_util.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

#include <QDebug>
#include <QTimer>
#include <array>

// Fills in only the actions left empty, so a caller can replace one and keep the usual behaviour
// for the others. Code that gets the result may call each of them without a null check.
std::shared_ptr<const CloudSourceActions> CloudSourceActions::withDefaults(CloudSourceActions d) {
    if (!d.cachedFile)
        d.cachedFile = [](const QString& url) { return FileUtils::isExistsImageAtFilePath(url); };
    if (!d.loadFile)
        d.loadFile = [](QString url, CancellationToken token, FileUtils::Progress progress) {
            return FileUtils::processImageToolLoadImageAtFilePath(std::move(url), std::move(token),
                                                                  std::move(progress));
        };
    if (!d.toast)
        d.toast = [](QString text) { UiHooks::toast(text); };
    if (!d.afterNextFrame)
        d.afterNextFrame = [](QObject* context, std::function<void()> fn) {
            // The context object ties the timer to its owner: Qt drops the call if the owner is
            // destroyed first.
            QTimer::singleShot(0, context, std::move(fn));
        };
    return std::make_shared<const CloudSourceActions>(std::move(d));
}

// ---- panel

AddCloudSourceLogic::AddCloudSourceLogic(VuvoRozoDesktopLogicMixin* editorLogic,
                                         std::shared_ptr<const CloudSourceActions> deps, QObject* parent)
    : Logic(parent)
    , editor(editorLogic)
    , m_deps(deps ? std::move(deps) : CloudSourceActions::withDefaults({})) {
    // The collections tab has to stay first in tagList, because shownTags() hides it by skipping
    // index 0.
    TagEntity collections;
    collections.id = 0;
    collections.name = AddCloudSourceState::kCollections;
    state.tagList << collections;
}

std::pair<QColor, QColor> AddCloudSourceLogic::chipGradient(int i) {
    static const std::array<std::pair<QRgb, QRgb>, kGradientCount> kChips{{
        {0xFF7A8CFF, 0xFF5A6BF0},
        {0xFFFF9A7B, 0xFFFF6F61},
        {0xFF5FD3B3, 0xFF2FB39A},
        {0xFFFFC760, 0xFFFFA53D},
        {0xFFB38BFF, 0xFF8F65F5},
        {0xFF6EC6FF, 0xFF3C9DF0},
        {0xFFFF8FC0, 0xFFF0669F},
        {0xFF8FD86E, 0xFF62BC48},
        {0xFFFFB07A, 0xFFF28A52},
        {0xFF7ADCE8, 0xFF44B8CC},
        {0xFFC59B7A, 0xFFA47754},
        {0xFF9AA5B8, 0xFF717D94},
    }};
    // The double remainder keeps negative indexes in range. With a count of 12, index 14 gives 2,
    // and -1 gives -1, then 11, then 11.
    const auto& c = kChips[size_t(((i % kGradientCount) + kGradientCount) % kGradientCount)];
    return {QColor::fromRgba(c.first), QColor::fromRgba(c.second)};
}

// Tags are appended, so a second call that succeeds would list them twice.
QCoro::Task<void> AddCloudSourceLogic::getClass() {
    QPointer<AddCloudSourceLogic> self(this);
    QCoro::Task<std::vector<TagEntity>> asking = api::call(&ApiAssetProvider::getMaterialTags);
    std::vector<TagEntity> tags = co_await std::move(asking);
    if (!self || tags.empty())
        co_return; // no tags: the panel stays empty
    for (TagEntity& t : tags)
        state.tagList << std::move(t);
    // Until this is set clickChip() ignores presses, so tabs respond only once the tags are in.
    state.tabController = 0;
    update();
}

// Inside a collection the built-in tab is left out, so index 0 there means tagList[1]. Tab indexes
// refer to this list and not to tagList.
QList<TagEntity> AddCloudSourceLogic::shownTags() const {
    if (!state.collectionId)
        return state.tagList;
    return state.tagList.mid(1);
}

QString AddCloudSourceLogic::heading() const {
    const QList<TagEntity> shown = shownTags();
    // The index is checked because the shown list changes length when a collection is opened or
    // left.
    const int i = state.selectedIndex.value();
    return i >= 0 && i < shown.size() ? shown.at(i).name.value_or(QString()) : QString();
}

void AddCloudSourceLogic::clickChip(int index) {
    if (!state.tabController || index < 0 || index >= shownTags().size())
        return;
    state.tabController = index;
    state.selectedIndex = index;
    update();
}

// Expects the collection id to be set or cleared already, since the update here redraws from
// shownTags().
void AddCloudSourceLogic::rebuildTabs(int count) {
    // the tab view goes for one frame, so every grid is made afresh for the new tabs
    state.tabController.reset();
    state.selectedIndex = 0;
    update();
    // Each rebuild takes a new number, and a callback with an old one does nothing. If back()
    // follows openCollection() before the callback has run, the first holds 1, sees 2 and stops,
    // so only the second brings the tabs back.
    const quint64 generation = ++m_tabsGeneration;
    QPointer<AddCloudSourceLogic> self(this);
    m_deps->afterNextFrame(this, [self, generation, count] {
        if (!self || generation != self->m_tabsGeneration || count <= 0)
            return;
        self->state.tabController = 0;
        self->update();
    });
}

void AddCloudSourceLogic::openCollection(const SourceCollectionsEntity& collection) {
    // With only the built-in tab there would be nothing left to show inside a collection.
    if (state.tagList.size() <= 1)
        return;
    // A missing id becomes 0, yet the value is set, so the panel still counts as being inside a
    // collection.
    state.collectionId = collection.id.value_or(0);
    const QString title = collection.title.value_or(QString());
    state.title = title.isEmpty() ? AddCloudSourceState::kLibraryTitle : title;
    // One fewer than the full list, because the built-in tab is hidden: five tags leave four tabs.
    rebuildTabs(int(state.tagList.size()) - 1);
}

// Undoes openCollection(): the id is cleared first, so the rebuilt tabs include the built-in one
// again.
void AddCloudSourceLogic::back() {
    if (!state.collectionId)
        return;
    state.collectionId.reset();
    state.title = AddCloudSourceState::kLibraryTitle;
    rebuildTabs(int(state.tagList.size()));
}

// False without an editor, and also when the editor rejects the asset for lacking a usable size.
bool AddCloudSourceLogic::addImage(const AssetsEntity& asset) {
    return editor && editor->addLibraryImage(asset);
}

// ---- collections

GroupListLogic::GroupListLogic(std::shared_ptr<const CloudSourceActions> deps, QObject* parent)
    : PagingController(parent)
    , m_deps(deps ? std::move(deps) : CloudSourceActions::withDefaults({})) {}

QCoro::Task<std::optional<PagingData<SourceCollectionsEntity>>>
GroupListLogic::loadData(PagingParams params) {
    // Replaces whatever limit the paging code asked for; params is a copy, so the caller's value
    // is unaffected.
    params.limit = 30;
    QCoro::Task<std::optional<PagingData<SourceCollectionsEntity>>> asking =
        api::call(&ApiAssetProvider::getMaterialCollectionsList, params.toJson());
    co_return co_await std::move(asking);
}

// ---- materials of one tag

SourceListViewLogic::SourceListViewLogic(QString materialType, std::optional<qint64> collection,
                                         std::shared_ptr<const CloudSourceActions> deps, QObject* parent)
    : PagingController(parent)
    , type(std::move(materialType))
    , collectionId(collection)
    , m_deps(deps ? std::move(deps) : CloudSourceActions::withDefaults({})) {
    setMissingFirstPageIsEmpty(true);
}

SourceListViewLogic::~SourceListViewLogic() {
    // Repeated here in case the object is destroyed without onClose() having run.
    m_cancel.cancel();
}

void SourceListViewLogic::onClose() {
    m_cancel.cancel();
    PagingController::onClose();
}

// Joins type and collection id so that lists of one type in different collections get different
// tags: "a" in collection 12 gives "a12", and outside a collection "a0".
QString SourceListViewLogic::registryTag(const QString& type, std::optional<qint64> collectionId) {
    return type + QString::number(collectionId.value_or(0));
}

QCoro::Task<std::optional<PagingData<SourceEntity>>> SourceListViewLogic::loadData(PagingParams params) {
    QPointer<SourceListViewLogic> self(this);
    // A local copy of the pointer keeps the actions alive across the wait.
    const std::shared_ptr<const CloudSourceActions> deps = m_deps;
    params.limit = kPageSize;
    Json query = params.toJson();
    query["type"] = type;
    // Outside a collection the key is left out altogether, not sent as 0.
    if (collectionId)
        query["collectionId"] = *collectionId;
    QCoro::Task<std::optional<PagingData<SourceEntity>>> asking =
        api::call(&ApiAssetProvider::getMaterialsList, std::move(query));
    std::optional<PagingData<SourceEntity>> page = co_await std::move(asking);
    if (!self)
        co_return std::nullopt;
    // Only a good page is marked; a failed one is returned as it came. The downloaded mark comes
    // from a lookup in the local cache for each item, not from the service.
    if (page && page->ok() && page->list)
        for (SourceEntity& m : *page->list)
            m.isDownloaded = deps->cachedFile(StringUtil::oss(m.fileUrl.value_or(QString()))).has_value();
    co_return page;
}

// Changes the list entry only; callers follow with rebuild() when the change should show.
void SourceListViewLogic::edit(const SourceEntity& material, int index,
                               const std::function<void(SourceEntity&)>& fn) {
    editListItem(m_state.list, material, index, fn);
}

void SourceListViewLogic::download(const SourceEntity& material, int index,
                                   std::function<void(const AssetsEntity&)> onAsset) {
    if (m_state.busy)
        return;
    startDetached(runDownload(material, index, std::move(onAsset)), QStringLiteral("material download"));
}

// The material and the callback are taken by value because the caller's references may be gone by
// the time the download ends.
QCoro::Task<void> SourceListViewLogic::runDownload(SourceEntity material, int index,
                                                   std::function<void(const AssetsEntity&)> onAsset) {
    QPointer<SourceListViewLogic> self(this);
    const std::shared_ptr<const CloudSourceActions> deps = m_deps;
    const CancellationToken token = m_cancel;
    const QString fileUrl = material.fileUrl.value_or(QString());
    // The same converted address is used for the download and for the cache lookup, here and in
    // loadData(). If they differed, a finished file would not be recognised as downloaded.
    const QString url = StringUtil::oss(fileUrl);
    FileOutcome outcome;
    if (fileUrl.isEmpty()) {
        outcome.error = kDownloadFailed;
    } else {
        FileUtils::Progress progress = [self, material, index](qint64 received, qint64 total) {
            // A total of zero or less means the size is unknown, and dividing by it would give no
            // usable fraction. With a known total, 300 of 1200 bytes gives 0.25.
            if (!self || total <= 0)
                return;
            const double fraction = double(received) / double(total);
            self->edit(material, index, [fraction](SourceEntity& m) { m.downloadProgress = fraction; });
            // The last report, at 1, does not raise the busy flag again; clearing it is left to
            // the code after the download.
            if (fraction < 1) {
                self->m_state.busy = true;
                self->rebuild();
            }
        };
        QCoro::Task<FileOutcome> loading = deps->loadFile(url, token, progress);
        outcome = co_await std::move(loading);
    }
    // A closed list ends quietly: no toast, no change to the items and no asset.
    if (!self || token.isCancelled())
        co_return;
    m_state.busy = false;
    if (!outcome.ok() || outcome.path.isEmpty()) {
        qWarning().noquote() << "material download failed:" << fileUrl << outcome.error;
        // Back to 0, so the item no longer shows a partly finished download.
        edit(material, index, [](SourceEntity& m) { m.downloadProgress = 0; });
        rebuild();
        deps->toast(kDownloadFailed);
        co_return;
    }
    // the material is marked by its id: a reload during the download may have moved it
    const bool cached = deps->cachedFile(url).has_value();
    // The mark takes the cache's answer, as in loadData(), so an item looks the same now and after
    // a reload.
    edit(material, index, [cached](SourceEntity& m) {
        m.downloadProgress = 0;
        m.isDownloaded = cached;
    });
    rebuild();
    AssetsEntity asset;
    // A missing size becomes 0, and newPictureBox() turns such an asset down.
    asset.width = material.width.value_or(0);
    asset.height = material.height.value_or(0);
    asset.imgLocalFile = outcome.path;
    // Keeps the material's own address, not the converted one used for the download.
    asset.fileUrl = fileUrl;
    if (onAsset)
        onAsset(asset);
}
