/*
 * Loads the mask tags, then the masks of the chosen tag, and puts a tapped mask on one element or
 * takes it off. A tap leads to deleteMask, to the box's upload of a custom picture, or to
 * applyLibraryMask, which downloads an SVG and hands its paths to the box. The element is looked
 * up by id each time, since it can change or vanish while a request runs. Finished changes end in
 * saveData, which records the undo step.
 */
#include "widget/dialog/vuvorozo/select_mask_dialog_logic.h"

#include "common/api/api_asset_provider.h"
#include "common/api/api_service.h"
#include "common/http/ui_hooks.h"
#include "common/utils/download_util.h"
#include "common/utils/string_util.h"
#include "widget/dynamic_box/commands/card_commands.h"

#include <QFile>
#include <QStringDecoder>
#include <QTimer>
#include <cmath>

// Works on a copy and fills only the empty actions, so a caller can replace one of them and keep
// the defaults for the rest.
SelectMaskActions SelectMaskActions::withDefaults() const {
    SelectMaskActions d = *this;
    if (!d.loadImageFile)
        d.loadImageFile = [](QString url) { return DownloadUtil::loadImageFileAtURL(std::move(url)); };
    if (!d.later)
        d.later = [](int ms, QObject* context, std::function<void()> fn) {
            QTimer::singleShot(ms, context, std::move(fn));
        };
    if (!d.showLoading)
        d.showLoading = [] { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.toast)
        d.toast = [](const QString& t) { UiHooks::toast(t); };
    return d;
}

SelectMaskDialogLogic::SelectMaskDialogLogic(DynamicBoxLogic* box, Widgets widgetInfo, SelectMaskActions deps,
                                             QObject* parent)
    : PagingController(parent)
    , m_box(box)
    , m_widgetInfo(std::move(widgetInfo))
    , m_deps(deps.withDefaults()) {}

// The pointer leads into the box's current widget list, so it must not be kept across a co_await;
// applyLibraryMask asks for it again after the download.
const Widgets* SelectMaskDialogLogic::element() const {
    if (!m_box)
        return nullptr;
    const int i = m_box->dynamicBoxState().indexOfId(m_widgetInfo.id);
    return i < 0 ? nullptr : &*m_box->dynamicBoxState().widgetList()[std::size_t(i)];
}

// A 1920 by 1080 picture gives about 1.78. A missing or zero side gives 0, which callers take as a
// sign to leave the box size alone.
double SelectMaskDialogLogic::contentRatio(const Widgets& e) {
    double w = 0, h = 0;
    if (e.type == WidgetType::video && e.videoWidget) {
        w = e.videoWidget->width;
        h = e.videoWidget->height;
    } else if (e.imageWidget) {
        w = e.imageWidget->width.value_or(0);
        h = e.imageWidget->height.value_or(0);
    }
    return w > 0 && h > 0 && std::isfinite(w / h) ? w / h : 0;
}

void SelectMaskDialogLogic::onInit() {
    PagingController::onInit();
    startDetached(getClass(), QStringLiteral("mask tags"));
}

QCoro::Task<void> SelectMaskDialogLogic::getClass() {
    QPointer<SelectMaskDialogLogic> self(this);
    QCoro::Task<std::vector<TagEntity>> asking = api::call(&ApiAssetProvider::getMaskTags);
    std::vector<TagEntity> tags = co_await std::move(asking);
    // Without tags nothing is set up: no tabs, not even the custom one, and no first page is
    // requested from here.
    if (!self || tags.empty())
        co_return;
    // The first real tag is the one selected at the start; the custom tag is appended after it.
    m_state.tagId = tags.front().id.value_or(0);
    TagEntity custom;
    custom.id = kCustomTagId;
    custom.name = kCustomTag;
    tags.push_back(custom);
    m_state.tagList = std::move(tags);
    m_state.tabController = int(m_state.tagList.size());
    update();
    // The controller is passed as the timer's context, so the default timer drops the call once it
    // is destroyed; the self check covers a replaced timer that ignores the context.
    m_deps.later(kReloadDelayMs, this, [self] {
        if (self)
            startDetached(self->refreshData(), QStringLiteral("mask page"));
    });
}

