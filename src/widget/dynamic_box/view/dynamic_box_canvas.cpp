#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include "common/base/work_pools.h"
#include "widget/dynamic_box/geometry/box_geometry.h"
#include "widget/dynamic_box/render/widget_text_util.h"

#include <QCoroTask>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <utility>

namespace {
// Frames of the canvas's video controllers for the element painters.
class ControllerFrames : public VideoFrameProvider {
public:
    explicit ControllerFrames(DynamicBoxLogic* logic)
        : m_logic(logic) {}
    QImage cover(qint64 id) const override {
        auto c = m_logic ? m_logic->getVideoEditorController(id) : nullptr;
        if (!c)
            return {};
        const QByteArray bytes = c->selectedCoverBytes();
        auto it = m_covers.find(id);
        if (it != m_covers.end() && it->second.first == bytes)
            return it->second.second;
        const QImage img = QImage::fromData(bytes);
        m_covers[id] = {bytes, img};
        return img;
    }
    QImage liveFrame(qint64 id) const override {
        auto c = m_logic ? m_logic->getVideoEditorController(id) : nullptr;
        return c && c->isPlaying() ? c->currentFrame() : QImage();
    }
    std::optional<QPointF> pendingCropTopLeft(qint64 id) const override {
        auto c = m_logic ? m_logic->getVideoEditorController(id) : nullptr;
        return c ? std::optional<QPointF>(c->cachedMinCrop()) : std::nullopt;
    }

private:
    QPointer<DynamicBoxLogic> m_logic;
    mutable std::map<qint64, std::pair<QByteArray, QImage>> m_covers;
};
} // namespace

DynamicBoxCanvas::DynamicBoxCanvas(DynamicBoxLogic* logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_s(logic->dynamicBoxState())
    , m_frame(*logic) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_ctx = logic->renderContext();
    m_ctx.layers = std::make_shared<RenderLayerCache>();
    m_videoFrames = std::make_shared<ControllerFrames>(logic);
    m_ctx.videos = m_videoFrames;
    m_onTap = [this](const Widgets& e) { QCoro::connect(m_logic->selectItem(e), this, [] {}); };
    m_frame.onChangeEnd = [this] { m_logic->saveStepNode(); };
    m_frame.measureText = [this](const TextWidget& t, const QSizeF& box) {
        return WidgetTextUtil::measure(t, box, m_ctx);
    };
    m_s.widgetRefreshId.listen(this, [this] { onWidgetRefresh(); });
    m_s.boxRefreshId.listen(this, [this] { onBoxRefresh(); });
    m_s.isImageCrop.listen(this, [this] { onPageUpdate(); });
    m_s.isVideoCrop.listen(this, [this] { onPageUpdate(); });
    m_s.imageRotation.listen(this, [this] {
        if (m_imageCrop) {
            m_imageCrop->report();
            update();
        }
    });
    // Elements refresh through widgetRefreshId as they are edited; the history is not drawn here.
    connect(logic, &Logic::updated, this, [this](const QStringList& ids) {
        if (ids.contains(m_s.selectionKey) || ids.contains(m_s.documentKey))
            onPageUpdate(!ids.contains(m_s.documentKey));
    });
    onPageUpdate();
}

DynamicBoxCanvas::~DynamicBoxCanvas() {
    for (const WidgetRef& w : m_s.widgetList())
        if (w->type == WidgetType::video)
            if (auto c = m_logic->getVideoEditorController(w->id); c && c->isPlaying())
                c->pause();
}

void DynamicBoxCanvas::setOnChangeEnd(std::function<void()> fn) {
    m_frame.onChangeEnd = std::move(fn);
}

double DynamicBoxCanvas::viewScale() const {
    const double ds = m_s.documentScale > 0 ? m_s.documentScale : 1;
    return (m_s.zoom > 0 ? m_s.zoom : 1) / ds;
}

QTransform DynamicBoxCanvas::documentToView() const {
    const QTransform& tc = m_s.transformationController;
    const double zoom = m_s.zoom > 0 ? m_s.zoom : 1;
    if (tc.isIdentity() || !qFuzzyCompare(tc.m11(), zoom)) {
        // no pan: the document centred at its zoom
        const double s = viewScale();
        const double ox = std::round((width() - m_s.templateInfo.width * s) / 2);
        const double oy = std::round((height() - m_s.templateInfo.height * s) / 2);
        return QTransform(s, 0, 0, s, ox, oy);
    }
    const double ds = m_s.documentScale > 0 ? m_s.documentScale : 1;
    const double s = 1 / ds;
    const double ox = std::round((width() - m_s.templateInfo.width * s) / 2);
    const double oy = std::round((height() - m_s.templateInfo.height * s) / 2);
    return QTransform(s, 0, 0, s, ox, oy) * tc;
}

