/*
 * Fills in the services a card editor was not given, loads a card document into the live state and
 * sends changes to it through one edit path. An edit writes the element or card fields, brings the
 * selection box in line, refreshes the views that show them and may ask for an undo step. initData
 * builds the element list and the video controllers, onReady takes the first step and starts those
 * controllers after a frame, and onClose tears them down again. The coroutines here may resume
 * after the editor has closed or gone, so they check for that or hold on to nothing but the shared
 * picture cache.
 */
#include "widget/dynamic_box/dynamic_box_logic.h"

#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/base/work_pools.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/service/sp_service.h"
#include "common/utils/color_util.h"
#include "common/utils/file_utils.h"
#include "res/theme_config.h"
#include "widget/dynamic_box/draft_writer.h"
#include "widget/dynamic_box/dynamic_box_media.h"
#include "widget/dynamic_box/render/widget_image_util.h"

#include <QCoroFuture>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Runs once, from the constructor. Afterwards the members it fills are called without a check;
// writeDraft and draftWriter are the exception and may both stay empty, so code that uses them has
// to test first.
DynamicBoxActions withDefaults(DynamicBoxActions d) {
    if (!d.stepTimer)
        d.stepTimer = std::make_shared<QtStepTimer>();
    if (!d.crashReporter)
        d.crashReporter = std::make_shared<FileCrashReporter>();
    if (!d.videoControllerFactory)
        d.videoControllerFactory = DynamicBoxActions::defaultVideoControllerFactory;
    // The line above may have copied an empty function, since defaultVideoControllerFactory holds
    // nothing until the app sets it. Hence the second test before the fake is chosen.
    if (!d.videoControllerFactory)
        d.videoControllerFactory = [](const QString& file) {
            return std::make_shared<FakeVideoEditorController>(file);
        };
    if (!d.videoDirectoryPath)
        d.videoDirectoryPath = &DynamicBoxMedia::videoDirectoryPath;
    if (!d.deleteCacheCompositeFile)
        d.deleteCacheCompositeFile = &DynamicBoxMedia::deleteCacheCompositeFile;
    if (!d.toast)
        d.toast = [](const QString& text) { UiHooks::toast(text); };
    // The bloc is looked up at each call, not once here, so a login or logout after the editor was
    // built is seen. Without a bloc or an id the answer is 0.
    if (!d.currentUserId)
        d.currentUserId = [] {
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc ? bloc->state().userInfo.value().id.value_or(0) : qint64(0);
        };
    // A caller that supplies either way of writing keeps it. With neither and no SpService
    // registered, no writer is made.
    if (!d.writeDraft && !d.draftWriter)
        if (SpService* sp = Get::find<SpService>())
            d.draftWriter = std::make_shared<DraftWriter>(sp->filePath());
    if (!d.readDraftText)
        d.readDraftText = [] {
            SpService* sp = Get::find<SpService>();
            return sp ? sp->getString(SpKeys::kCardEditDraft) : QString();
        };
    // A fixed area of 974 by 762 view units, used until a page supplies its own.
    if (!d.canvasAreaSize)
        d.canvasAreaSize = [] { return QSizeF(974, 812 - 50); };
    if (!d.canvasAreaOrigin)
        d.canvasAreaOrigin = [] { return QPointF(); };
    // A zero timer fires once control is back in the event loop. It is bound to context, so fn is
    // dropped when that object is destroyed first.
    if (!d.afterNextFrame)
        d.afterNextFrame = [](QObject* context, std::function<void()> fn) {
            QTimer::singleShot(0, context, std::move(fn));
        };
    return d;
}

} // namespace

DynamicBoxLogic::DynamicBoxLogic(std::shared_ptr<DynamicBoxState> state, DynamicBoxActions deps,
                                 QObject* parent)
    : Logic(parent)
    , m_state(state ? std::move(state) : std::make_shared<DynamicBoxState>())
    , m_deps(withDefaults(std::move(deps))) {}

DynamicBoxLogic::~DynamicBoxLogic() = default;

void DynamicBoxLogic::toast(const QString& text) const {
    m_deps.toast(text);
}

bool DynamicBoxLogic::editElement(qint64 id, const ElementEdit& fn, EditFlags flags) {
    const DynamicBoxState& s = *m_state;
    // Most edits are of the selected element: no search for it.
    const int selected = s.validSelectIndex();
    // The id is compared as well as the index, because the edit may be for another element than
    // the selected one. An id that is not in the list gives a negative index, which editElementAt
    // turns into false.
    const int i =
        selected >= 0 && s.widgetList()[std::size_t(selected)]->id == id ? selected : s.indexOfId(id);
    return editElementAt(i, fn, flags);
}

