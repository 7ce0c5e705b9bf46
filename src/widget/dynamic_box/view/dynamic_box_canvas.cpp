#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include "res/theme_config.h"

#include "common/base/work_pools.h"
#include "common/utils/clock.h"
#include "widget/dynamic_box/geometry/box_geometry.h"
#include "widget/dynamic_box/render/render_paint.h"
#include "widget/dynamic_box/render/widget_text_util.h"

#include <QCoroTask>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentMap>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace {
// QRect::intersects, inline: it runs for many rasters on every repaint.
bool overlaps(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom() &&
           !a.isEmpty() && !b.isEmpty();
}

const QColor kGuide(0xFC, 0x59, 0x5A);
constexpr double kDragSlop = 2; // view pixels before a press becomes a drag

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

void whiteDisc(QPainter& p, const QRectF& r, double c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 26));
    p.drawEllipse(r.adjusted(-1.5 * c, -1.5 * c, 1.5 * c, 1.5 * c));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
}

void whiteBar(QPainter& p, const QRectF& r, double c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 51));
    p.drawRoundedRect(r.adjusted(-c, -c, c, c), 3 * c, 3 * c);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 3 * c, 3 * c);
}

void rotateIcon(QPainter& p, const QRectF& r, double c) {
    QPainterPath arc;
    const QRectF a = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
    arc.arcMoveTo(a, 60);
    arc.arcTo(a, 60, 270);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.2 * c, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    const QPointF tip = arc.pointAtPercent(1);
    p.drawLine(tip, tip + QPointF(2.5 * c, 0));
    p.drawLine(tip, tip + QPointF(0, -2.5 * c));
}

void lockIcon(QPainter& p, const QRectF& r, double c) {
    const QRectF body(r.center().x() - 3.5 * c, r.center().y() - 1 * c, 7 * c, 5 * c);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawRoundedRect(body, c, c);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.2 * c));
    p.drawArc(QRectF(body.left() + 1.2 * c, body.top() - 4 * c, 4.6 * c, 6 * c), 0, 180 * 16);
}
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
            onPageUpdate();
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
    if (m_slots.size() != list.size())
        m_slots.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Slot& slot = m_slots[i];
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
    slot.dragPlaced = job.dragged ? std::optional<QPoint>(slot.layer.topLeft - job.origin) : std::nullopt;
    slot.rasterLocal = ElementRenderer::boxTransform(*job.element) * job.device;
    slot.rasterBox = ElementRenderer::boxSize(*job.element);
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
    return true;
}

