#include "widget/dynamic_box/render/element_renderer.h"

#include "common/base/work_pools.h"
#include "widget/dynamic_box/render/render_paint.h"
#include "widget/dynamic_box/render/widget_image_util.h"
#include "widget/dynamic_box/render/widget_shape_util.h"
#include "widget/dynamic_box/render/widget_text_util.h"
#include "widget/dynamic_box/render/widget_video_util.h"

#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

namespace {
constexpr double kMinBox = 10;

void mirror(QPainter& p, const Widgets& e, const QSizeF& box) {
    if (!e.flipX && !e.flipY)
        return;
    p.translate(e.flipX ? box.width() : 0, e.flipY ? box.height() : 0);
    p.scale(e.flipX ? -1 : 1, e.flipY ? -1 : 1);
}

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// Appends every drawn field of a record in binary form: a cheap, exact identity of its look.
// Where an element stands (id, position, corner points) is left out, so a move keeps its key, and
// so are the opacities composed with the layer (the element's and its picture's), so a change of
// opacity draws the same raster again.
class KeyWriter {
public:
    // withoutBox also leaves out the box's size and angle.
    // Written to a std::string: QByteArray's append goes through its general insert each time.
    explicit KeyWriter(std::string& out, bool withoutBox = false)
        : m_out(out)
        , m_withoutBox(withoutBox) {}
    template <class T> void operator()(const char* name, const T& v) {
        auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
        if (m_textLayout) {
            // A text record alone, for what its layout reads.
            if (m_depth == 1 && (is("fontColor") || is("fontOpacity") || is("gradient") ||
                                 is("gradientDegree") || is("fontStrokeColor") || is("fontStrokeOpacity") ||
                                 is("fontStrokeGradient") || is("fontStrokeGradientDegree")))
                return;
            put(v);
            return;
        }
        if (m_depth == 1 && (is("id") || is("x") || is("y") || is("cornerPoint") || is("opacity")))
            return;
        if (m_withoutBox && m_depth == 1 && (is("width") || is("height") || is("rotationAngle")))
            return;
        if (m_depth == 2 && m_inImage && is("opacity"))
            return;
        const bool image = m_depth == 1 && is("imageWidget");
        if (image)
            m_inImage = true;
        put(v);
        if (image)
            m_inImage = false;
    }
    template <class T> void required(const char* name, const T& v) { (*this)(name, v); }

    template <class T> void put(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            m_out.push_back(char(v));
        } else if constexpr (std::is_arithmetic_v<T>) {
            m_out.append(reinterpret_cast<const char*>(&v), sizeof v);
        } else if constexpr (std::is_enum_v<T>) {
            const auto x = static_cast<std::underlying_type_t<T>>(v);
            m_out.append(reinterpret_cast<const char*>(&x), sizeof x);
        } else if constexpr (std::is_same_v<T, QString>) {
            const qint32 n = qint32(v.size());
            m_out.append(reinterpret_cast<const char*>(&n), sizeof n);
            m_out.append(reinterpret_cast<const char*>(v.constData()), std::size_t(n) * 2);
        } else if constexpr (IsOptional<T>::value) {
            m_out.push_back(char(v.has_value()));
            if (v)
                put(*v);
        } else if constexpr (json::IsVector<T>::value) {
            const qint32 n = qint32(v.size());
            m_out.append(reinterpret_cast<const char*>(&n), sizeof n);
            for (const auto& item : v)
                put(item);
        } else {
            ++m_depth;
            const_cast<T&>(v).visit(*this);
            --m_depth;
        }
    }

    // Leaves out what only a text's paint reads; for a text record written alone.
    void textLayoutOnly() { m_textLayout = true; }

private:
    std::string& m_out;
    bool m_withoutBox;
    bool m_textLayout = false;
    int m_depth = 0;
    bool m_inImage = false;
};

// v to its first digits: a scale that differs only by rounding noise finds the same layer.
// std::to_chars: QByteArray::number takes a slow exact path for a precision.
void appendRounded(std::string& key, double v, int digits = 12) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits).ptr;
    key.append(text, std::size_t(end - text));
    key += ',';
}