QTransform DynamicBoxCanvas::zoomTransform() const {
    const QTransform& tc = m_s.transformationController;
    const double zoom = m_s.zoom > 0 ? m_s.zoom : 1;
    if (!tc.isIdentity() && qFuzzyCompare(tc.m11(), zoom))
        return tc;
    // a zoom set without a pan is centred on the view
    const QPointF c(width() / 2.0, height() / 2.0);
    return QTransform(zoom, 0, 0, zoom, c.x() * (1 - zoom), c.y() * (1 - zoom));
}

void DynamicBoxCanvas::setZoomTransform(double zoom, QPointF t) {
    // the content never leaves the view: at zoom 1 there is nothing to pan
    t.setX(std::clamp(t.x(), width() * (1 - zoom), 0.0));
    t.setY(std::clamp(t.y(), height() * (1 - zoom), 0.0));
    m_s.transformationController = QTransform(zoom, 0, 0, zoom, t.x(), t.y());
    m_s.zoom = zoom;
    update();
}

void DynamicBoxCanvas::zoomAt(const QPointF& pivot, double factor) {
    const QTransform tc = zoomTransform();
    const double z = tc.m11();
    const double nz = std::clamp(z * factor, kMinZoom, kMaxZoom);
    const QPointF t(tc.dx(), tc.dy());
    const QPointF p = (pivot - t) / z; // the pivot stays where it is
    setZoomTransform(nz, pivot - p * nz);
}

void DynamicBoxCanvas::endZoomGesture() {
    if (qFuzzyCompare(m_s.zoom, m_s.lastZoom))
        return;
    m_s.lastZoom = m_s.zoom;
    m_logic->refreshData();
    m_logic->announce(DynamicBoxLogic::Refresh::selection);
}

bool DynamicBoxCanvas::isFocus(int index) const {
    const int i = m_s.validSelectIndex();
    return i >= 0 && index >= 0 && index < int(m_s.widgetList().size()) &&
           m_s.widgetList()[std::size_t(i)]->id == m_s.widgetList()[std::size_t(index)]->id;
}

bool DynamicBoxCanvas::canTap() const {
    return m_s.isImageCrop.value() || m_s.isVideoCrop.value() || m_s.isTextAreaMode();
}

ElementPaintOptions DynamicBoxCanvas::optionsFor(const Widgets& e) const {
    ElementPaintOptions o;
    o.zoom = m_s.zoom;
    const int i = m_s.validSelectIndex();
    const bool focus = i >= 0 && m_s.widgetList()[std::size_t(i)]->id == e.id;
    o.hideImage = focus && m_s.isImageCrop.value();
    o.hideVideo = focus && m_s.isVideoCrop.value();
    o.liveVideo = focus && e.type == WidgetType::video;
    o.keepTextLayout = focus && e.type == WidgetType::text;
    return o;
}

// ---------------- element views ----------------

void DynamicBoxCanvas::syncRenderContext() {
    // The card's own context; the layer cache and the video frames stay the canvas's.
    const RenderContext card = m_logic->renderContext();
    m_ctx.fallbackColor = card.fallbackColor;
    m_ctx.fontFamilies = card.fontFamilies;
    m_ctx.images = card.images;
}

bool DynamicBoxCanvas::syncSlots() {
    const auto& list = m_s.widgetList();
    const QTransform t = documentToView();
    const bool moved = t != m_slotTransform;
    m_slotTransform = t;
    if (m_slots.size() != list.size()) {
        m_slots.resize(list.size());
        m_placedAll = true;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Slot& slot = m_slots[i];
        // The very value this slot was last synced with: nothing to look at.
        if (!moved && slot.synced == list[i].revision())
            continue;
        const Widgets* e = &*list[i];
        // The revision changes with every edit, in place or not.
        if (slot.revision != list[i].revision() || slot.id != e->id || moved)
            slot.dirty = true;
        if (slot.id != 0 && slot.id != e->id) {
            // Another element now stands here: a video shows nothing until it is attached.
            if (e->type == WidgetType::video) {
                slot.hideVideo = true;
                const qint64 id = e->id;
                QTimer::singleShot(kVideoReattachMs, this, [this, i, id] {
                    if (i < m_slots.size() && m_slots[i].id == id) {
                        m_slots[i].hideVideo = false;
                        m_slots[i].dirty = true;
                        setVideoInfo(*m_s.widgetList()[i]);
                        update();
                    }
                });
            } else {
                scheduleMeasure(int(i));
            }
        } else if (slot.id == 0) {
            if (e->type == WidgetType::video)
                setVideoInfo(*e);
            scheduleMeasure(int(i));
            loadFontShaderImage(int(i));
        }
        slot.id = e->id;
        slot.revision = list[i].revision();
        slot.synced = slot.revision;
    }
    return moved;
}