QCoro::Task<std::optional<PagingData<AssetsEntity>>> SelectMaskDialogLogic::loadData(PagingParams params) {
    params.limit = kPageSize;
    Json query = params.toJson();
    // The tag is copied before the wait, because clickTab can change m_state.tagId while the
    // request runs. The query and the custom cell below then belong to the same tag.
    const qint64 tagId = m_state.tagId;
    query["tagId"] = tagId;
    QPointer<SelectMaskDialogLogic> self(this);
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> asking =
        api::call(&ApiAssetProvider::getAssetMaskList, query);
    std::optional<PagingData<AssetsEntity>> page = co_await std::move(asking);
    // Offsets start at 1, and only that first page gets the made-up cells; later pages pass
    // through as they came.
    if (!self || params.offset != 1)
        co_return page;
    // A failed first page is replaced by an empty one, so the grid still offers the clear cell.
    if (!page || !page->ok())
        page = PagingData<AssetsEntity>{};
    std::vector<AssetsEntity> list = page->list.value_or(std::vector<AssetsEntity>{});
    AssetsEntity clear;
    clear.fileName = kClearMask;
    list.insert(list.begin(), clear);
    // Counts the added cells: a total of 120 becomes 121 on a library tag and 122 on the custom
    // one.
    qint64 madeUp = 1;
    if (tagId == kCustomTagId) {
        AssetsEntity custom;
        custom.fileName = kCustomMask;
        custom.id = kCustomTagId;
        list.push_back(custom);
        ++madeUp;
    }
    page->list = std::move(list);
    // the made-up cells are in the list, so they count in the total too: the last mask still loads
    page->total = page->total.value_or(0) + madeUp;
    co_return page;
}

void SelectMaskDialogLogic::clickTab(int index) {
    if (index < 0 || index >= int(m_state.tagList.size()))
        return;
    // The tag must be set before refreshData, since loadData reads it for its query.
    m_state.tagId = m_state.tagList[std::size_t(index)].id.value_or(0);
    update();
    startDetached(refreshData(), QStringLiteral("mask page"));
}

bool SelectMaskDialogLogic::isMarked(int index) const {
    const Widgets* e = element();
    const QList<AssetsEntity>& list = m_state.list.value();
    if (!e || index <= 0 || index >= list.size())
        return false;
    // The clipPathId test comes first because two empty optionals compare equal: without it, a
    // mask with no id would look marked on an element that has no library mask.
    return e->clipPathId && list[index].id == e->clipPathId;
}

QCoro::Task<void> SelectMaskDialogLogic::clickCell(int index) {
    const Widgets* e = element();
    // A copy of the list, so a page that arrives later cannot change what index refers to.
    const QList<AssetsEntity> list = m_state.list.value();
    if (!e || !m_box || index < 0 || index >= list.size())
        co_return;
    const bool hasMask = e->clipPath && !e->clipPath->empty();
    if (index == 0) {
        // Clearing an element that has no mask does nothing, so no empty undo step is recorded.
        if (hasMask)
            deleteMask();
        co_return;
    }
    const AssetsEntity asset = list[index];
    if (e->clipPathId && asset.id == e->clipPathId)
        co_return; // already applied
    if (m_state.tagId == kCustomTagId) {
        // Every cell after the first is the custom cell. The library id goes only once the new
        // paths are applied, so a cancelled pick leaves the mask as it was.
        QPointer<SelectMaskDialogLogic> self(this);
        const qint64 id = m_widgetInfo.id;
        // Runs after the upload, when the chooser may already be gone, hence the self and box
        // checks.
        std::function<void()> done = [self, id] {
            if (!self || !self->m_box)
                return;
            self->m_box->editElement(
                id, [](Widgets& w) { w.clipPathId.reset(); }, DynamicBoxLogic::Edit::quiet);
            self->saveData();
        };
        QCoro::Task<void> uploading = m_box->uploadMaskImage(std::move(done), isVideo());
        co_await std::move(uploading);
        co_return;
    }
    QCoro::Task<void> applying = applyLibraryMask(asset);
    co_await std::move(applying);
}