void DynamicBoxCanvas::ensureLayer(int index) {
    if (auto job = layerJob(index)) {
        const int before = m_ctx.layers->count();
        finishLayer(*job, ElementRenderer::layer(*job->element, job->device, m_ctx, job->options));
        m_rastersMade += std::max(0, m_ctx.layers->count() - before);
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
    const int before = m_ctx.layers->count();
    // The elements stay put meanwhile: this thread waits for them.
    std::vector<LayerRequest> requests;
    requests.reserve(jobs.size());
    for (const LayerJob& job : jobs)
        requests.push_back({job.element, job.device, job.options});
    const QList<ElementLayer> made = ElementRenderer::layers(requests, m_ctx);
    for (std::size_t k = 0; k < jobs.size(); ++k)
        finishLayer(jobs[k], made[qsizetype(k)]);
    m_rastersMade += std::max(0, m_ctx.layers->count() - before);
}

QRect DynamicBoxCanvas::slotViewRect(int index) const {
    if (index < 0 || index >= int(m_slots.size()))
        return {};
    const Slot& slot = m_slots[std::size_t(index)];
    const ElementLayer& l = slot.layer;
    const double dpr = devicePixelRatioF();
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
    const int target = v != 0 ? m_s.indexOfId(v) : -1;
    const bool wasClean = target >= 0 && std::size_t(target) < m_slots.size() &&
                          m_slots[std::size_t(target)].id == v && !m_slots[std::size_t(target)].dirty;
    if (!m_dragStep) // a move changes no colour or font
        syncRenderContext();
    const bool moved = syncSlots();
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_s.widgetList()[i]->type == WidgetType::text)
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
            const QRect was = slotViewRect(k);
            m_slots[std::size_t(k)].dirty = true;
            ensureLayer(k);
            update(was | slotViewRect(k));
            scheduleMeasure(k);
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
        const QSizeF box = measureBoxOf(e);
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

QSizeF DynamicBoxCanvas::measureBoxOf(const Widgets& e) {
    // The fixed sides; 0 lets a side follow the text.
    const TextWidget& t = *e.textWidget;
    const bool curved = t.curvature != 0 && std::isfinite(t.curvature);
    const bool vertical = t.textAxis == TextAxis::vertical;
    QSizeF box(0, 0);
    if (e.fixedSize) {
        if (curved || !vertical)
            box.setWidth(e.width);
        if (curved || vertical)
            box.setHeight(e.height);
    }
    return box;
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

QSizeF DynamicBoxCanvas::curvedTextSize(const TextWidget& t, const QSizeF& flat) {
    const double k = std::abs(t.curvature / 100);
    double r = k > 0 ? 1 / k : 100000;
    if (!std::isfinite(r) || std::abs(r) > 100000)
        r = 100000;
    if (t.textAxis == TextAxis::vertical)
        return {r - r * std::cos(flat.height() / r / 2) + flat.width(), flat.height()};
    return {flat.width(), r - r * std::cos(flat.width() / r / 2) + flat.height()};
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
    const bool curved = t.curvature != 0 && std::isfinite(t.curvature);
    const bool vertical = t.textAxis == TextAxis::vertical;
    const QSizeF box = measureBoxOf(e);
    std::optional<double> bw, bh;
    if (e.fixedSize) {
        if (curved || !vertical)
            bw = e.width;
        if (curved || vertical)
            bh = e.height;
    }
    const QSizeF flat = measureText(index, t, box);
    double w = curved ? flat.width() : bw.value_or(flat.width());
    double h = curved ? flat.height() : bh.value_or(flat.height());
    if (curved) {
        const double flatW = w, flatH = h;
        m_logic->editElement(
            e.id,
            [flatW, flatH](Widgets& m) {
                m.textWidget->baseCurvatureWidth = flatW;
                m.textWidget->baseCurvatureHeight = flatH;
            },
            DynamicBoxLogic::Edit::quiet);
        const QSizeF s = curvedTextSize(t, QSizeF(w, h));
        if (vertical)
            w = s.width();
        else
            h = s.height();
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
        // During a move the frame has just written this very box; its points follow at the end.
        if (m_gesture == Gesture::move && b.width == w && b.height == h && b.x == position.x() &&
            b.y == position.y() && b.rotationAngle == angle)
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
    if (!wantsFill && !wantsStroke)
        return;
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

int DynamicBoxCanvas::elementAt(const QPointF& doc) const {
    const auto& list = m_s.widgetList();
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const Widgets& e = *list[std::size_t(i)];
        if (!e.isEnable || !e.isVisible)
            continue;
        const QPointF local = ElementRenderer::boxTransform(e).inverted().map(doc);
        if (QRectF(QPointF(0, 0), ElementRenderer::boxSize(e)).contains(local))
            return i;
    }
    return -1;
}

void DynamicBoxCanvas::tapElement(int index) {
    if (index < 0) {
        if (m_onEmptyTap)
            m_onEmptyTap();
        return;
    }
    if (canTap())
        return;
    const qint64 now = Clock::nowMs();
    if (m_s.lastTapTime && now - *m_s.lastTapTime <= kTapDebounceMs)
        return;
    m_s.lastTapTime = now;
    const Widgets e = *m_s.widgetList()[std::size_t(index)];
    if (m_onTap)
        m_onTap(e);
}

// ---------------- frame and page ----------------

void DynamicBoxCanvas::onBoxRefresh() {
    if (!m_s.selectBox || m_s.boxRefreshId.value() != m_s.selectBox->id)
        return;
    m_frame.sync();
    m_frame.updatePoints();
    syncCropEditors();
    refreshFrameArea();
}

void DynamicBoxCanvas::onPageUpdate() {
    syncRenderContext();
    syncSlots();
    if (m_s.selectBox) {
        m_frame.sync();
        m_frame.updatePoints();
    } else {
        m_frame.framePoints.reset();
    }
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // Crop modes hide the focused picture or video from its own layer.
        const Widgets& e = *m_s.widgetList()[i];
        if (e.type == WidgetType::image || e.type == WidgetType::video)
            m_slots[i].dirty = true;
    }
    syncCropEditors();
    m_lastFrameRect = frameViewRegion(false);
    m_lastGuides = frameViewRegion(true);
    m_lastGuideRects = guideViewRects();
    update();
}

void DynamicBoxCanvas::syncCropEditors() {
    const int i = m_s.validSelectIndex();
    if (m_frame.showShaderCrop() && i >= 0) {
        Widgets e = *m_s.widgetList()[std::size_t(i)];
        const Widgets& b = *m_s.selectBox;
        e.x = b.x;
        e.y = b.y;
        e.width = b.width;
        e.height = b.height;
        e.rotationAngle = m_frame.rotationAngle;
        if (!m_imageCrop || m_cropFor != b.id) {
            m_cropFor = b.id;
            m_imageCrop = std::make_unique<ImageCropEditor>(*m_logic, e, *m_frame.framePoints,
                                                            [this](const ImageWidget& w) {
                                                                if (m_s.selectBox)
                                                                    m_s.selectBox->imageWidget = w;
                                                            });
            m_imageCrop->report();
        } else {
            m_imageCrop->updateFrame(e, *m_frame.framePoints);
        }
    } else {
        m_imageCrop.reset();
    }
    if (m_frame.showVideoCrop() && i >= 0) {
        const Widgets& b = *m_s.selectBox;
        if (!m_videoCrop || m_cropFor != b.id) {
            Widgets e = *m_s.widgetList()[std::size_t(i)];
            e.x = b.x;
            e.y = b.y;
            e.width = b.width;
            e.height = b.height;
            e.rotationAngle = m_frame.rotationAngle;
            m_cropFor = b.id;
            m_videoCrop = std::make_unique<VideoCropEditor>(*m_logic, e, *m_frame.framePoints);
        } else {
            m_videoCrop->updateFlips(m_s.widgetList()[std::size_t(i)]->flipX,
                                     m_s.widgetList()[std::size_t(i)]->flipY);
        }
    } else {
        m_videoCrop.reset();
    }
    if (!m_imageCrop && !m_videoCrop)
        m_cropFor = 0;
}

QRegion DynamicBoxCanvas::frameViewRegion(bool guides) const {
    if (!m_s.selectBox)
        return {};
    const double c = m_frame.canvasScale();
    const QTransform t = documentToView();
    if (!guides) {
        // The box with its handles and knob.
        const QRectF local = m_frame.outlineRect().adjusted(-20 * c, -20 * c, 20 * c, 40 * c);
        return QRegion(
            t.mapRect(m_frame.boxToDocument().mapRect(local)).toAlignedRect().adjusted(-4, -4, 4, 4));
    }
    // Exactly the pixels the guides fill: where an old and a new guide both lie, the pixel stays
    // guide-coloured and needs no repaint.
    QRegion r;
    for (const QRect& g : guideViewRects())
        r += g;
    return r;
}

std::vector<QRect> DynamicBoxCanvas::guideViewRects() const {
    // Axis-aligned lines one view pixel wide, filled as thin rectangles.
    std::vector<QRect> out;
    if (!m_s.selectBox || !m_frame.showMoveAuxiliaryLine())
        return out;
    const QTransform t = documentToView();
    for (const TransformFrame::Segment& g : m_frame.auxiliaryLines) {
        const QPointF a = t.map(g.start), b = t.map(g.end);
        QRectF line = a.x() == b.x()
                          ? QRectF(a.x() - 0.5, std::min(a.y(), b.y()), 1, std::abs(b.y() - a.y()))
                          : QRectF(std::min(a.x(), b.x()), a.y() - 0.5, std::abs(b.x() - a.x()), 1);
        if (!std::isfinite(line.x()) || !std::isfinite(line.y()) || !std::isfinite(line.right()) ||
            !std::isfinite(line.bottom()))
            continue;
        line &= QRectF(rect()).adjusted(-8, -8, 8, 8); // what lies beyond the view is never seen
        const QRect px(QPoint(qRound(line.left()), qRound(line.top())),
                       QPoint(qRound(line.right()) - 1, qRound(line.bottom()) - 1));
        if (!px.isEmpty())
            out.push_back(px);
    }
    return out;
}

void DynamicBoxCanvas::refreshFrameArea() {
    const QRegion box = frameViewRegion(false);
    const std::vector<QRect> guideRects = guideViewRects();
    QRegion guides;
    for (const QRect& g : guideRects)
        guides += g;
    // A box moved by a step overlaps where it was: the rectangle around both is one cheap piece
    // to repaint instead of three.
    const QRect was = m_lastFrameRect.boundingRect(), now = box.boundingRect();
    const QRegion boxes = was.intersects(now) ? QRegion(was | now) : m_lastFrameRect | box;
    // A guide that stays where it was needs no repaint beyond the box's own area.
    QRegion changed = m_lastGuides ^ guides;
    // A guide that jumped to a line nearby: one strip around both lines costs far fewer draws
    // than two strips one pixel wide.
    for (const bool vertical : {true, false}) {
        auto along = [vertical](const std::vector<QRect>& rects) -> std::optional<QRect> {
            for (const QRect& r : rects)
                if (vertical ? r.width() == 1 && r.height() > 1 : r.height() == 1 && r.width() > 1)
                    return r;
            return std::nullopt;
        };
        const std::optional<QRect> a = along(m_lastGuideRects), b = along(guideRects);
        if (!a || !b)
            continue;
        const int gap = vertical ? std::abs(a->left() - b->left()) : std::abs(a->top() - b->top());
        const bool overlapAlong = vertical ? a->top() <= b->bottom() && b->top() <= a->bottom()
                                           : a->left() <= b->right() && b->left() <= a->right();
        if (gap > 0 && gap <= 16 && overlapAlong)
            changed += *a | *b;
    }
    update(boxes | changed);
    m_lastFrameRect = box;
    m_lastGuides = guides;
    m_lastGuideRects = guideRects;
}

void DynamicBoxCanvas::resizeEvent(QResizeEvent*) {
    syncSlots();
    m_lastFrameRect = frameViewRegion(false);
    m_lastGuides = frameViewRegion(true);
    m_lastGuideRects = guideViewRects();
}

// ---------------- painting ----------------

QRect DynamicBoxCanvas::PlacedIndex::cellSpan(const QRect& r) const {
    const QRect in = r & area;
    if (in.isEmpty())
        return {};
    return QRect(QPoint((in.left() - area.left()) / kCell, (in.top() - area.top()) / kCell),
                 QPoint((in.right() - area.left()) / kCell, (in.bottom() - area.top()) / kCell));
}

void DynamicBoxCanvas::PlacedIndex::file(std::size_t i, const QRect& r, bool add) {
    const QRect span = cellSpan(r);
    if (span.isEmpty())
        return;
    for (int y = span.top(); y <= span.bottom(); ++y)
        for (int x = span.left(); x <= span.right(); ++x) {
            std::vector<std::size_t>& cell = cells[std::size_t(y) * std::size_t(cols) + std::size_t(x)];
            if (add)
                cell.push_back(i);
            else if (auto it = std::find(cell.begin(), cell.end(), i); it != cell.end())
                cell.erase(it);
        }
}

void DynamicBoxCanvas::PlacedIndex::sync(const QRect& view, const std::vector<QRect>& placed) {
    if (view != area || placed.size() != at.size()) {
        area = view;
        cols = std::max(1, (view.width() + kCell - 1) / kCell);
        rows = std::max(1, (view.height() + kCell - 1) / kCell);
        cells.assign(std::size_t(cols) * std::size_t(rows), {});
        at = placed;
        mark.assign(placed.size(), 0);
        stamp = 0;
        for (std::size_t i = 0; i < placed.size(); ++i)
            file(i, placed[i], true);
        return;
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i] != at[i]) {
            file(i, at[i], false);
            file(i, placed[i], true);
            at[i] = placed[i];
        }
}

void DynamicBoxCanvas::PlacedIndex::collect(const QRect& r, const std::vector<QRect>& placed,
                                            std::vector<std::size_t>& out) {
    out.clear();
    if (++stamp == 0) {
        std::fill(mark.begin(), mark.end(), 0);
        stamp = 1;
    }
    const QRect span = cellSpan(r);
    if (span.isEmpty())
        return;
    for (int y = span.top(); y <= span.bottom(); ++y)
        for (int x = span.left(); x <= span.right(); ++x)
            for (std::size_t i : cells[std::size_t(y) * std::size_t(cols) + std::size_t(x)])
                if (mark[i] != stamp) {
                    mark[i] = stamp;
                    if (overlaps(placed[i], r))
                        out.push_back(i);
                }
    std::sort(out.begin(), out.end()); // drawing order
}

void DynamicBoxCanvas::paintEvent(QPaintEvent* event) {
    syncSlots();
    QPainter p(this);
    const QRegion dirty = event->region();
    const QTransform t = documentToView();
    const QRectF card(0, 0, m_s.templateInfo.width, m_s.templateInfo.height);
    const QRect cardView = t.mapRect(card).toAlignedRect();
    const double dpr = devicePixelRatioF();
    const double c = m_frame.canvasScale();
    // Scratch buffers kept between repaints: a drag step allocates nothing here.
    std::vector<QRect>& placed = m_paintPlaced;
    placed.resize(m_slots.size());
    std::vector<int> dirtySlots;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].dirty && std::none_of(m_awaitingMeasure.begin(), m_awaitingMeasure.end(),
                                             [i](const auto& a) { return std::size_t(a.first) == i; }))
            dirtySlots.push_back(int(i));
    ensureLayers(dirtySlots);
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        placed[i] = slotViewRect(int(i));
    const bool plainCard =
        !(m_s.templateInfo.gradient && !m_s.templateInfo.gradient->empty()) &&
        !(m_s.templateInfo.backgroundColor && !m_s.templateInfo.backgroundColor->isEmpty()) &&
        !(m_s.templateInfo.imgLocalFile && !m_s.templateInfo.imgLocalFile->isEmpty());
    // A card of one opaque colour is filled in view pixels, without a transform.
    std::optional<QColor> solidCard;
    if (!plainCard && m_s.templateInfo.backgroundOpacity >= 1 &&
        !(m_s.templateInfo.gradient && !m_s.templateInfo.gradient->empty()) &&
        !(m_s.templateInfo.imgLocalFile && !m_s.templateInfo.imgLocalFile->isEmpty()))
        if (const QColor bg = RenderPaint::parseColor(*m_s.templateInfo.backgroundColor, m_ctx);
            bg.alpha() == 255)
            solidCard = bg;
    const QRectF cardMapped = t.mapRect(card);
    const QRect cardFill(QPoint(qRound(cardMapped.left()), qRound(cardMapped.top())),
                         QPoint(qRound(cardMapped.right()) - 1, qRound(cardMapped.bottom()) - 1));
    const bool cropShown = m_s.selectBox && !m_s.isBatchEdit.value() && (m_imageCrop || m_videoCrop);
    const bool frameShown = m_s.selectBox && !m_s.isBatchEdit.value();
    QPoint frameAt;
    std::vector<QRect> guides;
    if (frameShown) {
        frameAt = prepareFrameRaster();
        guides = guideViewRects();
    }
    const QRect frameRect(frameAt, m_frameRaster.deviceIndependentSize().toSize());
    // Only the rasters that reach into a dirty rectangle are visited for it, band by band.
    std::vector<QRect> rects(dirty.begin(), dirty.end());
    // Qt cuts a region into bands: a rectangle beside a thin guide piece comes in several parts.
    // Parts one above the other with the same sides are painted as one.
    for (std::size_t a = 0; a < rects.size(); ++a)
        for (std::size_t b = a + 1; b < rects.size();) {
            if (rects[b].left() == rects[a].left() && rects[b].right() == rects[a].right() &&
                rects[b].top() == rects[a].bottom() + 1) {
                rects[a].setBottom(rects[b].bottom());
                rects.erase(rects.begin() + std::ptrdiff_t(b));
                b = a + 1;
            } else {
                ++b;
            }
        }
    m_placedIndex.sync(rect(), placed);
    std::vector<std::vector<std::size_t>>& touched = m_paintTouched;
    if (touched.size() < rects.size())
        touched.resize(rects.size());
    for (std::size_t k = 0; k < rects.size(); ++k) {
        std::vector<std::size_t>& list = touched[k];
        m_placedIndex.collect(rects[k], placed, list);
        if (m_hover >= 0 && std::size_t(m_hover) < m_slots.size()) {
            const auto at = std::lower_bound(list.begin(), list.end(), std::size_t(m_hover));
            if (at == list.end() || *at != std::size_t(m_hover))
                list.insert(at, std::size_t(m_hover));
        }
    }
    p.save();
    // A plain rectangular clip keeps the raster engine on its fast path (the widget's own region
    // clip would not): one per dirty rectangle. Inside it, bands low enough that Qt blends them
    // on this thread instead of waking its pool; a band draws the parts of the rasters that fall
    // into it, and sets a clip of its own only for what is drawn through a transform.
    constexpr int kBand = 64;
    QRect clip;
    auto clipTo = [&](const QRect& r) {
        if (clip != r) {
            p.setClipRect(r);
            clip = r;
        }
    };
    // Part of a raster placed at `at` (one image pixel per view pixel) that falls into band r.
    auto blit = [&](const QPoint& at, const QImage& img, const QRect& r) {
        const QRect part = QRect(at, img.size()) & r;
        if (!part.isEmpty())
            p.drawImage(part.topLeft(), img, part.translated(-at));
    };
    for (std::size_t k = 0; k < rects.size(); ++k) {
        const QRect& rect = rects[k];
        // Qt splits a blend by its height: a narrow rectangle goes in one piece.
        const int band = std::max(kBand, kBand * 256 / std::max(1, rect.width()));
        for (int y = rect.top(); y <= rect.bottom(); y += band) {
            const QRect r(rect.left(), y, rect.width(), std::min(band, rect.bottom() - y + 1));
            if (!clip.contains(r))
                clipTo(rect);
            const QRect inCard = r & cardView;
            if (inCard != r)
                p.fillRect(r, QColor(0xF2, 0xF3, 0xF5));
            if (!inCard.isEmpty()) {
                if (!solidCard || !cardFill.contains(inCard))
                    p.fillRect(inCard, Qt::white);
                if (solidCard) {
                    if (const QRect fill = inCard & cardFill; !fill.isEmpty())
                        p.fillRect(fill, *solidCard);
                } else if (!plainCard) {
                    clipTo(inCard);
                    p.setTransform(t);
                    CardRenderer::paintBackground(p, m_s.templateInfo, m_ctx);
                    p.resetTransform();
                }
                for (std::size_t i : touched[k]) {
                    const bool hover = int(i) == m_hover;
                    if (!overlaps(placed[i], inCard) && !hover)
                        continue;
                    const ElementLayer& l = m_slots[i].layer;
                    const Widgets& e = *m_s.widgetList()[i];
                    if (!e.isVisible)
                        continue;
                    const bool border = e.isBatchEditSelect || e.isMoveSelect;
                    if (border || hover) {
                        // Drawn just outside the box, behind the content.
                        clipTo(inCard);
                        const double w = (hover && !border) ? 1 : 2;
                        const QSizeF box = ElementRenderer::boxSize(e);
                        p.setTransform(ElementRenderer::boxTransform(e) * t);
                        p.setPen(QPen(ThemeConfig::primaryColor(), w * c));
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(QRectF(QPointF(0, 0), box)
                                       .adjusted(-w * c / 2, -w * c / 2, w * c / 2, w * c / 2));
                        p.resetTransform();
                    }
                    if (l.image.isNull() || l.opacity <= 0)
                        continue;
                    p.setOpacity(l.opacity);
                    if (const auto& live = m_slots[i].live) {
                        // A slider step: the last raster on the element's new box.
                        clipTo(inCard);
                        p.setRenderHint(QPainter::SmoothPixmapTransform);
                        p.setTransform(*live * QTransform::fromScale(1 / dpr, 1 / dpr));
                        p.drawImage(0, 0, l.image);
                        p.resetTransform();
                        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                    } else if (dpr == 1) {
                        blit(l.topLeft, l.image, inCard);
                    } else {
                        clipTo(inCard);
                        p.drawImage(QRectF(QPointF(l.topLeft) / dpr, QSizeF(l.image.size()) / dpr), l.image);
                    }
                    p.setOpacity(1);
                }
            }
            if (frameShown && !cropShown) {
                if (!clip.contains(r))
                    clipTo(rect);
                if (dpr == 1) {
                    blit(frameAt, m_frameRaster, r);
                } else if (frameRect.intersects(r)) {
                    clipTo(r);
                    p.drawImage(frameAt, m_frameRaster);
                }
                for (const QRect& g : guides)
                    if (const QRect part = g & r; !part.isEmpty())
                        p.fillRect(part, kGuide);
            }
        }
    }
    p.restore();
    if (cropShown) {
        // The crop editors lie between the elements and the frame.
        p.save();
        p.setClipRegion(dirty);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(t);
        const QRectF area = t.inverted().mapRect(QRectF(rect()));
        if (m_imageCrop)
            m_imageCrop->paint(p, area, m_ctx);
        if (m_videoCrop)
            m_videoCrop->paint(p, area, m_ctx);
        p.restore();
        for (const QRect& rect : dirty)
            for (int y = rect.top(); y <= rect.bottom(); y += kBand) {
                const QRect r(rect.left(), y, rect.width(), std::min(kBand, rect.bottom() - y + 1));
                p.setClipRect(r);
                p.drawImage(frameAt, m_frameRaster);
                for (const QRect& g : guides)
                    p.fillRect(g, kGuide);
            }
        p.setClipping(false);
    }
    if (m_s.isTextAreaMode())
        paintTextAreas(p, t);
    if (m_gesture == Gesture::marquee) {
        const QRectF r = t.mapRect(QRectF(m_s.selectStart, m_s.selectEnd).normalized());
        p.setPen(QPen(ThemeConfig::primaryColor(), 1));
        QColor fill = ThemeConfig::primaryColor();
        fill.setAlpha(30);
        p.setBrush(fill);
        p.drawRect(r);
    }
}