std::optional<DynamicBoxCanvas::LayerJob> DynamicBoxCanvas::layerJob(int index) {
    Slot& slot = m_slots[std::size_t(index)];
    const bool stepOnly = std::exchange(slot.dragStep, false);
    if (!slot.dirty)
        return std::nullopt;
    const Widgets& e = *m_s.widgetList()[std::size_t(index)];
    slot.revision = m_s.widgetList()[std::size_t(index)].revision();
    slot.dirty = false;
    slot.live.reset();
    markPlaced(index);
    if (slot.hideVideo) {
        slot.layer = {};
        slot.dragPlaced.reset();
        return std::nullopt;
    }
    const double dpr = devicePixelRatioF();
    QTransform device = documentToView() * QTransform::fromScale(dpr, dpr);
    const bool dragged = m_gesture == Gesture::move && isFocus(index);
    if (dragged) {
        // While dragged, the element sits on whole pixels so every step reuses one raster; the
        // release draws it at its exact place again.
        const QTransform local = ElementRenderer::boxTransform(e) * device;
        device *= QTransform::fromTranslate(std::round(local.dx()) - local.dx(),
                                            std::round(local.dy()) - local.dy());
    }
    // Where the layer cache places a raster: its stored offset from this origin.
    const QTransform local = ElementRenderer::boxTransform(e) * device;
    const QPoint origin(int(std::floor(local.dx())), int(std::floor(local.dy())));
    if (dragged && stepOnly && slot.dragPlaced) {
        // A drag step moved the element and changed nothing else: the raster it had is placed
        // again, as the cache would, without working out what it draws.
        slot.layer.topLeft = *slot.dragPlaced + origin;
        slot.rasterLocal = local;
        return std::nullopt;
    }
    return LayerJob{index, &e, device, optionsFor(e), dragged, origin};
}

void DynamicBoxCanvas::finishLayer(const LayerJob& job, ElementLayer layer) {
    Slot& slot = m_slots[std::size_t(job.index)];
    slot.layer = std::move(layer);
    markPlaced(job.index);
    slot.dragPlaced = job.dragged ? std::optional<QPoint>(slot.layer.topLeft - job.origin) : std::nullopt;
    slot.rasterLocal = ElementRenderer::boxTransform(*job.element) * job.device;
    slot.rasterBox = ElementRenderer::boxSize(*job.element);
    slot.rasterOptions = job.options;
    // Only the selected element takes slider steps: only its raster may be shown on a new box.
    slot.rasterContent = isFocus(job.index) ? ElementRenderer::contentKey(*job.element) : QByteArray();
}

bool DynamicBoxCanvas::showLive(int index) {
    Slot& slot = m_slots[std::size_t(index)];
    const WidgetRef& ref = m_s.widgetList()[std::size_t(index)];
    const Widgets& e = *ref;
    if (slot.layer.image.isNull() || slot.hideVideo || slot.rasterContent.isEmpty() ||
        slot.rasterBox.isEmpty() || e.type == WidgetType::video || slot.id != e.id)
        return false;
    if (ElementRenderer::contentKey(e) != slot.rasterContent)
        return false;
    const double dpr = devicePixelRatioF();
    const QTransform now =
        ElementRenderer::boxTransform(e) * documentToView() * QTransform::fromScale(dpr, dpr);
    const QSizeF box = ElementRenderer::boxSize(e);
    bool invertible = false;
    const QTransform back = slot.rasterLocal.inverted(&invertible);
    if (!invertible)
        return false;
    // Raster pixels -> the device as drawn -> the box then -> the box now -> the device now.
    slot.live =
        QTransform::fromTranslate(slot.layer.topLeft.x(), slot.layer.topLeft.y()) * back *
        QTransform::fromScale(box.width() / slot.rasterBox.width(), box.height() / slot.rasterBox.height()) *
        now;
    slot.layer.opacity = ElementRenderer::opacity(e);
    slot.revision = ref.revision();
    slot.dirty = false;
    slot.dragPlaced.reset();
    markPlaced(index);
    return true;
}