bool DynamicBoxLogic::editSelected(const ElementEdit& fn, EditFlags flags) {
    return editElementAt(m_state->validSelectIndex(), fn, flags);
}

// The edit path behind editElement and editSelected. fn may change the element but must not remove
// or reorder list entries: the same index is used again after it for the box and the refresh.
bool DynamicBoxLogic::editElementAt(int index, const ElementEdit& fn, EditFlags flags) {
    DynamicBoxState& s = *m_state;
    if (index < 0 || index >= int(s.widgetList().size()))
        return false;
    {
        // The guard lowers the depth even when fn throws; a depth left above 0 would hold back
        // every later undo step.
        ++m_editDepth;
        const auto done = qScopeGuard([this] { --m_editDepth; });
        fn(s.widgetList()[std::size_t(index)].edit());
    }
    // The box is updated before the views are told to refresh, so they don't draw the new element
    // inside its old frame.
    syncSelectBox(index);
    if (!(flags & Edit::quiet)) {
        // The flag is up just while the refresh is sent out. The guard takes it down again so that
        // a later refresh from elsewhere is not taken for a drag step.
        s.liveRefresh = bool(flags & Edit::live);
        const auto done = qScopeGuard([&s] { s.liveRefresh = false; });
        s.refreshWidgetRefreshId(s.widgetList()[std::size_t(index)]->id);
    }
    // Steps that fell due while fn held the element are taken now, with the edit complete.
    while (m_editDepth == 0 && m_heldSteps > 0) {
        // Only the outermost edit gets this far. If fn starts a second edit and a step falls due
        // inside it, the depth is still 1 when the inner edit ends, so the step waits until the
        // outer one brings it to 0.
        --m_heldSteps;
        stepDue();
    }
    if (flags & Edit::step)
        saveStepNode();
    return true;
}

// Edit::quiet holds back refreshData alone; the document key is announced either way. Edit::live
// has no effect here.
void DynamicBoxLogic::editDocument(const std::function<void(CardTemplateEntity&)>& fn, EditFlags flags) {
    DynamicBoxState& s = *m_state;
    const double w = s.templateInfo.width;
    const double h = s.templateInfo.height;
    fn(s.templateInfo);
    // The scale depends on the card's size alone among its fields, and is renewed before the
    // announcement so that listeners read the new one.
    if (s.templateInfo.width != w || s.templateInfo.height != h)
        updateDocumentScale();
    announce(Refresh::document);
    if (!(flags & Edit::quiet))
        refreshData();
    if (flags & Edit::step)
        saveStepNode();
}

void DynamicBoxLogic::syncSelectBox(int index) {
    DynamicBoxState& s = *m_state;
    // Edits of elements other than the selected one leave the box as it is.
    if (!s.selectBox || index != s.validSelectIndex())
        return;
    const Widgets& e = *s.widgetList()[std::size_t(index)];
    Widgets& b = *s.selectBox;
    // Has to be worked out before the copying below, after which box and element agree. It covers
    // geometry, rotation and the lock; a change of text or picture alone is copied but does not
    // refresh the box.
    const bool moved = b.x != e.x || b.y != e.y || b.width != e.width || b.height != e.height ||
                       b.rotationAngle != e.rotationAngle || b.isLock != e.isLock;
    // The fields the box was made with (selectItemAddBorder); its id and its own gesture marks stay.
    b.x = e.x;
    b.y = e.y;
    b.width = e.width;
    b.height = e.height;
    b.rotationAngle = e.rotationAngle;
    // A resize handle being dragged fixes the box's size first; each step writes it on.
    if (!b.isHandleResizing)
        b.fixedSize = e.fixedSize;
    b.isLock = e.isLock;
    if (b.cornerPoint != e.cornerPoint)
        b.cornerPoint = e.cornerPoint;
    if (b.clipPath != e.clipPath)
        b.clipPath = e.clipPath;
    b.textWidget = e.textWidget;
    b.shapeWidget = e.shapeWidget;
    b.videoWidget = e.videoWidget;
    // While the picture is cropped, the box holds the crop being made; leaving the crop decides.
    if (!s.isImageCrop.value())
        b.imageWidget = e.imageWidget;
    if (moved)
        s.refreshBoxRefreshId(b.id);
}