QRectF DynamicBoxCanvas::textAreaRect(const TextArea& a) {
    return QRectF(QPointF(std::min(a.startX, a.endX), std::min(a.startY, a.endY)),
                  QPointF(std::max(a.startX, a.endX), std::max(a.startY, a.endY)));
}

namespace {
// Handle centres of a rectangle, clockwise from the top-left corner.
std::array<QPointF, 8> canvasAreaHandles(const QRectF& r) {
    const QPointF c = r.center();
    return {r.topLeft(),     QPointF(c.x(), r.top()),    r.topRight(),   QPointF(r.right(), c.y()),
            r.bottomRight(), QPointF(c.x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), c.y())};
}
} // namespace

QRectF DynamicBoxCanvas::resizedTextArea(const QRectF& start, int handle, const QPointF& delta, bool alt,
                                         bool shift, const QRectF& bounds, double minSide) {
    const bool left = handle == 0 || handle == 6 || handle == 7;
    const bool right = handle == 2 || handle == 3 || handle == 4;
    const bool top = handle == 0 || handle == 1 || handle == 2;
    const bool bottom = handle == 4 || handle == 5 || handle == 6;
    // how much each moved edge moves outwards
    const double gx = left ? -delta.x() : right ? delta.x() : 0;
    const double gy = top ? -delta.y() : bottom ? delta.y() : 0;
    const double k = alt ? 2 : 1;
    double w = std::max(minSide, start.width() + k * gx);
    double h = std::max(minSide, start.height() + k * gy);
    if (shift && start.width() > 0 && start.height() > 0) {
        const bool sideOnlyY = !left && !right;
        const double f = sideOnlyY ? h / start.height() : w / start.width();
        w = std::max(minSide, start.width() * f);
        h = std::max(minSide, start.height() * f);
    }
    QRectF r(0, 0, w, h);
    if (alt) {
        r.moveCenter(start.center());
    } else {
        // the opposite edges stay; a side handle with Shift grows about its own middle
        const double x = left ? start.right() - w : right ? start.left() : start.center().x() - w / 2;
        const double y = top ? start.bottom() - h : bottom ? start.top() : start.center().y() - h / 2;
        r.moveTopLeft(QPointF(x, y));
    }
    return r & bounds;
}