void DynamicBoxCanvas::markPlaced(int index) {
    if (m_placedAll)
        return;
    if (m_placedStale.size() >= 64)
        m_placedAll = true;
    else if (std::find(m_placedStale.begin(), m_placedStale.end(), index) == m_placedStale.end())
        m_placedStale.push_back(index);
}

void DynamicBoxCanvas::ensureLayer(int index) {
    if (auto job = layerJob(index)) {
        const int before = m_ctx.layers->insertions();
        finishLayer(*job, ElementRenderer::layer(*job->element, job->device, m_ctx, job->options));
        m_rastersMade += m_ctx.layers->insertions() - before;
    }
}

void DynamicBoxCanvas::ensureLayers(const std::vector<int>& indexes) {
    std::vector<LayerJob> jobs;
    for (int i : indexes) {
        if (i < 0 || std::size_t(i) >= m_slots.size())
            continue;
        // A video's frames come from its controller, which lives on this thread.
        if (m_s.widgetList()[std::size_t(i)]->type == WidgetType::video)
            ensureLayer(i);
        else if (auto job = layerJob(i))
            jobs.push_back(*job);
    }
    if (jobs.empty())
        return;
    const int before = m_ctx.layers->insertions();
    // The elements stay put meanwhile: this thread waits for them.
    std::vector<LayerRequest> requests;
    requests.reserve(jobs.size());
    for (const LayerJob& job : jobs)
        requests.push_back({job.element, job.device, job.options});
    const QList<ElementLayer> made = ElementRenderer::layers(requests, m_ctx);
    for (std::size_t k = 0; k < jobs.size(); ++k)
        finishLayer(jobs[k], made[qsizetype(k)]);
    m_rastersMade += m_ctx.layers->insertions() - before;
}

QRect DynamicBoxCanvas::slotViewRect(int index) const {
    return slotViewRect(index, devicePixelRatioF());
}

QRect DynamicBoxCanvas::slotViewRect(int index, double dpr) const {
    if (index < 0 || index >= int(m_slots.size()))
        return {};
    const Slot& slot = m_slots[std::size_t(index)];
    const ElementLayer& l = slot.layer;
    if (slot.live) {
        const QRectF device = slot.live->mapRect(QRectF(QPointF(0, 0), QSizeF(l.image.size())));
        return QRectF(device.topLeft() / dpr, device.size() / dpr).toAlignedRect().adjusted(-3, -3, 3, 3);
    }
    if (dpr == 1)
        return QRect(l.topLeft, l.image.size()).adjusted(-3, -3, 3, 3);
    return QRectF(QPointF(l.topLeft) / dpr, QSizeF(l.image.size()) / dpr)
        .toAlignedRect()
        .adjusted(-3, -3, 3, 3);
}

void DynamicBoxCanvas::onWidgetRefresh() {
    const qint64 v = m_s.widgetRefreshId.value();
    // Whether the refreshed element's raster was up to date before the edit this refresh names.
    // A run of edits names one element: where it stood last time is looked at first.
    const auto& list = m_s.widgetList();
    const int target = v == 0 ? -1
                       : m_lastRefreshed >= 0 && std::size_t(m_lastRefreshed) < list.size() &&
                               list[std::size_t(m_lastRefreshed)]->id == v
                           ? m_lastRefreshed
                           : m_s.indexOfId(v);
    m_lastRefreshed = target;
    const bool wasClean = target >= 0 && std::size_t(target) < m_slots.size() &&
                          m_slots[std::size_t(target)].id == v && !m_slots[std::size_t(target)].dirty;
    if (!m_dragStep) // a move changes no colour or font
        syncRenderContext();
    const bool moved = syncSlots();
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].noTexture != list[i].revision() && list[i]->type == WidgetType::text)
            loadFontShaderImage(int(i));
    if (v == 0) {
        for (Slot& s : m_slots)
            s.dirty = true;
        for (const WidgetRef& w : m_s.widgetList())
            if (w->type == WidgetType::video)
                if (auto c = m_logic->getVideoEditorController(w->id); c && c->isPlaying())
                    c->pause();
        update();
        return;
    }
    const int i = target;
    if (i < 0)
        return;
    const Widgets& e = *m_s.widgetList()[std::size_t(i)];
    if (e.type == WidgetType::video && isFocus(i))
        if (auto c = m_logic->getVideoEditorController(e.id); c && !c->isPlaying())
            c->play();
    const QRect before = slotViewRect(i);
    Slot& slot = m_slots[std::size_t(i)];
    if (m_s.liveRefresh && !moved && wasClean && showLive(i)) {
        // A slider step: the raster follows the box; the exact one comes with the drag's last
        // edit, or once the slider rests.
        update(before | slotViewRect(i));
        const int token = ++m_liveToken;
        const qint64 id = e.id;
        QTimer::singleShot(DynamicBoxLogic::kStepDelayMs, this, [this, token, id] {
            const int k = m_s.indexOfId(id);
            if (token != m_liveToken || k < 0 || std::size_t(k) >= m_slots.size() ||
                !m_slots[std::size_t(k)].live)
                return;
            rasteriseAtRest(k);
        });
        return;
    }
    // Only a drag step that finds the raster up to date may just place it again.
    slot.dragStep = m_dragStep && wasClean && !moved;
    slot.dirty = true;
    if (e.type == WidgetType::text && m_gesture != Gesture::move) {
        // Drawn once its measurement has written its box, so an edit that sizes it draws it once.
        m_awaitingMeasure.emplace_back(i, before);
        scheduleMeasure(i);
        return;
    }
    ensureLayer(i);
    update(before | slotViewRect(i));
    // A moving picture, shape or video measures to exactly what the frame wrote: nothing to do.
    if (m_gesture != Gesture::move || e.type == WidgetType::text)
        scheduleMeasure(i);
}