// Collects all keys into one update() call, so a listener to several parts is served by a single
// announcement. With no part and no element nothing is sent.
void DynamicBoxLogic::announce(RefreshParts parts, const std::vector<qint64>& elementIds) {
    const DynamicBoxState& s = *m_state;
    QStringList ids;
    ids.reserve(3 + qsizetype(elementIds.size()));
    if (parts & Refresh::selection)
        ids << s.selectionKey;
    if (parts & Refresh::document)
        ids << s.documentKey;
    if (parts & Refresh::history)
        ids << s.historyKey;
    for (qint64 id : elementIds)
        ids << s.elementKey(id);
    if (!ids.isEmpty())
        update(ids);
}

RenderContext DynamicBoxLogic::renderContext() const {
    RenderContext ctx;
    ctx.fallbackColor = ThemeConfig::primaryColor();
    ctx.fontFamilies = FileUtils::registeredFamilies();
    // The cache is shared, not copied: the context works on the same pictures as the state, and
    // keeps them alive if it outlasts the controller.
    ctx.images = m_state->imageCache;
    return ctx;
}

// With 1000 and 1001 in use, a base of 1000 gives 1002. The id is not reserved: a second call
// before the new element is in the list returns the same one.
qint64 DynamicBoxLogic::uniqueId(qint64 base) const {
    qint64 id = base;
    while (m_state->indexOfId(id) >= 0)
        ++id;
    return id;
}

void DynamicBoxLogic::initData() {
    DynamicBoxState& s = *m_state;
    // A reload starts from fresh players, so the earlier ones are disposed before their entries
    // are dropped.
    for (const VideoControllerEntry& e : s.videoControllers)
        e.controller->dispose();
    s.videoControllers.clear();

    QSet<qint64> seen;
    QSet<qint64> all;
    // Every id of the document is known before the first new one is given out, so a repeat can't
    // take the id of an element further down. Ids 5, 5, 6 become 5, 7, 6: the second 5 skips 6
    // because the third element owns it.
    for (const WidgetRef& w : s.templateInfo.widgets)
        all.insert(w->id);
    std::vector<WidgetRef> list;
    list.reserve(s.templateInfo.widgets.size());
    for (const WidgetRef& w : s.templateInfo.widgets) {
        qint64 id = w->id;
        // Ids name elements for selection, groups and video players: a repeated one gets a new id.
        if (seen.contains(id))
            while (all.contains(id))
                ++id;
        seen.insert(id);
        all.insert(id);
        Widgets copy = w->copyWith(id, w->type);
        // An older image keeps its one shadow in single fields: it becomes the first entry of the
        // shadow list, so the panel lists it and the next save keeps it. The single fields go,
        // or deleting that entry would bring the shadow back.
        if (copy.type == WidgetType::image && copy.imageWidget &&
            WidgetImageUtil::adoptLegacyShadow(*copy.imageWidget)) {
            copy.imageWidget->shadowColor.reset();
            copy.imageWidget->shadowOffsetX.reset();
            copy.imageWidget->shadowOffsetY.reset();
        }
        list.push_back(std::move(copy));
    }
    // Replaced only after the loop, which still reads the old list.
    s.templateInfo.widgets = std::move(list);

    QStringList pictures;
    if (s.templateInfo.imgLocalFile && !s.templateInfo.imgLocalFile->isEmpty())
        pictures << *s.templateInfo.imgLocalFile;
    for (const WidgetRef& w : s.widgetList()) {
        if (w->type == WidgetType::video && w->videoWidget) {
            // The controller is only created here, with an empty path when the video has no local
            // file; initVideosController initializes it later.
            s.videoControllers.push_back(
                {w->id, m_deps.videoControllerFactory(w->videoWidget->videoLocalFile.value_or(QString()))});
        } else if (w->type == WidgetType::image && w->imageWidget) {
            const QString file = w->imageWidget->imgLocalFile.value_or(QString());
            // The test keeps a picture that is already decoded from being overwritten by the empty
            // entry when the card is loaded again.
            if (!file.isEmpty() && s.imageCache->find(file).isNull())
                s.imageCache->insert(file, QImage()); // decoded on first use
            pictures << file;
        } else if (w->type == WidgetType::shape && w->shapeWidget) {
            pictures << w->shapeWidget->imgLocalFile.value_or(QString());
        } else if (w->type == WidgetType::text && w->textWidget) {
            pictures << w->textWidget->imgLocalFile.value_or(QString())
                     << w->textWidget->strokeImgLocalFile.value_or(QString());
        }
    }
    // Decoded ahead while the editor builds, on the pool its first frame draws in, so the frame
    // waits for them rather than decoding them again; one that asks first decodes a picture itself
    // and the job then finds it done.
    pictures.removeAll(QString());
    pictures.removeDuplicates();
    // Each job takes its own copy of the context, and with it a share of the cache, so it does not
    // need this controller to be alive.
    const RenderContext ctx = renderContext();
    for (const QString& file : pictures)
        WorkPools::frame()->start([ctx, file] { ctx.picture(file); });
    // The returned ids are not needed; the call is made for its side effect of remembering the
    // list.
    elementsChangedSinceStep(); // the loaded card is where the first step starts from
    updateDocumentScale();
}