QCoro::Task<void> SelectMaskDialogLogic::applyLibraryMask(AssetsEntity asset) {
    QPointer<SelectMaskDialogLogic> self(this);
    m_deps.showLoading();
    QCoro::Task<QStringList> fetching = downLoadImage(asset);
    const QStringList paths = co_await std::move(fetching);
    if (!self)
        co_return;
    m_deps.dismissLoading();
    // The element is fetched again because it can have been deleted during the download.
    const Widgets* e = element();
    if (!e || !m_box)
        co_return;
    // Without usable paths the element keeps the mask it has.
    const std::optional<QPainterPath> shape = DynamicBoxLogic::getClipPath(paths);
    // Written as "not greater than 0" so that a NaN size is refused too, as is a path that is only
    // a flat line.
    if (paths.isEmpty() || !shape || !(shape->boundingRect().width() > 0) ||
        !(shape->boundingRect().height() > 0)) {
        m_deps.toast(kLoadFailed);
        co_return;
    }
    const qint64 id = m_widgetInfo.id;
    if (e->clipPath && !e->clipPath->empty()) {
        // the old mask goes first, and with it its proportion
        const double r = contentRatio(*e);
        m_box->editElement(
            id,
            [r](Widgets& w) {
                w.clipPath.reset();
                // The box grows to the content's proportion and does not shrink. With r = 1.5, a
                // 300 by 100 box has ratio 3 and becomes 300 by 200, while a 100 by 300 box
                // becomes 450 by 300.
                if (r > 0) {
                    if (w.width / w.height > r)
                        w.height = w.width / r;
                    else
                        w.width = w.height * r;
                }
            },
            DynamicBoxLogic::Edit::quiet);
    }
    // The custom cell's id of -1 is not a library mask, so it is stored as no id.
    const std::optional<qint64> maskId = asset.id && *asset.id != kCustomTagId ? asset.id : std::nullopt;
    // The id is written only when the box calls back. The undo step is saved after that, so it
    // holds the paths and the id together.
    std::function<void()> done = [self, id, maskId] {
        if (!self || !self->m_box)
            return;
        self->m_box->editElement(
            id, [maskId](Widgets& w) { w.clipPathId = maskId; }, DynamicBoxLogic::Edit::quiet);
        self->saveData();
    };
    if (isVideo())
        m_box->updateVideoInfo(std::move(done), paths);
    else
        m_box->updateImageInfo(std::move(done), paths);
}

// Each failure, from a missing address to an unreadable file, gives an empty list, which
// applyLibraryMask answers with the load-failed toast.
QCoro::Task<QStringList> SelectMaskDialogLogic::downLoadImage(AssetsEntity asset) {
    const QString url = StringUtil::oss(asset.fileUrl.value_or(QString()));
    if (!asset.fileUrl || asset.fileUrl->isEmpty())
        co_return QStringList{};
    QCoro::Task<std::optional<QString>> loading = m_deps.loadImageFile(url);
    const std::optional<QString> file = co_await std::move(loading);
    if (!file)
        co_return QStringList{};
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly))
        co_return QStringList{};
    // In stateless mode a character cut off at the end of the data counts as an error and is not
    // held back for a next call, so such a file is refused.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(f.readAll());
    if (utf8.hasError())
        co_return QStringList{};
    co_return ApiAssetProvider::svgPathData(text);
}

// Removes the mask and its library id, then grows the box to the content's proportion by the same
// rule as applyLibraryMask.
void SelectMaskDialogLogic::deleteMask() {
    const Widgets* e = element();
    if (!e || !m_box)
        return;
    const double r = contentRatio(*e);
    const qint64 id = m_widgetInfo.id;
    m_box->editElement(id, [r](Widgets& w) {
        w.clipPath.reset();
        w.clipPathId.reset();
        // without a proportion (a picture of size 0) the box stays as it is
        if (r > 0 && w.height > 0) {
            if (w.width / w.height > r)
                w.height = w.width / r;
            else
                w.width = w.height * r;
        }
        w.cornerPoint.reset();
        // Derived after the resize above, because the corner points are computed from the element
        // as it now stands.
        w.cornerPoint = DynamicBoxLogic::cornerPointsOf(w);
        if (w.type == WidgetType::video && w.videoWidget) {
            w.videoWidget->cacheMinCrop = {0.0, 0.0};
            w.videoWidget->cacheMaxCrop = {1.0, 1.0};
        }
    });
    // A video's live controller holds its own crop, so it is reset along with the stored one. Both
    // corners are set before applyCacheCrop puts them into effect.
    if (isVideo())
        if (const std::shared_ptr<VideoEditorController> c = m_box->getVideoEditorController(id)) {
            c->cacheMinCrop({0, 0});
            c->cacheMaxCrop({1, 1});
            c->applyCacheCrop();
            if (r > 0)
                c->setPreferredCropAspectRatio(r);
        }
    saveData();
}

// Must come after the edits, so that the saved step contains them. The element gets a new refresh
// id before the step is saved.
void SelectMaskDialogLogic::saveData() {
    if (!m_box)
        return;
    m_box->dynamicBoxState().refreshWidgetRefreshId(m_widgetInfo.id);
    m_box->saveStepNode();
    update();
}