void DynamicBoxCanvas::rasteriseAtRest(int index) {
    const WidgetRef& ref = m_s.widgetList()[std::size_t(index)];
    if (ref->type == WidgetType::video || m_slots[std::size_t(index)].hideVideo) {
        // A video's frames come from its controller, which lives on this thread.
        const QRect was = slotViewRect(index);
        m_slots[std::size_t(index)].dirty = true;
        ensureLayer(index);
        update(was | slotViewRect(index));
        scheduleMeasure(index);
        return;
    }
    // Drawn on the pool from a copy while the turned raster stays on screen, so a step that comes
    // meanwhile never waits for it; the result is dropped if the element changed since.
    auto element = std::make_shared<const Widgets>(*ref);
    const std::uint64_t revision = ref.revision();
    const double dpr = devicePixelRatioF();
    const QTransform device = documentToView() * QTransform::fromScale(dpr, dpr);
    const ElementPaintOptions options = optionsFor(*element);
    const RenderContext ctx = m_ctx;
    const int token = m_liveToken;
    auto* watcher = new QFutureWatcher<ElementLayer>(this);
    connect(
        watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, element, revision, device, options, token] {
            watcher->deleteLater();
            const int k = m_s.indexOfId(element->id);
            if (token != m_liveToken || k < 0 || std::size_t(k) >= m_slots.size() ||
                !m_slots[std::size_t(k)].live || m_s.widgetList()[std::size_t(k)].revision() != revision ||
                documentToView() * QTransform::fromScale(devicePixelRatioF(), devicePixelRatioF()) != device)
                return;
            const QRect was = slotViewRect(k);
            Slot& slot = m_slots[std::size_t(k)];
            slot.live.reset();
            markPlaced(k);
            slot.dirty = false;
            slot.revision = revision;
            finishLayer(LayerJob{k, &*m_s.widgetList()[std::size_t(k)], device, options, false, {}},
                        watcher->result());
            ++m_rastersMade;
            update(was | slotViewRect(k));
            scheduleMeasure(k);
        });
    watcher->setFuture(QtConcurrent::run(WorkPools::frame(), [element, device, ctx, options] {
        return ElementRenderer::layer(*element, device, ctx, options);
    }));
}

void DynamicBoxCanvas::scheduleMeasure(int index) {
    if (std::find(m_pendingMeasure.begin(), m_pendingMeasure.end(), index) == m_pendingMeasure.end())
        m_pendingMeasure.push_back(index);
    if (m_measureQueued)
        return;
    m_measureQueued = true;
    QTimer::singleShot(0, this, [this] { flushMeasurements(); });
}