// What decides an element's pixels apart from where it stands.
QByteArray layerKey(const Widgets& e, const QTransform& m, const RenderContext& ctx,
                    const ElementPaintOptions& o) {
    std::string key;
    key.reserve(1024);
    KeyWriter writer(key);
    writer.put(e);
    key += char(e.isVisible);
    auto frac = [](double v) { return int(std::lround((v - std::floor(v)) * 64)) % 64; };
    for (const double v : {m.m11(), m.m12(), m.m21(), m.m22()})
        appendRounded(key, v);
    const auto put = [&key](qint64 v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(frac(m.dx()));
    put(frac(m.dy()));
    appendRounded(key, o.zoom, 6);
    key += char(o.hideImage) + 2 * char(o.hideVideo) + 4 * char(o.liveVideo);
    put(ctx.fallbackColor.rgba());
    if (e.textWidget) {
        const TextWidget& t = *e.textWidget;
        const QByteArray family = ctx.resolveFamily(t.fontFamily.value_or(QString())).toUtf8();
        put(family.size());
        key.append(family.constData(), std::size_t(family.size()));
        put(t.fontShaderImage.cacheKey());
        put(t.strokeShader.cacheKey());
    }
    if (e.videoWidget && ctx.videos) {
        put(ctx.videos->cover(e.id).cacheKey());
        if (o.liveVideo) {
            put(ctx.videos->liveFrame(e.id).cacheKey());
            if (auto c = ctx.videos->pendingCropTopLeft(e.id)) {
                appendRounded(key, c->x(), 6);
                appendRounded(key, c->y(), 6);
            }
        }
    }
    return QByteArray(key.data(), qsizetype(key.size()));
}

// What a text's layout is made from: its record but for what only its paint reads (colours,
// opacities, gradients), its box, the zoom (shadows widen its bounds) and the family it uses.
QByteArray textLayoutKey(const Widgets& e, const RenderContext& ctx, const ElementPaintOptions& o) {
    const TextWidget& t = *e.textWidget;
    std::string key;
    key.reserve(512);
    KeyWriter writer(key);
    writer.textLayoutOnly();
    writer.put(t);
    const QSizeF box = ElementRenderer::boxSize(e);
    writer.put(box.width());
    writer.put(box.height());
    writer.put(o.zoom);
    writer.put(ctx.resolveFamily(t.fontFamily.value_or(QString())));
    return QByteArray(key.data(), qsizetype(key.size()));
}

// A text's bounds in its box, mirrored as it is drawn.
QRectF mirroredBounds(const Widgets& e, const QSizeF& box, const QRectF& b) {
    if (!e.flipX && !e.flipY)
        return b;
    QTransform m;
    m.translate(e.flipX ? box.width() : 0, e.flipY ? box.height() : 0);
    m.scale(e.flipX ? -1 : 1, e.flipY ? -1 : 1);
    return m.mapRect(b);
}

// Whether this thread has laid a text out before, and so holds font engines of its own.
thread_local bool t_laidOutText = false;

std::optional<WidgetTextUtil::Prepared> layOut(const Widgets& e, const RenderContext& ctx,
                                               const ElementPaintOptions& opts) {
    if (e.type != WidgetType::text || !e.textWidget)
        return std::nullopt;
    t_laidOutText = true;
    return WidgetTextUtil::prepare(*e.textWidget, ElementRenderer::boxSize(e), ctx, opts.zoom);
}

// text: the element's layout when it is a text laid out already. painted: where the layout goes
// once painted, keeping its coverage.
ElementLayer rasterise(const Widgets& e, const QTransform& local, const RenderContext& ctx,
                       const ElementPaintOptions& opts, std::optional<WidgetTextUtil::Prepared> text = {},
                       std::optional<WidgetTextUtil::Prepared>* painted = nullptr) {
    ElementLayer out;
    out.opacity = ElementRenderer::opacity(e);
    // A text is laid out once for its bounds and its paint.
    const QSizeF box = ElementRenderer::boxSize(e);
    if (!text)
        text = layOut(e, ctx, opts);
    const QRectF bounds =
        text ? mirroredBounds(e, box, text->bounds()) : ElementRenderer::contentBounds(e, ctx, opts);
    QRect dev = local.mapRect(bounds).toAlignedRect();
    constexpr qint64 kMaxPixels = 80ll * 1000 * 1000;
    if (dev.isEmpty() || qint64(dev.width()) * dev.height() > kMaxPixels)
        return out;
    out.topLeft = dev.topLeft();
    out.image = QImage(dev.size(), QImage::Format_ARGB32_Premultiplied);
    out.image.fill(0);
    QPainter p(&out.image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setTransform(local * QTransform::fromTranslate(-dev.left(), -dev.top()));
    if (text) {
        mirror(p, e, box);
        if (painted) {
            text->paintKeepingCoverage(p);
            *painted = std::move(text);
        } else {
            text->paint(p);
        }
    } else {
        ElementRenderer::paintContent(p, e, ctx, opts);
    }
    return out;
}
} // namespace

std::optional<ElementLayer> RenderLayerCache::find(const QByteArray& key) {
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    it->used = ++m_tick;
    return it->layer;
}

void RenderLayerCache::insert(const QByteArray& key, const ElementLayer& layer) {
    QMutexLocker lock(&m_mutex);
    insertLocked(key, layer);
}

void RenderLayerCache::insertRepaint(qint64 id, const QByteArray& key, const ElementLayer& layer) {
    QMutexLocker lock(&m_mutex);
    auto last = m_repaints.find(id);
    if (last != m_repaints.end() && *last != key) {
        if (auto old = m_entries.find(*last); old != m_entries.end()) {
            m_bytes -= old->layer.image.sizeInBytes();
            m_entries.erase(old);
        }
    }
    m_repaints.insert(id, key);
    insertLocked(key, layer);
}

void RenderLayerCache::insertLocked(const QByteArray& key, const ElementLayer& layer) {
    const qint64 size = layer.image.sizeInBytes();
    if (size > m_budget)
        return;
    auto old = m_entries.find(key);
    if (old != m_entries.end()) {
        m_bytes -= old->layer.image.sizeInBytes();
        m_entries.erase(old);
    }
    while (m_bytes + size > m_budget && !m_entries.isEmpty()) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        m_bytes -= oldest->layer.image.sizeInBytes();
        m_entries.erase(oldest);
    }
    m_entries.insert(key, Entry{layer, ++m_tick});
    m_bytes += size;
    ++m_insertions;
}