int DynamicBoxCanvas::textAreaHandleAt(int k, const QPointF& doc) const {
    if (!m_s.templateInfo.textAreas || k < 0 || k >= int(m_s.templateInfo.textAreas->size()))
        return -1;
    const double ds = m_s.documentScale > 0 ? m_s.documentScale : 1;
    const double half = 12 * ds;
    const auto handles = canvasAreaHandles(textAreaRect((*m_s.templateInfo.textAreas)[std::size_t(k)]));
    for (int i = 0; i < 8; ++i)
        if (std::abs(doc.x() - handles[std::size_t(i)].x()) <= half &&
            std::abs(doc.y() - handles[std::size_t(i)].y()) <= half)
            return i;
    return -1;
}

bool DynamicBoxCanvas::pressTextArea(const QPointF& doc) {
    if (!m_s.templateInfo.textAreas)
        return false;
    const int n = int(m_s.templateInfo.textAreas->size());
    // the top (last drawn) area first
    for (int k = n - 1; k >= 0; --k) {
        const int handle = textAreaHandleAt(k, doc);
        const QRectF r = textAreaRect((*m_s.templateInfo.textAreas)[std::size_t(k)]);
        if (handle >= 0 || r.contains(doc)) {
            m_areaDrag = {k, handle, r, doc};
            return true;
        }
    }
    return false;
}