void DynamicBoxCanvas::flushMeasurements() {
    m_measureQueued = false;
    std::vector<int> pending = std::move(m_pendingMeasure);
    m_pendingMeasure.clear();
    // The texts whose inputs changed are laid out at once on the pool.
    struct Measure {
        int index;
        TextWidget text;
        QSizeF box;
        QByteArray key;
    };
    std::vector<Measure> texts;
    for (int i : pending) {
        if (i < 0 || i >= int(m_s.widgetList().size()) || std::size_t(i) >= m_slots.size())
            continue;
        const Widgets& e = *m_s.widgetList()[std::size_t(i)];
        if (e.type != WidgetType::text || !e.textWidget)
            continue;
        const QSizeF box = WidgetTextUtil::measureBox(e);
        QByteArray key = WidgetTextUtil::measureKey(*e.textWidget, box, m_ctx);
        if (key != m_slots[std::size_t(i)].measuredKey)
            texts.push_back({i, *e.textWidget, box, std::move(key)});
    }
    if (texts.size() > 1) {
        const RenderContext& ctx = m_ctx;
        const QList<QSizeF> sizes =
            QtConcurrent::blockingMapped<QList<QSizeF>>(WorkPools::cpu(), texts, [&ctx](const Measure& m) {
                return WidgetTextUtil::measure(m.text, m.box, ctx);
            });
        m_measuresMade += int(texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            Slot& slot = m_slots[std::size_t(texts[k].index)];
            slot.measuredKey = std::move(texts[k].key);
            slot.measuredSize = sizes[qsizetype(k)];
        }
    }
    // The boxes are written one element after another; the rasters of those that changed, and of
    // the texts whose edit waited for this, are made together.
    std::vector<std::pair<int, QRect>> changed = std::exchange(m_awaitingMeasure, {});
    m_boxesChanged = &changed;
    for (int i : pending)
        measureElement(i);
    m_boxesChanged = nullptr;
    std::vector<int> indexes;
    for (const auto& [i, before] : changed)
        if (std::find(indexes.begin(), indexes.end(), i) == indexes.end())
            indexes.push_back(i);
    ensureLayers(indexes);
    if (changed.size() > 16) {
        update();
        return;
    }
    for (const auto& [i, before] : changed)
        update(before | slotViewRect(i));
}

QSizeF DynamicBoxCanvas::measureText(int index, const TextWidget& t, const QSizeF& box) {
    Slot* slot = std::size_t(index) < m_slots.size() ? &m_slots[std::size_t(index)] : nullptr;
    QByteArray key = WidgetTextUtil::measureKey(t, box, m_ctx);
    if (slot && slot->measuredKey == key)
        return slot->measuredSize;
    const QSizeF size = WidgetTextUtil::measure(t, box, m_ctx);
    ++m_measuresMade;
    if (slot) {
        slot->measuredKey = std::move(key);
        slot->measuredSize = size;
    }
    return size;
}

void DynamicBoxCanvas::measureElement(int index) {
    if (index < 0 || index >= int(m_s.widgetList().size()))
        return;
    const Widgets& e = *m_s.widgetList()[std::size_t(index)];
    if (e.type != WidgetType::text || !e.textWidget) {
        saveElementInfo(index, QPointF(e.x, e.y), e.width, e.height, e.rotationAngle, true);
        return;
    }
    if (isFocus(index) && m_s.selectBox && m_s.selectBox->isHandleResizing)
        return;
    const TextWidget& t = *e.textWidget;
    const bool curved = WidgetTextUtil::isCurved(t);
    const QSizeF flat = measureText(index, t, WidgetTextUtil::measureBox(e));
    const QSizeF size = WidgetTextUtil::measuredSize(e, flat);
    const double w = size.width(), h = size.height();
    if (curved) {
        const double flatW = flat.width(), flatH = flat.height();
        m_logic->editElement(
            e.id,
            [flatW, flatH](Widgets& m) {
                m.textWidget->baseCurvatureWidth = flatW;
                m.textWidget->baseCurvatureHeight = flatH;
            },
            DynamicBoxLogic::Edit::quiet);
    }
    const Widgets& cur = *m_s.widgetList()[std::size_t(index)];
    // Keep the rotated top-left corner where it was.
    const auto corners = DynamicBoxLogic::cornerPointsOf(cur);
    const QPointF P(corners[0][0], corners[0][1]);
    const double theta = cur.rotationAngle;
    const QPointF q = DynamicBoxLogic::rotatePoint(QPointF(w / 2, h / 2), 0, 0, theta);
    const QPointF C = P + QPointF(w / 2 - q.x(), h / 2 - q.y());
    const QPointF position = DynamicBoxLogic::rotatePoint(C, P.x(), P.y(), -theta);
    saveElementInfo(index, position, w, h, theta, true);
}

