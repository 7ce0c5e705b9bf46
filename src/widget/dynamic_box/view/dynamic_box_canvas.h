#pragma once
// The editor canvas: paints the card through the element renderers (each element kept as a
// raster until its content changes, so a drag only places layers again), the selection frame,
// guides, crop editors and marquee, and turns pointer input into controller operations.
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/view/crop_editors.h"
#include "widget/dynamic_box/view/transform_frame.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class DynamicBoxCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTapDebounceMs = 200;
    static constexpr int kGuideClearMs = 100;
    static constexpr int kVideoReattachMs = 150;
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 5.0;
    // A run of wheel steps is one zoom gesture; it ends this long after the last step.
    static constexpr int kWheelGestureMs = 200;

    explicit DynamicBoxCanvas(DynamicBoxLogic* logic, QWidget* parent = nullptr);
    ~DynamicBoxCanvas() override;

    // The element tap (default: the controller's selectItem) and the end of a frame gesture
    // (default: saveStepNode).
    void setOnTap(std::function<void(const Widgets&)> fn) { m_onTap = std::move(fn); }
    void setOnChangeEnd(std::function<void()> fn);
    // A tap that no element takes (the page drops the selection).
    void setOnEmptyTap(std::function<void()> fn) { m_onEmptyTap = std::move(fn); }

    DynamicBoxLogic* boxLogic() const { return m_logic; }
    TransformFrame& frame() { return m_frame; }
    ImageCropEditor* imageCropEditor() { return m_imageCrop.get(); }
    VideoCropEditor* videoCropEditor() { return m_videoCrop.get(); }

    QTransform documentToView() const;
    // Zooms the view by factor about a view point (within 1..5), as one wheel step does.
    void zoomAt(const QPointF& pivot, double factor);
    // The end of a zoom or pan gesture: the element views follow a zoom that changed.
    void endZoomGesture();

    // Text areas (text-area mode): handles 0..7 run clockwise from the top-left corner.
    static QRectF textAreaRect(const TextArea& a);
    // The area after dragging handle by delta (document units): Alt about the centre, Shift
    // keeping the aspect; never mirrored, never past bounds.
    static QRectF resizedTextArea(const QRectF& start, int handle, const QPointF& delta, bool alt, bool shift,
                                  const QRectF& bounds, double minSide);
    // The handle of area k under a document point, -1 for none.
    int textAreaHandleAt(int k, const QPointF& doc) const;
    QPointF toView(const QPointF& doc) const { return documentToView().map(doc); }
    QPointF toDocument(const QPointF& view) const { return documentToView().inverted().map(view); }
    double viewScale() const; // view pixels per document unit

    // Runs the measuring queued for the next frame now.
    void flushMeasurements();
    // Element rasters made since the canvas was created (a move makes none).
    int rastersMade() const { return m_rastersMade; }
    // Texts laid out for their size since the canvas was created (a change of colour lays out none).
    int measuresMade() const { return m_measuresMade; }
    int hoverIndex() const { return m_hover; }
    // The controller's context for this card, with the canvas's layer cache and video frames.
    RenderContext renderContext() const { return m_ctx; }

    // Element-view operations, exposed for the panels.
    void measureElement(int index);
    void saveElementInfo(int index, const QPointF& position, double w, double h, double angle,
                         bool updateBoxData);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    struct Slot {
        qint64 id = 0;
        std::uint64_t revision = 0;  // of the element the raster was made from
        std::uint64_t synced = 0;    // of the element syncSlots last saw here
        std::uint64_t noTexture = 0; // of the element found to want no texture here
        ElementLayer layer;
        bool dirty = true;
        bool hideVideo = false;
        // The raster made for the running drag, as offset from the cache's origin.
        std::optional<QPoint> dragPlaced;
        bool dragStep = false; // the pending refresh only moved the dragged element
        // What the raster was made from: its box -> device transform, box size and content.
        QTransform rasterLocal;
        QSizeF rasterBox;
        QByteArray rasterContent;
        // The focus-dependent options it was drawn with (crop and playback hide or replace content).
        ElementPaintOptions rasterOptions;
        // During a slider drag: the raster shown moved, turned or scaled onto the element's
        // present box (image pixels -> device pixels) until it is made again.
        std::optional<QTransform> live;
        // The last text measurement: its inputs and the flat size they gave.
        QByteArray measuredKey;
        QSizeF measuredSize;
    };
    // A raster to make for a slot: worked out on the UI thread, made on any.
    struct LayerJob {
        int index = -1;
        const Widgets* element = nullptr;
        QTransform device;
        ElementPaintOptions options;
        bool dragged = false;
        QPoint origin;
    };
    enum class Gesture { none, pending, move, handle, knob, crop, marquee, pan, area };

    void onWidgetRefresh();
    void onBoxRefresh();
    // A new selection (selectionOnly) or another card, crop mode or zoom.
    void onPageUpdate(bool selectionOnly = false);
    void syncRenderContext();
    bool syncSlots(); // true when the view transform changed
    void ensureLayer(int index);
    // The dirty slots among indexes rasterised at once, in parallel.
    void ensureLayers(const std::vector<int>& indexes);
    std::optional<LayerJob> layerJob(int index);
    void finishLayer(const LayerJob& job, ElementLayer layer);
    // A slider step that changed only where the element stands, its size, angle or opacity:
    // its raster is shown on the new box; false when it has none to show.
    bool showLive(int index);
    // The exact raster of a slider's element once the slider rests.
    void rasteriseAtRest(int index);
    ElementPaintOptions optionsFor(const Widgets& e) const;
    int elementAt(const QPointF& doc) const;
    bool isFocus(int index) const;
    bool canTap() const;
    void tapElement(int index);
    void setVideoInfo(const Widgets& e);
    void loadFontShaderImage(int index);
    void syncCropEditors();
    void scheduleMeasure(int index);
    // A text's flat size in its measure box (WidgetTextUtil::measureBox), measured again only when
    // what sizes it changed.
    QSizeF measureText(int index, const TextWidget& t, const QSizeF& box);
    QRegion frameViewRegion(bool guides) const;
    std::vector<QRect> guideViewRects() const;
    void refreshFrameArea();
    QRect slotViewRect(int index) const;
    // The same for a device pixel ratio worked out once for many slots (the widget's asks its screen).
    QRect slotViewRect(int index, double dpr) const;
    void updateCursor(const QPointF& doc);
    QPoint prepareFrameRaster(); // where the frame's raster goes
    // Whether the frame turned or changed its size since the last repaint: a slider step draws it
    // straight onto the view instead of into a raster made for that one step.
    bool frameTurning();
    void paintFrameDirect(QPainter& p, const QRegion& dirty);
    // turning: the outline drawn quickly for a frame that turns with a slider step.
    void paintFrameShapes(QPainter& p, double c, bool turning = false);

    DynamicBoxLogic* m_logic;
    DynamicBoxState& m_s;
    TransformFrame m_frame;
    RenderContext m_ctx;
    std::shared_ptr<VideoFrameProvider> m_videoFrames;
    std::function<void(const Widgets&)> m_onTap;
    std::function<void()> m_onEmptyTap;
    std::vector<Slot> m_slots;
    QTransform m_slotTransform;
    std::vector<int> m_pendingMeasure;
    bool m_measureQueued = false;
    // While measuring a batch: the slots whose box changed, with where they were on the view.
    std::vector<std::pair<int, QRect>>* m_boxesChanged = nullptr;
    // Edited texts drawn once measured, with where they were on the view.
    std::vector<std::pair<int, QRect>> m_awaitingMeasure;
    int m_liveToken = 0;
    int m_lastRefreshed = -1; // where the element of the last refresh stood
    int m_hover = -1;
    int m_rastersMade = 0;
    int m_measuresMade = 0;

    Gesture m_gesture = Gesture::none;
    bool m_dragStep = false; // inside the frame's handling of one drag step
    QPointF m_pressPos, m_lastPos;
    int m_pressElement = -1;
    CornerPosition m_pressHandle = CornerPosition::none;
    bool m_pressKnob = false;
    QRegion m_lastFrameRect;
    QRegion m_lastGuides;
    std::vector<QRect> m_lastGuideRects;
    QImage m_frameRaster;
    QPoint m_frameRasterOffset;
    // What the frame's raster depends on apart from where it stands.
    struct FrameRasterKey {
        double m11, m12, m21, m22, fx, fy, scale, width, height, dpr;
        int handles;
        bool group, videoCrop, locked, knob;
        bool operator==(const FrameRasterKey&) const = default;
    };
    FrameRasterKey frameRasterKey() const;
    std::optional<FrameRasterKey> m_frameRasterKey;
    std::optional<FrameRasterKey> m_frameSeenKey; // the frame's shape at the last repaint
    int m_guideTimerToken = 0;
    int m_wheelToken = 0;
    struct AreaDrag {
        int index = -1;
        int handle = -1; // -1 moves the area
        QRectF start;
        QPointF pressDoc;
    };
    AreaDrag m_areaDrag;
    bool pressTextArea(const QPointF& doc);
    void dragTextArea(const QPointF& doc, Qt::KeyboardModifiers mods);
    void paintTextAreas(QPainter& p, const QTransform& t);
    // The zoom and pan of the view: the state's transformation while it matches the zoom.
    QTransform zoomTransform() const;
    void setZoomTransform(double zoom, QPointF translation);
    // The parts of a repaint (dynamic_box_canvas_paint.cpp), in the order they run.
    struct PaintPass;
    PaintPass beginPaintPass(QPainter& p);
    void prepareLayersForPaint(); // dirty rasters made, every raster's place on the view
    static std::vector<QRect> paintRects(const QRegion& dirty);
    void collectTouched(const std::vector<QRect>& rects); // the rasters each rectangle reaches
    void paintCardBand(PaintPass& pass, const QRect& inCard);
    void paintElementsBand(PaintPass& pass, const std::vector<std::size_t>& touched, const QRect& inCard);
    void paintFrameBand(PaintPass& pass, const QRect& rect, const QRect& band);
    void paintCropOverlay(PaintPass& pass, const QRegion& dirty);
    void paintMarquee(QPainter& p, const QTransform& t);
    std::vector<QRect> m_paintPlaced;
    // The slots whose raster or its placing changed since the last repaint worked out where the
    // rasters lie; all of them once more than a few did or the slots were resized.
    std::vector<int> m_placedStale;
    bool m_placedAll = true;
    double m_placedDpr = 0;
    // The places worked out again since the cells last took them; none: all of them.
    std::optional<std::vector<int>> m_placedRefiled;
    void markPlaced(int index);
    std::vector<std::vector<std::size_t>> m_paintTouched;
    // The rasters' places on the view filed in square cells, so a repaint only visits the
    // rasters near its dirty rectangles; refiled for the rasters that moved since the last one.
    struct PlacedIndex {
        static constexpr int kCell = 64;
        QRect area;
        int cols = 0, rows = 0;
        std::vector<std::vector<std::size_t>> cells;
        std::vector<QRect> at; // where each raster was filed
        std::vector<quint32> mark;
        quint32 stamp = 0;
        // moved: the only places that may have changed since the last sync (none given: any).
        void sync(const QRect& view, const std::vector<QRect>& placed,
                  const std::vector<int>* moved = nullptr);
        // The rasters overlapping r, in drawing order.
        void collect(const QRect& r, const std::vector<QRect>& placed, std::vector<std::size_t>& out);

    private:
        QRect cellSpan(const QRect& r) const;
        void file(std::size_t i, const QRect& r, bool add);
    };
    PlacedIndex m_placedIndex;
    // During a slider drag: the view below and above the element that follows the slider,
    // composed once, so that a step draws only that element's raster between the two.
    // What a view-sized image composed for a repaint depends on besides its own inputs: the view,
    // the widget's size and pixel ratio, and the card's look (cardLookKey).
    struct ViewStamp {
        QTransform view;
        QSize size;
        double dpr = 0;
        QByteArray card;
        bool operator==(const ViewStamp&) const = default;
    };
    // The stamp of this repaint; the card's look is worked out once per pass.
    ViewStamp viewStamp(const PaintPass& pass) const;
    struct LiveBackdrop {
        // What another raster looked like when the backdrop was composed.
        struct Look {
            qint64 image = 0;
            QPoint at;
            double opacity = 1;
            bool visible = true;
            bool border = false;
            bool operator==(const Look&) const = default;
        };
        int index = -1;
        QImage below; // opaque: around the card, the card, the rasters under the element
        QImage above; // the rasters over it
        ViewStamp stamp;
        int hover = -1;
        std::vector<Look> looks;
    };
    LiveBackdrop m_liveBackdrop;
    // The element a slider step shows on its new box, with the backdrop ready for it; -1 when the
    // repaint composes every raster itself.
    int prepareLiveBackdrop(const PaintPass& pass);
    // sorted (raster indexes in drawing order) with the hovered raster in its place.
    void withHover(std::vector<std::size_t>& sorted) const;
    LiveBackdrop::Look lookOf(std::size_t index) const;
    // area of a backdrop: around the card, the card and the rasters `under` into below, and the
    // rasters `over` into above when there is one.
    void composeBackdrop(PaintPass& below, const std::vector<std::size_t>& under, PaintPass* above,
                         const std::vector<std::size_t>& over, const QRect& area);
    // Within the selected element's place and frame: the view under it composed once (card and
    // the rasters below it), so that a repaint there (a change of its colour) draws that image,
    // the element's raster and the few rasters over it.
    struct FocusBackdrop {
        int index = -1;
        QRect area;
        QImage below; // opaque, of the whole view; only the area is drawn
        ViewStamp stamp;
        int hover = -1;
        std::vector<std::pair<std::size_t, LiveBackdrop::Look>> looks;
    };
    FocusBackdrop m_focusBackdrop;
    // The selected element when every rectangle lies in its place and the backdrop is ready for
    // it; -1 when the repaint composes every raster itself.
    int prepareFocusBackdrop(const PaintPass& pass, const std::vector<QRect>& rects);
    QByteArray cardLookKey() const;
    // A card's gradient or picture drawn once as a repaint of the whole view draws it, and copied
    // from there band by band: drawn through the view's transform it comes out a level apart
    // here and there depending on where the clip starts, so repaints of different parts would not
    // agree with each other or with a whole repaint.
    struct CardLook {
        QImage image; // opaque, of the whole view; only the card's part is drawn
        ViewStamp stamp;
    };
    CardLook m_cardLook;
    const QImage& cardLook(const PaintPass& pass);

    std::unique_ptr<ImageCropEditor> m_imageCrop;
    std::unique_ptr<VideoCropEditor> m_videoCrop;
    qint64 m_cropFor = 0;
    QSet<const VideoEditorController*> m_videoConnected;
};