void DynamicBoxCanvas::dragTextArea(const QPointF& doc, Qt::KeyboardModifiers mods) {
    auto& areas = m_s.templateInfo.textAreas;
    if (!areas || m_areaDrag.index < 0 || m_areaDrag.index >= int(areas->size()))
        return;
    const QRectF bounds(0, 0, m_s.templateInfo.width, m_s.templateInfo.height);
    const QPointF d = doc - m_areaDrag.pressDoc;
    QRectF r;
    if (m_areaDrag.handle < 0) {
        r = m_areaDrag.start.translated(d);
        // it stops at the document's edge
        r.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, bounds.width() - r.width())));
        r.moveTop(std::clamp(r.top(), 0.0, std::max(0.0, bounds.height() - r.height())));
    } else {
        const double ds = m_s.documentScale > 0 ? m_s.documentScale : 1;
        r = resizedTextArea(m_areaDrag.start, m_areaDrag.handle, d, mods & Qt::AltModifier,
                            mods & Qt::ShiftModifier, bounds, 10 * ds);
    }
    TextArea& a = (*areas)[std::size_t(m_areaDrag.index)];
    a.startX = r.left();
    a.startY = r.top();
    a.endX = r.right();
    a.endY = r.bottom();
    m_logic->announce(DynamicBoxLogic::Refresh::document);
    update();
}