void DynamicBoxCanvas::saveElementInfo(int index, const QPointF& position, double w, double h, double angle,
                                       bool updateBoxData) {
    const Widgets& old = *m_s.widgetList()[std::size_t(index)];
    const bool sameBox = old.width == w && old.height == h && old.x == position.x() &&
                         old.y == position.y() && old.rotationAngle == angle;
    std::vector<std::vector<double>> corners;
    if (sameBox && m_gesture == Gesture::move && index == m_s.selectIndex && old.cornerPoint &&
        old.cornerPoint->size() == 5) {
        corners = *old.cornerPoint; // the frame wrote them from this very box a moment ago
    } else {
        const QPointF c(position.x() + w / 2, position.y() + h / 2);
        for (const QPointF& p :
             {position, QPointF(position.x() + w, position.y()), QPointF(position.x() + w, position.y() + h),
              QPointF(position.x(), position.y() + h)}) {
            const QPointF r = DynamicBoxLogic::rotatePoint(c, p.x(), p.y(), angle);
            corners.push_back({r.x(), r.y()});
        }
        corners.push_back({c.x(), c.y()});
    }
    const bool changed = old.width != w || old.height != h || old.x != position.x() ||
                         old.y != position.y() || old.rotationAngle != angle || old.cornerPoint != corners;
    if (changed) {
        // This view redraws the element itself; the frame's copy follows in the edit.
        m_logic->editElement(
            old.id,
            [&](Widgets& e) {
                e.width = w;
                e.height = h;
                e.x = position.x();
                e.y = position.y();
                e.rotationAngle = angle;
                e.cornerPoint = corners;
            },
            DynamicBoxLogic::Edit::quiet);
        const QRect before = slotViewRect(index);
        if (std::size_t(index) < m_slots.size()) {
            m_slots[std::size_t(index)].dirty = true;
            if (m_boxesChanged) {
                m_boxesChanged->emplace_back(index, before); // rasterised with the batch
            } else {
                ensureLayer(index);
                update(before | slotViewRect(index));
            }
        } else {
            update(before);
        }
    }
    if (index == m_s.selectIndex && updateBoxData && m_s.selectBox) {
        Widgets& b = *m_s.selectBox;
        const bool sameSelectBox = b.width == w && b.height == h && b.x == position.x() &&
                                   b.y == position.y() && b.rotationAngle == angle;
        // During a move the frame has just written this very box; its points follow at the end.
        if (sameSelectBox && m_gesture == Gesture::move)
            return;
        // A measure that found the box as it was (a change of colour): the frame stays as drawn.
        if (sameSelectBox && b.cornerPoint == corners)
            return;
        b.width = w;
        b.height = h;
        b.x = position.x();
        b.y = position.y();
        b.rotationAngle = angle;
        b.cornerPoint = corners;
        m_s.refreshBoxRefreshId(b.id);
    }
}

void DynamicBoxCanvas::loadFontShaderImage(int index) {
    const Widgets& e = *m_s.widgetList()[std::size_t(index)];
    if (!e.textWidget)
        return;
    const TextWidget& t = *e.textWidget;
    const bool wantsFill = t.imgLocalFile && !t.imgLocalFile->isEmpty();
    const bool wantsStroke =
        t.strokeImgLocalFile && !t.strokeImgLocalFile->isEmpty() && t.strokeShader.isNull();
    if (!wantsFill && !wantsStroke) {
        // Until the element changes: the next refresh need not look at it.
        m_slots[std::size_t(index)].noTexture = m_s.widgetList()[std::size_t(index)].revision();
        return;
    }
    const QImage fill = wantsFill ? m_ctx.picture(*t.imgLocalFile) : QImage();
    const QImage stroke = wantsStroke ? m_ctx.picture(*t.strokeImgLocalFile) : QImage();
    const bool fillChanged = !fill.isNull() && fill.cacheKey() != t.fontShaderImage.cacheKey();
    if (!fillChanged && stroke.isNull())
        return; // a texture that does not decode stays absent
    // The textures are drawn by this view; the frame's copy of the text gets them in the edit.
    m_logic->editElement(
        e.id,
        [&](Widgets& m) {
            if (fillChanged)
                m.textWidget->fontShaderImage = fill;
            if (!stroke.isNull())
                m.textWidget->strokeShader = stroke;
        },
        DynamicBoxLogic::Edit::quiet);
    m_slots[std::size_t(index)].dirty = true;
    if (isFocus(index))
        m_logic->announce(DynamicBoxLogic::Refresh::selection);
    update();
}