void RenderLayerCache::clear() {
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_layouts.clear();
    m_repaints.clear();
    m_bytes = 0;
}

int RenderLayerCache::insertions() const {
    QMutexLocker lock(&m_mutex);
    return m_insertions;
}

std::optional<WidgetTextUtil::Prepared> RenderLayerCache::textLayout(qint64 id, const QByteArray& layoutKey) {
    QMutexLocker lock(&m_mutex);
    auto it = m_layouts.find(id);
    if (it == m_layouts.end() || it->key != layoutKey)
        return std::nullopt;
    it->used = ++m_tick;
    return it->layout;
}

void RenderLayerCache::keepTextLayout(qint64 id, const QByteArray& layoutKey,
                                      const WidgetTextUtil::Prepared& layout) {
    QMutexLocker lock(&m_mutex);
    if (!m_layouts.contains(id) && m_layouts.size() >= kKeptLayouts) {
        auto oldest = m_layouts.begin();
        for (auto it = m_layouts.begin(); it != m_layouts.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        m_layouts.erase(oldest);
    }
    m_layouts.insert(id, KeptLayout{layoutKey, layout, ++m_tick});
}

int RenderLayerCache::count() const {
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

qint64 RenderLayerCache::bytes() const {
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

QByteArray ElementRenderer::contentKey(const Widgets& e) {
    std::string key;
    key.reserve(512);
    KeyWriter writer(key, true);
    writer.put(e);
    return QByteArray(key.data(), qsizetype(key.size()));
}

QSizeF ElementRenderer::boxSize(const Widgets& e) {
    auto side = [](double v) { return std::isfinite(v) ? std::max(v, kMinBox) : kMinBox; };
    return {side(e.width), side(e.height)};
}

QTransform ElementRenderer::boxTransform(const Widgets& e) {
    const QSizeF box = boxSize(e);
    const double x = std::isfinite(e.x) ? e.x : 0;
    const double y = std::isfinite(e.y) ? e.y : 0;
    QTransform t;
    t.translate(x, y);
    if (e.rotationAngle != 0 && std::isfinite(e.rotationAngle)) {
        t.translate(box.width() / 2, box.height() / 2);
        t.rotateRadians(e.rotationAngle);
        t.translate(-box.width() / 2, -box.height() / 2);
    }
    return t;
}

double ElementRenderer::opacity(const Widgets& e) {
    double o = std::clamp(e.opacity, 0.0, 1.0);
    if (e.type == WidgetType::image && e.imageWidget)
        o *= std::clamp(e.imageWidget->opacity, 0.0, 1.0);
    return o;
}

QRectF ElementRenderer::contentBounds(const Widgets& e, const RenderContext& ctx,
                                      const ElementPaintOptions& opts) {
    const QSizeF box = boxSize(e);
    const QRectF boxRect(QPointF(0, 0), box);
    switch (e.type) {
    case WidgetType::text: {
        if (!e.textWidget)
            return {};
        return mirroredBounds(e, box, WidgetTextUtil::prepare(*e.textWidget, box, ctx, opts.zoom).bounds());
    }
    case WidgetType::image:
        return WidgetImageUtil::paintBounds(e, box);
    default:
        return boxRect;
    }
}

void ElementRenderer::paintContent(QPainter& p, const Widgets& e, const RenderContext& ctx,
                                   const ElementPaintOptions& opts) {
    const QSizeF box = boxSize(e);
    p.save();
    switch (e.type) {
    case WidgetType::text:
        if (e.textWidget) {
            mirror(p, e, box);
            WidgetTextUtil::prepare(*e.textWidget, box, ctx, opts.zoom).paint(p);
        }
        break;
    case WidgetType::image:
        if (e.imageWidget)
            WidgetImageUtil::paint(p, e, box, ctx, opts.hideImage);
        break;
    case WidgetType::shape:
        if (e.shapeWidget) {
            mirror(p, e, box);
            WidgetShapeUtil::paint(p, *e.shapeWidget, box, ctx);
        }
        break;
    case WidgetType::video:
        if (e.videoWidget) {
            if (opts.liveVideo)
                WidgetVideoUtil::paintLive(p, e, box, ctx, opts.hideVideo);
            else
                WidgetVideoUtil::paintStatic(p, e, box, ctx);
        }
        break;
    default:
        break;
    }
    p.restore();
}

ElementLayer ElementRenderer::layer(const Widgets& e, const QTransform& documentToDevice,
                                    const RenderContext& ctx, const ElementPaintOptions& opts) {
    const QTransform local = boxTransform(e) * documentToDevice;
    if (!ctx.layers)
        return rasterise(e, local, ctx, opts);
    const QByteArray key = layerKey(e, local, ctx, opts);
    const QPoint origin(int(std::floor(local.dx())), int(std::floor(local.dy())));
    if (auto hit = ctx.layers->find(key)) {
        hit->topLeft += origin;
        hit->opacity = opacity(e);
        return *hit;
    }
    ElementLayer made;
    if (opts.keepTextLayout && e.type == WidgetType::text && e.textWidget) {
        // A text painted anew without being laid out anew (a change of colour) takes its last
        // layout, and with it the coverage of its glyphs where it lands as before.
        const QByteArray layoutKey = textLayoutKey(e, ctx, opts);
        std::optional<WidgetTextUtil::Prepared> text;
        const std::optional<WidgetTextUtil::Prepared> kept = ctx.layers->textLayout(e.id, layoutKey);
        if (kept)
            text = kept->withText(*e.textWidget);
        else
            text = layOut(e, ctx, opts);
        std::optional<WidgetTextUtil::Prepared> painted;
        made = rasterise(e, local, ctx, opts, std::move(text), &painted);
        if (painted)
            ctx.layers->keepTextLayout(e.id, layoutKey, *painted);
        if (kept) {
            ElementLayer stored = made;
            stored.topLeft -= origin;
            ctx.layers->insertRepaint(e.id, key, stored);
            return made;
        }
    } else {
        made = rasterise(e, local, ctx, opts);
    }
    ElementLayer stored = made;
    stored.topLeft -= origin;
    ctx.layers->insert(key, stored);
    return made;
}

QList<ElementLayer> ElementRenderer::layers(const std::vector<LayerRequest>& requests,
                                            const RenderContext& ctx) {
    auto draw = [&ctx](const LayerRequest& r) {
        return layer(*r.element, r.documentToDevice, ctx, r.options);
    };
    if (requests.size() <= 1)
        return requests.empty() ? QList<ElementLayer>() : QList<ElementLayer>{draw(requests.front())};
    if (WorkPools::inFrame())
        return QtConcurrent::blockingMapped<QList<ElementLayer>>(WorkPools::frame(), requests, draw);
    return QtConcurrent::mapped(WorkPools::frame(), requests, draw).results();
}

void ElementRenderer::paint(QPainter& p, const Widgets& e, const RenderContext& ctx,
                            const ElementPaintOptions& opts) {
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const ElementLayer l = layer(e, p.deviceTransform(), ctx, opts);
    if (l.image.isNull() || l.opacity <= 0)
        return;
    p.save();
    p.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.setOpacity(p.opacity() * l.opacity);
    p.drawImage(l.topLeft, l.image);
    p.restore();
}

namespace {
// Runs draw once, or with band > 0 once for each band of that many rows of the painter's image
// (clipped to the band), so Qt fills each band on the calling thread.
template <class F> void inBands(QPainter& p, int band, F&& draw) {
    if (band <= 0 || !p.device()) {
        draw();
        return;
    }
    const int w = p.device()->width(), h = p.device()->height();
    const QTransform world = p.transform();
    for (int y = 0; y < h; y += band) {
        p.save();
        p.resetTransform();
        p.setClipRect(QRect(0, y, w, std::min(band, h - y)), Qt::IntersectClip);
        p.setTransform(world);
        draw();
        p.restore();
    }
}

void paintBackgroundIn(QPainter& p, const CardTemplateEntity& doc, const RenderContext& ctx, int band) {
    const QRectF card(0, 0, doc.width, doc.height);
    if (card.isEmpty())
        return;
    // The fill's own opacity: the canvas lays it over white, a PNG keeps it see-through.
    const double fillOpacity =
        std::isfinite(doc.backgroundOpacity) ? std::clamp(doc.backgroundOpacity, 0.0, 1.0) : 1.0;
    const double before = p.opacity();
    p.setOpacity(before * fillOpacity);
    if (doc.gradient && !doc.gradient->empty()) {
        const QBrush gradient = RenderPaint::linearGradient(card, *doc.gradient, doc.gradientDegree, ctx);
        inBands(p, band, [&] { p.fillRect(card, gradient); });
    } else if (doc.backgroundColor && !doc.backgroundColor->isEmpty()) {
        const QColor colour = RenderPaint::parseColor(*doc.backgroundColor, ctx);
        inBands(p, band, [&] { p.fillRect(card, colour); });
    }
    p.setOpacity(before);
    if (doc.imgLocalFile && !doc.imgLocalFile->isEmpty()) {
        const QImage pic = ctx.picture(*doc.imgLocalFile);
        if (!pic.isNull()) {
            const double s = std::max(card.width() / pic.width(), card.height() / pic.height());
            const QSizeF drawn(pic.width() * s, pic.height() * s);
            const QRectF target(card.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
            const QImage reduced = RenderPaint::reducedFor(pic, drawn * RenderPaint::deviceScale(p));
            p.save();
            // Within the painter's own clip: the canvas repaints its dirty area band by band.
            p.setClipRect(card, Qt::IntersectClip);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            inBands(p, band, [&] { p.drawImage(target, reduced); });
            p.restore();
        }
    }
}
} // namespace

void CardRenderer::paintBackground(QPainter& p, const CardTemplateEntity& doc, const RenderContext& ctx) {
    paintBackgroundIn(p, doc, ctx, 0);
}

namespace {
// Layers made on WorkPools::frame() in drawing order and handed over one by one as they are done,
// so the caller composes the first while the pool draws the next, and each layer's memory goes
// back (to be reused by the next) once it is composed.
class LayerStream {
public:
    LayerStream(const std::vector<LayerRequest>& requests, const RenderContext& ctx)
        : m_shared(std::make_shared<Shared>(requests.size())) {
        QThreadPool* pool = WorkPools::frame();
        const int n = int(requests.size());
        const int workers = std::clamp(pool->maxThreadCount(), 1, n);
        // Nothing cached: a couple of workers lay the texts out ahead of the others. Each thread
        // that shapes text opens its own font faces, one thread at a time (Qt's font engines are
        // per thread and made under one lock), which would stall every worker at its first text.
        constexpr int kLanes = 2;
        for (int i = 0; i < n; ++i)
            if (requests[std::size_t(i)].element->type == WidgetType::text)
                m_shared->texts.push_back(i);
        const bool ahead = !ctx.layers && workers > 2 * kLanes && int(m_shared->texts.size()) > 4 * kLanes;
        if (!ahead)
            m_shared->texts.clear();
        for (int w = 0; w < workers; ++w) {
            // Below Qt's own parallel fills (priority 1), which must never wait behind these.
            pool->start(
                [shared = m_shared, &requests, &ctx, n, lane = ahead && w < kLanes] {
                    if (lane)
                        shared->layOutAhead(requests, ctx);
                    for (int i = shared->claim(requests, ctx, n); i >= 0;
                         i = shared->claim(requests, ctx, n)) {
                        const LayerRequest& r = requests[std::size_t(i)];
                        ElementLayer made =
                            shared->texts.empty()
                                ? ElementRenderer::layer(*r.element, r.documentToDevice, ctx, r.options)
                                : rasterise(*r.element,
                                            ElementRenderer::boxTransform(*r.element) * r.documentToDevice,
                                            ctx, r.options, shared->layoutOf(i, r, ctx));
                        QMutexLocker lock(&shared->mutex);
                        shared->done[std::size_t(i)] = std::move(made);
                        shared->ready.wakeAll();
                    }
                },
                0);
        }
    }
    // Layer i, once it is done (in order: every layer before i was taken).
    ElementLayer take(std::size_t i) {
        QMutexLocker lock(&m_shared->mutex);
        while (!m_shared->done[i])
            m_shared->ready.wait(&m_shared->mutex);
        ElementLayer l = std::move(*m_shared->done[i]);
        m_shared->done[i].reset();
        return l;
    }

private:
    enum Layout { kFree, kLayingOut, kLaidOut };
    struct Shared {
        explicit Shared(std::size_t n)
            : done(n)
            , layouts(n)
            , state(std::make_unique<std::atomic<int>[]>(n)) {}

        // The texts in order, each laid out by the first worker to take it.
        void layOutAhead(const std::vector<LayerRequest>& requests, const RenderContext& ctx) {
            for (std::size_t k = nextText++; k < texts.size(); k = nextText++) {
                const int i = texts[k];
                int free = kFree;
                if (!state[i].compare_exchange_strong(free, kLayingOut))
                    continue;
                const LayerRequest& r = requests[std::size_t(i)];
                auto laid = layOut(*r.element, ctx, r.options);
                QMutexLocker lock(&mutex);
                layouts[std::size_t(i)] = std::move(laid);
                state[i] = kLaidOut;
                ready.wakeAll();
            }
        }
        // The next layer for a worker to draw: one put aside for its picture once the picture is
        // made, else the next in order, else (nothing else left) one still waiting for its picture;
        // -1 when every layer is taken. A layer whose picture another worker is decoding is put
        // aside rather than waited for: the workers that come to a shared picture once its decode
        // has begun draw other layers meanwhile.
        int claim(const std::vector<LayerRequest>& requests, const RenderContext& ctx, int n) {
            const auto waitsForPicture = [&](int i) {
                const QString path = pictureOf(*requests[std::size_t(i)].element);
                return !path.isEmpty() && ctx.images && ctx.images->beingMade(path);
            };
            QMutexLocker lock(&mutex);
            for (auto it = aside.begin(); it != aside.end(); ++it)
                if (!waitsForPicture(*it)) {
                    const int i = *it;
                    aside.erase(it);
                    return i;
                }
            lock.unlock();
            for (int i = next++; i < n; i = next++) {
                if (!waitsForPicture(i))
                    return i;
                lock.relock();
                aside.insert(i);
                lock.unlock();
            }
            lock.relock();
            if (aside.empty())
                return -1;
            const int i = *aside.begin();
            aside.erase(aside.begin());
            return i;
        }
        static QString pictureOf(const Widgets& e) {
            if (e.type != WidgetType::image || !e.imageWidget || !e.imageWidget->imgLocalFile)
                return {};
            return *e.imageWidget->imgLocalFile;
        }

        // Request i's layout: laid out here when no lane has taken it yet, else once the lane is done.
        // A thread that has never laid a text out waits for the lane instead: opening font faces of
        // its own would queue it behind every other thread doing the same.
        std::optional<WidgetTextUtil::Prepared> layoutOf(int i, const LayerRequest& r,
                                                         const RenderContext& ctx) {
            int free = kFree;
            if (r.element->type != WidgetType::text ||
                (t_laidOutText && state[i].compare_exchange_strong(free, kLayingOut)))
                return layOut(*r.element, ctx, r.options);
            QMutexLocker lock(&mutex);
            while (state[i] != kLaidOut)
                ready.wait(&mutex);
            return std::move(layouts[std::size_t(i)]);
        }

        QMutex mutex;
        QWaitCondition ready;
        std::vector<std::optional<ElementLayer>> done;
        std::atomic<int> next{0};
        std::set<int> aside;    // layers put aside while their picture is made (under mutex)
        std::vector<int> texts; // laid out ahead; empty when every worker lays out its own
        std::atomic<std::size_t> nextText{0};
        std::vector<std::optional<WidgetTextUtil::Prepared>> layouts;
        std::unique_ptr<std::atomic<int>[]> state;
    };
    std::shared_ptr<Shared> m_shared;
};

// Draws a layer at whole pixels in bands low enough that Qt blends each on this thread: the pool
// is busy drawing the layers still to come.
void composeInBands(QPainter& p, const ElementLayer& l) {
    constexpr int kBand = 64;
    const int h = l.image.height();
    if (h <= kBand) {
        p.drawImage(l.topLeft, l.image);
        return;
    }
    for (int y = 0; y < h; y += kBand)
        p.drawImage(l.topLeft + QPoint(0, y), l.image, QRect(0, y, l.image.width(), std::min(kBand, h - y)));
}
} // namespace

namespace {
std::vector<LayerRequest> visibleLayers(const CardTemplateEntity& doc, const QTransform& device,
                                        const ElementPaintOptions& opts) {
    std::vector<LayerRequest> requests;
    forEachCardElement(doc, [&](const Widgets& w) {
        if (w.isVisible)
            requests.push_back({&w, device, opts});
    });
    return requests;
}

// Whether the layers are drawn on the pool while the calling thread composes them.
bool streamsLayers(const std::vector<LayerRequest>& requests) {
    return requests.size() > 1 && !WorkPools::inFrame();
}

// The layers over the background; stream is null when they are drawn here.
void composeLayers(QPainter& p, const RenderContext& ctx, const std::vector<LayerRequest>& requests,
                   LayerStream* stream) {
    const QTransform device = p.deviceTransform();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // A repaint of a dirty region composes only the layers that reach into it.
    const QRect dirty = p.hasClipping() ? device.mapRect(p.clipBoundingRect()).toAlignedRect() : QRect();
    p.save();
    p.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    const double base = p.opacity();
    auto compose = [&](const ElementLayer& l) {
        if (l.image.isNull() || l.opacity <= 0)
            return;
        if (!dirty.isNull() && !dirty.intersects(QRect(l.topLeft, l.image.size())))
            return;
        p.setOpacity(base * l.opacity);
        if (dpr == 1)
            composeInBands(p, l);
        else
            p.drawImage(l.topLeft, l.image);
    };
    if (stream) {
        for (std::size_t i = 0; i < requests.size(); ++i)
            compose(stream->take(i));
    } else {
        for (const ElementLayer& l : ElementRenderer::layers(requests, ctx))
            compose(l);
    }
    p.restore();
}
} // namespace

void CardRenderer::paint(QPainter& p, const CardTemplateEntity& doc, const RenderContext& ctx,
                         const ElementPaintOptions& opts) {
    paintBackground(p, doc, ctx);
    const std::vector<LayerRequest> requests = visibleLayers(doc, p.deviceTransform(), opts);
    std::optional<LayerStream> stream;
    if (streamsLayers(requests))
        stream.emplace(requests, ctx);
    composeLayers(p, ctx, requests, stream ? &*stream : nullptr);
}

QImage CardRenderer::render(const CardTemplateEntity& doc, const RenderContext& ctx,
                            const ElementPaintOptions& opts) {
    const double s = ctx.scale > 0 ? ctx.scale : 1.0;
    const int w = std::clamp(int(std::lround(doc.width * s)), 1, 32768);
    const int h = std::clamp(int(std::lround(doc.height * s)), 1, 32768);
    // The pool starts on the layers before the card's image is made: clearing tens of megabytes
    // of fresh memory is the system's paging in of every page, time the layers need not wait.
    const std::vector<LayerRequest> requests = visibleLayers(doc, QTransform::fromScale(s, s), opts);
    std::optional<LayerStream> stream;
    if (streamsLayers(requests))
        stream.emplace(requests, ctx);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.scale(s, s);
    p.setClipRect(QRectF(0, 0, doc.width, doc.height));
    // With the layers on the pool, the background is filled in bands Qt fills on this thread:
    // the pool it would split a large fill over is busy, and the fill would wait for every layer.
    paintBackgroundIn(p, doc, ctx, stream ? 64 : 0);
    composeLayers(p, ctx, requests, stream ? &*stream : nullptr);
    return image;
}