void DynamicBoxCanvas::paintTextAreas(QPainter& p, const QTransform& t) {
    if (!m_s.templateInfo.textAreas)
        return;
    const double ds = m_s.documentScale > 0 ? m_s.documentScale : 1;
    const QColor primary = ThemeConfig::primaryColor();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(t.mapRect(QRectF(0, 0, m_s.templateInfo.width, m_s.templateInfo.height)));
    p.setTransform(t);
    QFont badgeFont = font();
    badgeFont.setPixelSize(std::max(1, qRound(10 * ds)));
    const auto& areas = *m_s.templateInfo.textAreas;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        const QRectF r = textAreaRect(areas[k]);
        const double line = 1.2 * ds;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(primary, line));
        p.drawRect(r.adjusted(-line / 2, -line / 2, line / 2, line / 2)); // outside the edge
        const QRectF badge(r.left() + 5 * ds, r.top() + 5 * ds, 16 * ds, 16 * ds);
        p.setPen(QPen(primary, 0.5 * ds));
        p.setBrush(Qt::white);
        p.drawEllipse(badge);
        p.setPen(primary);
        p.setFont(badgeFont);
        p.drawText(badge, Qt::AlignCenter, QString::number(k + 1));
        p.setPen(Qt::NoPen);
        p.setBrush(primary);
        const auto handles = canvasAreaHandles(r);
        for (int i = 0; i < 8; ++i) {
            const QPointF c = handles[std::size_t(i)];
            if (i % 2 == 0) {
                p.drawEllipse(c, 4.5 * ds, 4.5 * ds);
            } else {
                const bool horizontal = i == 1 || i == 5;
                const QSizeF bar = horizontal ? QSizeF(32 * ds, 6 * ds) : QSizeF(6 * ds, 32 * ds);
                p.drawRoundedRect(QRectF(c - QPointF(bar.width() / 2, bar.height() / 2), bar), 4 * ds,
                                  4 * ds);
            }
        }
    }
    p.restore();
}