// The larger of the two side ratios wins, so the whole card fits. In an area of 974 by 762, a card
// of 1948 by 1000 is relatively wider and gives 1948 / 974 = 2, making it 500 high in view units;
// one of 1000 by 1524 gives 1524 / 762 = 2.
double DynamicBoxLogic::computeDocumentScale(double docWidth, double docHeight, const QSizeF& area) {
    // Written as !(x > 0) so that NaN is caught along with zero and negative sizes. The scale of 1
    // keeps later divisions by it valid.
    if (!(docWidth > 0) || !(docHeight > 0) || !(area.width() > 0) || !(area.height() > 0))
        return 1.0;
    if (docWidth / docHeight > area.width() / area.height())
        return docWidth / area.width();
    return docHeight / area.height();
}

void DynamicBoxLogic::updateDocumentScale() {
    m_state->documentScale = computeDocumentScale(m_state->templateInfo.width, m_state->templateInfo.height,
                                                  m_deps.canvasAreaSize());
}

// initData has to come first: the first step records the loaded card, and the delayed call works
// on the controllers it made.
void DynamicBoxLogic::onReady() {
    saveStepNode();
    m_deps.afterNextFrame(
        this, [this] { startDetached(initVideosController(), QStringLiteral("video controllers")); });
}

QCoro::Task<void> DynamicBoxLogic::initVideosController() {
    QPointer<DynamicBoxLogic> self(this);
    // A copy, because initData or onClose may clear the state's list during a wait. It also keeps
    // the controllers alive until the loop is through.
    const std::vector<VideoControllerEntry> entries = m_state->videoControllers;
    for (const VideoControllerEntry& e : entries) {
        if (!self || m_closed)
            co_return;
        // Players are initialized one after another, not all at once. The object may be destroyed
        // during the wait, so self is tested before any member is touched.
        const bool ok = co_await e.controller->initialize();
        if (!self || m_closed)
            co_return;
        // The element may be gone by now; the next controllers are still started.
        const int i = m_state->indexOfId(e.id);
        // The volume is read from the element as it is now, so a change made while the player was
        // starting is respected.
        if (ok && e.controller->isInitialized() && i >= 0) {
            const Widgets& w = *m_state->widgetList()[std::size_t(i)];
            if (w.videoWidget)
                e.controller->setVolume(w.videoWidget->volume);
        }
    }
}

std::shared_ptr<VideoEditorController> DynamicBoxLogic::getVideoEditorController(qint64 id) const {
    for (const VideoControllerEntry& e : m_state->videoControllers)
        if (e.id == id)
            return e.controller;
    return nullptr;
}

// The path is taken by value because the coroutine outlives the caller's argument. An empty entry
// left by initData counts as a miss. A picture that can't be read is not stored, so the next
// request tries again.
QCoro::Task<QImage> DynamicBoxLogic::getImageByFile(QString path) {
    // Only the shared cache is touched after the wait, so the controller may go meanwhile.
    std::shared_ptr<RenderImageCache> cache = m_state->imageCache;
    const QImage hit = cache->find(path);
    if (!hit.isNull())
        co_return hit;
    // The future is made outside the co_await: g++ 12 destroys lambda temporaries of a
    // co_await expression twice.
    QFuture<QImage> decoding = QtConcurrent::run(WorkPools::cpu(), [path] {
        QImageReader reader(path);
        return reader.read();
    });
    const QImage image = co_await decoding;
    if (!image.isNull())
        cache->insert(path, image);
    co_return image;
}

void DynamicBoxLogic::registerCreatedVideoFile(const QString& path) {
    if (!path.isEmpty())
        m_createdVideoFiles.insert(path);
}