void DynamicBoxCanvas::setVideoInfo(const Widgets& e) {
    if (!e.videoWidget)
        return;
    auto c = m_logic->getVideoEditorController(e.id);
    if (!c)
        return; // not opened (or failed): the cover stands in
    const VideoWidget& v = *e.videoWidget;
    if (c->isInitialized())
        c->setVolume(v.volume);
    c->updateTrim(v.minTrim, v.maxTrim);
    if (v.cacheMinCrop.size() >= 2 && v.cacheMaxCrop.size() >= 2) {
        c->cacheMinCrop(QPointF(v.cacheMinCrop[0], v.cacheMinCrop[1]));
        c->cacheMaxCrop(QPointF(v.cacheMaxCrop[0], v.cacheMaxCrop[1]));
        c->applyCacheCrop();
    }
    const qint64 id = e.id;
    if (!m_videoConnected.contains(c.get())) {
        m_videoConnected.insert(c.get());
        connect(c.get(), &VideoEditorController::frameChanged, this, [this, id] {
            const int i = m_s.indexOfId(id);
            if (i >= 0 && std::size_t(i) < m_slots.size() && isFocus(i)) {
                m_slots[std::size_t(i)].dirty = true;
                ensureLayer(i);
                update(slotViewRect(i));
            }
        });
        connect(c.get(), &VideoEditorController::coverChanged, this, [this, id] {
            const int i = m_s.indexOfId(id);
            if (i >= 0 && std::size_t(i) < m_slots.size()) {
                m_slots[std::size_t(i)].dirty = true;
                ensureLayer(i);
                update(slotViewRect(i));
            }
        });
        // A video selected while its player still opens starts once the player is ready; later
        // state changes (a pause by the trim popover) are left alone.
        auto opened = std::make_shared<bool>(c->isInitialized());
        QPointer<VideoEditorController> weak(c.get());
        connect(c.get(), &VideoEditorController::stateChanged, this, [this, id, opened, weak] {
            if (*opened || !weak || !weak->isInitialized())
                return;
            *opened = true;
            if (isFocus(m_s.indexOfId(id)) && !weak->isPlaying())
                weak->play();
        });
    }
    const int i = m_s.indexOfId(id);
    if (isFocus(i))
        c->play();
}

void DynamicBoxCanvas::onBoxRefresh() {
    if (!m_s.selectBox || m_s.boxRefreshId.value() != m_s.selectBox->id)
        return;
    m_frame.sync();
    m_frame.updatePoints();
    syncCropEditors();
    refreshFrameArea();
}

void DynamicBoxCanvas::onPageUpdate(bool selectionOnly) {
    // A selection outside the crop and text-area modes changes only the frame and the rasters of
    // the elements that show the focus: only those areas are painted again.
    const bool cropBefore = m_imageCrop || m_videoCrop;
    QRegion changed = m_lastFrameRect | m_lastGuides;
    syncRenderContext();
    const bool moved = syncSlots();
    if (m_s.selectBox) {
        m_frame.sync();
        m_frame.updatePoints();
    } else {
        m_frame.framePoints.reset();
    }
    std::vector<int> refocused;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // Crop modes hide the focused picture or video from its own layer; a focused video plays.
        const Widgets& e = *m_s.widgetList()[i];
        if (e.type != WidgetType::image && e.type != WidgetType::video)
            continue;
        const ElementPaintOptions o = optionsFor(e);
        const ElementPaintOptions& was = m_slots[i].rasterOptions;
        if (!selectionOnly || o.hideImage != was.hideImage || o.hideVideo != was.hideVideo ||
            o.liveVideo != was.liveVideo || o.zoom != was.zoom) {
            m_slots[i].dirty = true;
            refocused.push_back(int(i));
        }
    }
    syncCropEditors();
    m_lastFrameRect = frameViewRegion(false);
    m_lastGuides = frameViewRegion(true);
    m_lastGuideRects = guideViewRects();
    if (!selectionOnly || moved || cropBefore || m_imageCrop || m_videoCrop || m_s.isTextAreaMode() ||
        m_s.isBatchEdit.value()) {
        update();
        return;
    }
    changed |= m_lastFrameRect | m_lastGuides;
    for (int i : refocused)
        changed |= slotViewRect(i);
    ensureLayers(refocused);
    for (int i : refocused)
        changed |= slotViewRect(i);
    update(changed);
}

void DynamicBoxCanvas::resizeEvent(QResizeEvent*) {
    syncSlots();
    m_lastFrameRect = frameViewRegion(false);
    m_lastGuides = frameViewRegion(true);
    m_lastGuideRects = guideViewRects();
}