void DynamicBoxCanvas::paintFrameShapes(QPainter& p, double c) {
    const QRectF box = m_frame.outlineRect();
    if (!m_s.isVideoCrop.value()) {
        p.setBrush(Qt::NoBrush);
        if (m_frame.isGroup()) {
            QPen pen(ThemeConfig::primaryColor(), 2 * c);
            pen.setDashPattern({1, 3.5});
            p.setPen(pen);
            p.drawRect(box.adjusted(-5 * c, -5 * c, 5 * c, 5 * c));
        } else {
            p.setPen(QPen(ThemeConfig::primaryColor(), 2 * c));
            p.drawRect(box.adjusted(-c, -c, c, c));
        }
    }
    for (CornerPosition h : m_frame.visibleHandles()) {
        const QRectF v = m_frame.handleVisual(h);
        if (h == CornerPosition::left || h == CornerPosition::right || h == CornerPosition::top ||
            h == CornerPosition::bottom)
            whiteBar(p, v, c);
        else
            whiteDisc(p, v, c);
    }
    if (m_s.selectBox->isLock) {
        whiteDisc(p, m_frame.lockBadgeRect(), c);
        lockIcon(p, m_frame.lockBadgeRect(), c);
    }
    if (m_frame.knobVisible()) {
        whiteDisc(p, m_frame.knobRect(), c);
        rotateIcon(p, m_frame.knobRect(), c);
    }
}

QPoint DynamicBoxCanvas::prepareFrameRaster() {
    // The outline, handles, badge and knob look the same wherever the box stands: they are drawn
    // once into a raster that a move only places again.
    const QTransform t = documentToView();
    const double c = m_frame.canvasScale();
    const QTransform m = m_frame.boxToDocument() * t;
    const double fx = m.dx() - std::floor(m.dx()), fy = m.dy() - std::floor(m.dy());
    const FrameRasterKey key{m.m11(),
                             m.m12(),
                             m.m21(),
                             m.m22(),
                             std::round(fx * 8),
                             std::round(fy * 8),
                             c,
                             m_frame.width,
                             m_frame.height,
                             devicePixelRatioF(),
                             int(m_frame.visibleHandles().size()),
                             m_frame.isGroup(),
                             m_s.isVideoCrop.value(),
                             m_s.selectBox->isLock,
                             m_frame.knobVisible()};
    if (!m_frameRasterKey || !(*m_frameRasterKey == key)) {
        const double dpr = devicePixelRatioF();
        const QTransform local = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), fx, fy);
        const QRectF extent = m_frame.outlineRect().adjusted(-20 * c, -20 * c, 20 * c, 40 * c);
        const QRect bounds = local.mapRect(extent).toAlignedRect();
        m_frameRaster = QImage(bounds.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_frameRaster.setDevicePixelRatio(dpr);
        m_frameRaster.fill(0);
        m_frameRasterOffset = bounds.topLeft();
        m_frameRasterKey = key;
        QPainter f(&m_frameRaster);
        f.setRenderHint(QPainter::Antialiasing);
        f.setTransform(local * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
        paintFrameShapes(f, c);
    }
    return QPoint(int(std::floor(m.dx())), int(std::floor(m.dy()))) + m_frameRasterOffset;
}

// ---------------- input ----------------

void DynamicBoxCanvas::updateCursor(const QPointF& doc) {
    if (m_imageCrop || m_videoCrop) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (m_s.isTextAreaMode() && m_s.templateInfo.textAreas) {
        for (std::size_t k = 0; k < m_s.templateInfo.textAreas->size(); ++k)
            if (textAreaRect((*m_s.templateInfo.textAreas)[k]).contains(doc) ||
                textAreaHandleAt(int(k), doc) >= 0) {
                setCursor(Qt::ClosedHandCursor);
                return;
            }
    }
    switch (m_frame.hasBox() ? m_frame.handleAt(doc) : CornerPosition::none) {
    case CornerPosition::left:
    case CornerPosition::right:
        setCursor(Qt::SizeHorCursor);
        return;
    case CornerPosition::top:
    case CornerPosition::bottom:
        setCursor(Qt::SizeVerCursor);
        return;
    case CornerPosition::none:
        break;
    default:
        setCursor(Qt::PointingHandCursor);
        return;
    }
    if (m_frame.knobAt(doc))
        setCursor(Qt::PointingHandCursor);
    else if (m_frame.boxContains(doc))
        setCursor(Qt::ClosedHandCursor);
    else
        unsetCursor();
}

void DynamicBoxCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_pressPos = m_lastPos = e->position();
    const QPointF doc = toDocument(m_pressPos);
    m_pressElement = elementAt(doc);
    m_pressHandle = CornerPosition::none;
    m_pressKnob = false;
    if (m_imageCrop || m_videoCrop) {
        m_gesture = Gesture::crop;
        if (m_imageCrop)
            m_imageCrop->dragStart();
        if (m_videoCrop)
            m_videoCrop->dragStart();
        return;
    }
    if (m_s.isTextAreaMode() && pressTextArea(doc)) {
        m_gesture = Gesture::area;
        return;
    }
    if (m_frame.hasBox() && !m_s.isBatchEdit.value()) {
        m_pressHandle = m_frame.handleAt(doc);
        m_pressKnob = m_pressHandle == CornerPosition::none && m_frame.knobAt(doc);
    }
    m_gesture = Gesture::pending;
}

void DynamicBoxCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    const QPointF doc = toDocument(pos);
    if (m_gesture == Gesture::none) {
        int hover = -1;
        const int i = elementAt(doc);
        if (i >= 0 && !m_s.isCapturing && i != m_s.selectIndex && !canTap())
            hover = i;
        if (hover != m_hover) {
            const QRect a = slotViewRect(m_hover), b = slotViewRect(hover);
            m_hover = hover;
            update(a | b);
        }
        updateCursor(doc);
        return;
    }
    const QPointF delta = pos - m_lastPos;
    m_lastPos = pos;
    if (m_gesture == Gesture::area) {
        dragTextArea(doc, e->modifiers());
        return;
    }
    if (m_gesture == Gesture::crop) {
        const QPointF d = delta / viewScale();
        if (m_imageCrop)
            m_imageCrop->dragUpdate(d);
        if (m_videoCrop)
            m_videoCrop->dragUpdate(d);
        update();
        return;
    }
    if (m_gesture == Gesture::pending) {
        if (QLineF(pos, m_pressPos).length() <= kDragSlop)
            return;
        if (m_pressHandle != CornerPosition::none) {
            m_gesture = Gesture::handle;
            m_frame.onHandlePanStart(m_pressHandle, m_pressPos, [this](QPointF d) { return toView(d); });
        } else if (m_pressKnob) {
            m_gesture = Gesture::knob;
            m_frame.onRotateStart(toDocument(m_pressPos));
        } else if (m_frame.hasBox() && !m_s.isBatchEdit.value()) {
            m_gesture = Gesture::move;
            m_frame.onDragPanStart(m_pressPos);
        } else if (!qFuzzyCompare(m_s.zoom, 1.0)) {
            m_gesture = Gesture::pan; // zoomed: a drag moves the view
        } else if (!m_s.isImageCrop.value()) {
            m_gesture = Gesture::marquee;
            m_logic->onPanStartCanvas(mapToGlobal(m_pressPos));
        } else {
            m_gesture = Gesture::none;
            return;
        }
    }
    switch (m_gesture) {
    case Gesture::move:
        m_dragStep = true;
        m_frame.onDragPanUpdate(pos, pos - (pos - delta), e->modifiers() & Qt::ShiftModifier);
        m_dragStep = false;
        break;
    case Gesture::handle:
        m_frame.onHandlePanUpdate(pos);
        break;
    case Gesture::knob:
        m_frame.onRotateUpdate(doc);
        break;
    case Gesture::marquee:
        m_logic->onPanUpdateCanvas(mapToGlobal(pos));
        update();
        return;
    case Gesture::pan: {
        const QTransform tc = zoomTransform();
        setZoomTransform(tc.m11(), QPointF(tc.dx(), tc.dy()) + delta);
        return;
    }
    default:
        return;
    }
    refreshFrameArea();
}

void DynamicBoxCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const Gesture g = m_gesture;
    m_gesture = Gesture::none;
    switch (g) {
    case Gesture::pending:
        tapElement(m_pressElement);
        break;
    case Gesture::move: {
        m_frame.onPanEnd();
        const int token = ++m_guideTimerToken;
        QTimer::singleShot(kGuideClearMs, this, [this, token] {
            if (token != m_guideTimerToken)
                return;
            m_frame.updateAuxiliaryLine(false);
            refreshFrameArea();
        });
        break;
    }
    case Gesture::handle:
        m_frame.onHandlePanEnd();
        break;
    case Gesture::knob:
        m_frame.onRotateEnd();
        break;
    case Gesture::crop:
        if (m_imageCrop)
            m_imageCrop->dragEnd();
        update();
        return;
    case Gesture::marquee:
        m_logic->onPanEndCanvas();
        update();
        return;
    case Gesture::pan:
        endZoomGesture();
        return;
    case Gesture::area: {
        // one undo step per move or resize of an area, so the draft has it
        const bool moved =
            m_areaDrag.index >= 0 && m_s.templateInfo.textAreas &&
            m_areaDrag.index < int(m_s.templateInfo.textAreas->size()) &&
            textAreaRect((*m_s.templateInfo.textAreas)[std::size_t(m_areaDrag.index)]) != m_areaDrag.start;
        m_areaDrag = {};
        if (moved)
            m_logic->saveStepNode();
        update();
        return;
    }
    case Gesture::none:
        return;
    }
    refreshFrameArea();
}

void DynamicBoxCanvas::wheelEvent(QWheelEvent* e) {
    if (!m_imageCrop && !m_videoCrop) {
        // the view zooms, except in image crop mode
        if (m_s.isImageCrop.value() || e->angleDelta().y() == 0) {
            e->ignore();
            return;
        }
        zoomAt(e->position(), std::pow(1.1, e->angleDelta().y() / 120.0));
        const int token = ++m_wheelToken;
        QTimer::singleShot(kWheelGestureMs, this, [this, token] {
            if (token == m_wheelToken)
                endZoomGesture();
        });
        return;
    }
    // One notch is 20 scroll units, scrolling down (towards the user) zooms out.
    const double deltaY = -e->angleDelta().y() / 6.0;
    const QPointF focal = toDocument(e->position());
    if (m_imageCrop)
        m_imageCrop->wheel(deltaY, focal);
    if (m_videoCrop)
        m_videoCrop->wheel(deltaY, focal);
    update();
}

void DynamicBoxCanvas::leaveEvent(QEvent*) {
    if (m_hover >= 0) {
        const QRect r = slotViewRect(m_hover);
        m_hover = -1;
        update(r);
    }
}