// A file is removed when its video has no videoUrl, was registered through
// registerCreatedVideoFile and lies inside the video folder. A failed removal is logged and the
// loop goes on.
void DynamicBoxLogic::deleteNotCacheLocalVideo() {
    const QString videoDir = m_deps.videoDirectoryPath();
    for (const WidgetRef& w : m_state->widgetList()) {
        if (w->type != WidgetType::video || !w->videoWidget)
            continue;
        const VideoWidget& v = *w->videoWidget;
        const QString file = v.videoLocalFile.value_or(QString());
        if (!v.videoUrl.value_or(QString()).isEmpty() || file.isEmpty())
            continue;
        // Only files this editor made in its own cache; a path a document names may be anything.
        if (!m_createdVideoFiles.contains(file) || !DynamicBoxMedia::isInsideFolder(file, videoDir))
            continue;
        if (!QFile::remove(file))
            qWarning() << "could not delete unsaved video" << file;
    }
}

void DynamicBoxLogic::onClose() {
    // Set first, so that an initVideosController still waiting stops at its next check instead of
    // starting another player.
    m_closed = true;
    if (m_deps.draftWriter)
        m_deps.draftWriter->waitForIdle();
    // Players are disposed before the files are deleted, since some platforms refuse to remove a
    // file that is still open.
    for (const VideoControllerEntry& e : m_state->videoControllers)
        e.controller->dispose();
    deleteNotCacheLocalVideo();
    m_state->videoControllers.clear();
    m_deps.deleteCacheCompositeFile();
}

// Each inner list is one suggestion, in order of first appearance: one entry for a plain colour,
// the whole gradient for a gradient. A templateDetail with structure data takes precedence over
// spaceDetail.
std::vector<std::vector<QString>> DynamicBoxLogic::getTemplateTextColors() const {
    std::vector<std::vector<QString>> colors;
    const DynamicBoxState& s = *m_state;
    if (s.pageType != 1)
        return colors;
    const CardTemplateEntity* doc = nullptr;
    if (s.templateDetail && s.templateDetail->structureData)
        doc = &*s.templateDetail->structureData;
    else if (s.spaceDetail && s.spaceDetail->structureData)
        doc = &*s.spaceDetail->structureData;
    if (!doc)
        return colors;
    // Colours compare by their six-digit form: alpha and letter case play no part.
    auto hex = [](const QString& c) { return ColorUtil::color2HEX(ColorUtil::hexToColor(c, Qt::black)); };
    for (const WidgetRef& w : doc->widgets) {
        if (w->type != WidgetType::text || !w->textWidget)
            continue;
        const TextWidget& t = *w->textWidget;
        if (!t.gradient || t.gradient->empty()) {
            const QString one = t.fontColor.value_or(QStringLiteral("#000000"));
            // Plain colours are compared with single-entry suggestions only, so red as a plain
            // colour is still listed when a gradient starts with red. "#FF0000" and "#ff0000"
            // count as one.
            const bool known = std::any_of(colors.begin(), colors.end(), [&](const std::vector<QString>& c) {
                return c.size() == 1 && hex(c[0]) == hex(one);
            });
            if (!known)
                colors.push_back({one});
            continue;
        }
        const std::vector<QString>& g = *t.gradient;
        // A gradient of one colour has no second one to compare.
        const QString second = g.size() > 1 ? hex(g[1]) : QString();
        // Two gradients count as the same when their first two colours match, whatever follows;
        // the one met first is kept.
        const bool known = std::any_of(colors.begin(), colors.end(), [&](const std::vector<QString>& c) {
            return c.size() > 1 && hex(c[0]) == hex(g[0]) && hex(c[1]) == second;
        });
        if (!known)
            colors.push_back(g);
    }
    return colors;
}

// Picks its document the same way as getTemplateTextColors and lists each font family once, in
// order of first appearance.
std::vector<FontEntity> DynamicBoxLogic::getTemplateTextFonts() const {
    std::vector<FontEntity> fonts;
    const DynamicBoxState& s = *m_state;
    if (s.pageType != 1)
        return fonts;
    const CardTemplateEntity* doc = nullptr;
    if (s.templateDetail && s.templateDetail->structureData)
        doc = &*s.templateDetail->structureData;
    else if (s.spaceDetail && s.spaceDetail->structureData)
        doc = &*s.spaceDetail->structureData;
    if (!doc)
        return fonts;
    QSet<QString> seen;
    for (const WidgetRef& w : doc->widgets) {
        if (w->type != WidgetType::text || !w->textWidget)
            continue;
        // Texts without a family share this one name, so together they add a single entry.
        const QString family = w->textWidget->fontFamily.value_or(QStringLiteral("系统字体"));
        if (seen.contains(family))
            continue;
        seen.insert(family);
        FontEntity f;
        f.title = family;
        f.fileUrl = QString();
        fonts.push_back(f);
    }
    return fonts;
}
