#pragma once
// Draws whole elements and cards: position, rotation, flips and opacity around the painters of
// the four element kinds. One code path serves the canvas, exports and previews.
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/widgets.h"
#include "widget/dynamic_box/render/render_context.h"
#include "widget/dynamic_box/render/widget_text_util.h"

#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPoint>
#include <QTransform>

#include <cstdint>

struct ElementPaintOptions {
    double zoom = 1;        // multiplies text shadow blur (the canvas's zoom; exports use 1)
    bool hideImage = false; // the image crop editor shows the focused picture itself
    bool hideVideo = false; // the video crop editor shows the focused video itself
    bool liveVideo = false; // draw playing frames from the context's provider, not the cover alone
    // The selected text, edited step after step: its layout and glyph coverage are kept in the
    // layer cache for a change of colour. Off for everything else, which is drawn once: keeping
    // them for every text of a card would only cost its opening.
    bool keepTextLayout = false;
};

// The elements of a card in drawing order. The only place that walks a card's element list.
template <class F> void forEachCardElement(const CardTemplateEntity& doc, F&& f) {
    for (const WidgetRef& w : doc.widgets)
        f(*w);
}

// An element rasterised in device pixels, placed at topLeft and composed with opacity.
struct ElementLayer {
    QImage image;
    QPoint topLeft;
    double opacity = 1;
};

// One of the layers ElementRenderer::layers() draws at once.
struct LayerRequest {
    const Widgets* element = nullptr;
    QTransform documentToDevice;
    ElementPaintOptions options;
};

// Rasterised elements by what they draw, so a repaint that changes nothing re-strokes nothing
// and a moved element is only placed again. Thread-safe; evicts the least recently used layers
// beyond its byte budget.
class RenderLayerCache {
public:
    explicit RenderLayerCache(qint64 budgetBytes = 256ll * 1024 * 1024)
        : m_budget(budgetBytes) {}
    std::optional<ElementLayer> find(const QByteArray& key);
    void insert(const QByteArray& key, const ElementLayer& layer);
    // A layer of element id painted anew over its kept layout (another colour): it takes the
    // place of the element's previous such layer, so a drag through colours keeps one of them.
    void insertRepaint(qint64 id, const QByteArray& key, const ElementLayer& layer);
    void clear();
    int count() const;
    qint64 bytes() const;
    // Layers inserted since the cache was made.
    int insertions() const;

    // The last layouts of a few texts, by element, for an edit that changes only how a text is
    // painted: the layout kept for id when it was made from the same layout key.
    std::optional<WidgetTextUtil::Prepared> textLayout(qint64 id, const QByteArray& layoutKey);
    void keepTextLayout(qint64 id, const QByteArray& layoutKey, const WidgetTextUtil::Prepared& layout);

private:
    struct Entry {
        ElementLayer layer;
        quint64 used = 0;
    };
    struct KeptLayout {
        QByteArray key;
        WidgetTextUtil::Prepared layout;
        quint64 used = 0;
    };
    static constexpr int kKeptLayouts = 16;
    mutable QMutex m_mutex;
    QHash<QByteArray, Entry> m_entries;
    QHash<qint64, KeptLayout> m_layouts;
    QHash<qint64, QByteArray> m_repaints; // each element's last insertRepaint() key
    qint64 m_budget;
    qint64 m_bytes = 0;
    quint64 m_tick = 0;
    int m_insertions = 0;
    void insertLocked(const QByteArray& key, const ElementLayer& layer);
};

class ElementRenderer {
public:
    // The box an element is drawn in: its size, never below 10 x 10.
    static QSizeF boxSize(const Widgets& e);
    // Element box -> document units: placed at (x, y), turned about the box centre.
    static QTransform boxTransform(const Widgets& e);
    // Everything the content may touch, in box coordinates.
    static QRectF contentBounds(const Widgets& e, const RenderContext& ctx,
                                const ElementPaintOptions& opts = {});
    // The content alone in box coordinates, at full opacity (the flips are applied here).
    static void paintContent(QPainter& p, const Widgets& e, const RenderContext& ctx,
                             const ElementPaintOptions& opts = {});
    // The element's opacity as composed (an image multiplies in its picture opacity).
    static double opacity(const Widgets& e);
    // What the element draws apart from where it stands, its box size, angle and opacity: two
    // versions with the same key differ only in those.
    static QByteArray contentKey(const Widgets& e);

    // The element rasterised for a device whose transform maps document units to pixels; taken
    // from the context's layer cache when it holds the same content.
    static ElementLayer layer(const Widgets& e, const QTransform& documentToDevice, const RenderContext& ctx,
                              const ElementPaintOptions& opts = {});
    // Several layers at once on WorkPools::frame(), in the order asked. A calling thread from
    // outside that pool only waits: what it drew itself it would split over the pool it waits on.
    static QList<ElementLayer> layers(const std::vector<LayerRequest>& requests, const RenderContext& ctx);
    // Draws one element; the painter is in document units.
    static void paint(QPainter& p, const Widgets& e, const RenderContext& ctx,
                      const ElementPaintOptions& opts = {});
};

class CardRenderer {
public:
    // Background: gradient (when it has colours) or colour, the picture covering both.
    static void paintBackground(QPainter& p, const CardTemplateEntity& doc, const RenderContext& ctx);
    // Background and elements; the elements are rasterised in parallel, then composed in order.
    static void paint(QPainter& p, const CardTemplateEntity& doc, const RenderContext& ctx,
                      const ElementPaintOptions& opts = {});
    // The card at ctx.scale pixels per document unit.
    static QImage render(const CardTemplateEntity& doc, const RenderContext& ctx,
                         const ElementPaintOptions& opts = {});
};
