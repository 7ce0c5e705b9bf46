/*
 * Shows the collage in a widget and turns mouse and wheel input into controller calls. A
 * controller update or a resize marks the layout stale; the next paint or mouse event that needs
 * it lays out again, finding the view scale (template pixels per widget unit) and the centred
 * rectangle the template fills. Painting, hit testing and repaint requests convert between the two
 * spaces with that pair, and without a scale nothing is drawn. Drags and wheel pinches reach the
 * controller as start, updates and end. Export renders from a snapshot and a picture loader that
 * holds no reference to the widget.
 */
#include "page/tool/collage/view/collage_canvas.h"

#include "page/tool/collage/logic/collage_box_model.h"
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/collage/logic/collage_slots.h"
#include "page/tool/collage/view/collage_layout_widget.h"
#include "page/tool/collage/view/collage_picture_loader.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/network_image_cache.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <map>
#include <memory>

// Outside any namespace: the resource initialiser is a global function.
static void initCollageAssets() {
    // Registers the compiled-in assets by hand, because resources linked from a static library are
    // otherwise not sure to be registered before they are read.
    Q_INIT_RESOURCE(collage_assets);
}

namespace {

bool isCanvasUrl(const QString& path) {
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}

// Shrinks to fit and never enlarges: 4000 x 3000 with a bound of 1000 x 1000 gives 1000 x 750,
// while a smaller or null image comes back as it is.
QImage canvasBounded(const QImage& image, const QSize& bound) {
    if (image.width() <= bound.width() && image.height() <= bound.height())
        return image;
    return image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

CollageCanvas::CollageCanvas(QColor fallback, QWidget* parent)
    : QWidget(parent)
    , m_fallback(fallback)
    , m_pinchEnd(new QTimer(this)) {
    initCollageAssets();
    CollageController* c = collageLogic();
    m_layout = new CollageLayoutWidget(c, this);
    m_background = new CollagePictureLoader(this);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Each wheel step restarts this timer, so a pinch ends kPinchEndMs after the last step; a
    // wheel has no release event to end it.
    m_pinchEnd->setSingleShot(true);
    m_pinchEnd->setInterval(kPinchEndMs);
    connect(m_pinchEnd, &QTimer::timeout, this, &CollageCanvas::endPinch);
    connect(m_layout, &CollageLayoutWidget::repaintNeeded, this, &CollageCanvas::onBoxRepaint);
    connect(m_layout, &CollageLayoutWidget::cellRepaintNeeded, this, &CollageCanvas::onCellRepaint);
    connect(m_background, &CollagePictureLoader::loaded, this, qOverload<>(&QWidget::update));
    // The icon sizes come from W(), which follows the screen metrics, so the cached art is stale
    // once these change.
    connect(&ScreenUtil::instance(), &ScreenUtil::metricsChanged, this, [this] {
        m_art.reset();
        update();
    });
    if (c) {
        // Hands out this widget as the key that pngOf and pixelRatioOf later cast back to a
        // canvas.
        c->viewModel().repaintKey = this;
        connect(c, &Logic::updated, this, &CollageCanvas::rebuild);
    }
}

CollageCanvas::~CollageCanvas() {
    // A pinch still waiting for its timer would otherwise leave the controller without its
    // onScaleEnd.
    endPinch();
}

CollageController* CollageCanvas::collageLogic() const {
    return m_logics.logicAs<CollageController>();
}

// Only marks the layout stale: several updates before the next paint cost one layout, since
// update() merges repaint requests.
void CollageCanvas::rebuild() {
    m_dirty = true;
    update();
}

void CollageCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_dirty = true;
}

void CollageCanvas::ensureLayout() {
    // a hidden widget gets its resize event only when shown
    if (m_dirty || m_laidOutSize != size())
        layOutNow();
}

// Works from the outside in: view scale, the template's place in the widget, the inner area within
// the padding, then the cells. The stale mark and size are settled first, so an empty area is not
// laid out again until something changes.
void CollageCanvas::layOutNow() {
    m_dirty = false;
    m_laidOutSize = size();
    CollageController* c = collageLogic();
    const std::optional<double> before = m_viewScale;
    m_viewScale = c ? collageViewScale(c->templateSize(), QSizeF(size())) : std::nullopt;
    if (!m_viewScale) {
        m_box = {};
        return; // an empty area (a minimised window) lays nothing out
    }
    const double vs = *m_viewScale;
    const QSizeF ts = c->templateSize();
    const QSizeF shown = ts / vs;
    // Centres the template in the widget. At a scale of 2 a template 750 wide shows 375 wide, and
    // in a widget 500 wide it starts at x = 62.5.
    m_box = QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    if (before != m_viewScale)
        m_art.reset();

    const std::optional<CollageTemplateEntity>& doc = c->viewModel().templateEntity;
    // Padding is stored for a template 750 wide and scaled to the real width: 20 becomes 40 on a
    // template 1500 wide. Negative values count as 0.
    const double frame = doc ? std::max(0.0, doc->padding.value_or(0)) * ts.width() / 750.0 : 0;
    m_inner = QRectF(QPointF(0, 0), ts).adjusted(frame, frame, -frame, -frame);
    CollageLayoutWidget::Args a;
    if (doc) {
        a.layoutEntity = doc->layoutEntity;
        a.margin = doc->margin;
        a.radius = doc->radius;
    }
    a.viewScale = vs;
    a.selectedId = c->viewModel().selectedId;
    m_layout->setArgs(std::move(a));
    // Device pixels per template pixel: a screen ratio of 2 at a view scale of 4 gives 0.5.
    const double pixelRatio = devicePixelRatioF() / vs;
    // While this is set, repaint requests from the cells are dropped. Layout can run inside
    // paintEvent, where an update() would schedule yet another paint.
    m_layingOut = true;
    // Padding wider than the template turns the inner rectangle inside out; the cells then get an
    // empty one at the same corner.
    m_layout->layOut(m_inner.width() > 0 && m_inner.height() > 0 ? m_inner
                                                                 : QRectF(m_inner.topLeft(), QSizeF()),
                     pixelRatio);
    m_layingOut = false;
    if (doc && doc->backgroundImage && !doc->backgroundImage->isEmpty())
        m_background->request(*doc->backgroundImage, CollageRenderer::decodeBound(ts, pixelRatio));
    // Sent last, so listeners find the new layout in place. Losing the scale returns earlier
    // without a signal, and regaining it always signals, even at the former value.
    if (before != m_viewScale)
        Q_EMIT viewScaleChanged(vs);
}

// Built on first use and kept until the view scale or screen metrics change. The icon's side is in
// template pixels but its image in device pixels: if W(26) is 26, a view scale of 2 and a screen
// ratio of 1.5 give a side of 52 and an image of 39 pixels.
CollageBoxArt CollageCanvas::art() const {
    if (m_art)
        return *m_art;
    CollageBoxArt art;
    const double vs = m_viewScale.value_or(1);
    art.addIconSide = W(26) * vs;
    const int px = std::max(1, int(std::ceil(W(26) * devicePixelRatioF())));
    const QByteArray svg = UiAssets::bytes(CollageRenderer::kAddIcon);
    art.addIcon = UiLoadImage::renderSvg(svg, QSize(px, px));
    art.addIconTinted =
        UiLoadImage::renderSvg(svg, QSize(px, px), QColor(0x19, 0x65, 0xE5, qRound(255 * 0.3)));
    art.loadingMark = QImage::fromData(UiAssets::bytes(UiAssets::kImagePlaceholder));
    m_art = art;
    return art;
}

void CollageCanvas::paintEvent(QPaintEvent* e) {
    ensureLayout();
    CollageController* c = collageLogic();
    if (!m_viewScale || !c)
        return;
    const double vs = *m_viewScale;
    const QSizeF ts = c->templateSize();
    const QRectF box(QPointF(0, 0), ts);
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // every device pixel the widget's dirty rectangle touches
    const QRect dirtyPixels = p.deviceTransform().mapRect(QRectF(e->rect())).toAlignedRect();
    p.translate(m_box.topLeft());
    p.scale(1 / vs, 1 / vs);
    // The dirty rectangle in template pixels, grown by one widget unit on each side for soft
    // edges. With a scale of 2 and the template starting at x = 50, a dirty span of 60 to 70
    // becomes 20 to 40, then 18 to 42.
    const QRectF dirty =
        QRectF(QRectF(e->rect()).translated(-m_box.topLeft()).topLeft() * vs, QSizeF(e->rect().size()) * vs)
            .adjusted(-vs, -vs, vs, vs)
            .intersected(box);
    if (dirty.isEmpty())
        return;
    p.setClipRect(dirty);
    static const CollageTemplateEntity kNoDocument;
    const std::optional<CollageTemplateEntity>& doc = c->viewModel().templateEntity;
    // The loader may still hold the picture of an earlier document, as layOutNow requests nothing
    // when there is no background. Comparing paths keeps that picture off the canvas.
    const QImage background =
        m_background->path() == (doc && doc->backgroundImage ? *doc->backgroundImage : QString())
            ? m_background->image()
            : QImage();
    CollageRenderer::paintBackground(p, doc ? *doc : kNoDocument, box, m_fallback, background);
    m_layout->paint(p, art(), ThemeConfig::primaryColor(), dirtyPixels);
}

void CollageCanvas::onBoxRepaint(const QRectF& rect) {
    if (m_layingOut || !m_viewScale)
        return;
    const double vs = *m_viewScale;
    // The inverse of toTemplate, rounded outwards with one unit to spare for antialiased edges.
    const QRectF shown(m_box.topLeft() + rect.topLeft() / vs, rect.size() / vs);
    update(shown.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void CollageCanvas::onCellRepaint(CollageBox* box) {
    if (m_layingOut || !m_viewScale)
        return;
    // Only the cell's own pixels: a picture panned in a cell that touches its neighbours repaints
    // none of theirs.
    const double dpr = devicePixelRatioF();
    // Builds the same template-to-device mapping that paintEvent gives its painter, so reach()
    // names the pixels that paint() will touch. They are then turned back into widget units and
    // rounded outwards: at a ratio of 1.5, pixels 4 to 7 become units 2 to 5.
    const double k = dpr / *m_viewScale;
    const QRect pixels = box->reach(QTransform(k, 0, 0, k, m_box.left() * dpr, m_box.top() * dpr));
    update(QRectF(QPointF(pixels.topLeft()) / dpr, QSizeF(pixels.size()) / dpr).toAlignedRect());
}

QPointF CollageCanvas::toTemplate(const QPointF& widgetPoint) const {
    return (widgetPoint - m_box.topLeft()) * m_viewScale.value_or(1);
}

// The old cell is told before the new one, so two cells are not hovered at once; null just clears
// the hover.
void CollageCanvas::setHover(CollageBox* box) {
    if (m_hovered == box)
        return;
    if (m_hovered)
        m_hovered->setHovered(false);
    m_hovered = box;
    if (box)
        box->setHovered(true);
}

void CollageCanvas::updateCursor(const QPointF& tp) {
    CollageBox* selected = m_layout->selectedBox();
    const std::optional<CollageDirection> side = selected ? selected->handleAt(tp) : std::nullopt;
    if (!side)
        unsetCursor();
    else if (*side == CollageDirection::left || *side == CollageDirection::right)
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(Qt::SizeVerCursor);
}

// Only notes where the press began and which handle lies there. The controller hears of it once
// the pointer passes the drag distance, or on release as a tap.
void CollageCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    ensureLayout();
    // Closes a wheel pinch still waiting for its timer, so its onScaleEnd comes before the
    // onScaleStart of a picture drag.
    endPinch();
    m_pressAt = m_lastAt = e->position();
    m_drag = m_viewScale ? Drag::pending : Drag::none;
    CollageBox* selected = m_layout->selectedBox();
    m_pressHandle = selected ? selected->handleAt(toTemplate(m_pressAt)) : std::nullopt;
}

void CollageCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPointF at = e->position();
    CollageController* c = collageLogic();
    if (!(e->buttons() & Qt::LeftButton) || m_drag == Drag::none || !c) {
        ensureLayout();
        const QPointF tp = toTemplate(at);
        // hover comes from a real mouse only, never from touch
        if (e->source() == Qt::MouseEventNotSynthesized)
            setHover(m_viewScale ? m_layout->boxAt(tp) : nullptr);
        updateCursor(tp);
        return;
    }
    const double vs = m_viewScale.value_or(1);
    if (m_drag == Drag::pending) {
        if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        if (m_pressHandle) {
            m_drag = Drag::handle;
            CollageBox* selected = m_layout->selectedBox();
            // How far into the handle's band the press fell, in template pixels: 30 from the left
            // edge of a vertical handle's band passes 30, measured at the press and not at the
            // present pointer.
            const QPointF inBand =
                selected ? toTemplate(m_pressAt) - selected->band(*m_pressHandle).topLeft() : QPointF();
            const bool horizontal =
                *m_pressHandle == CollageDirection::left || *m_pressHandle == CollageDirection::right;
            c->onMoveStart(*m_pressHandle, horizontal ? inBand.x() : inBand.y());
        } else {
            m_drag = Drag::picture;
            c->onScaleStart();
        }
        // The first delta counts from the press, so the distance covered before the drag began is
        // not lost.
        m_lastAt = m_pressAt;
    }
    const QPointF delta = at - m_lastAt;
    m_lastAt = at;
    if (m_drag == Drag::handle) {
        const bool horizontal =
            *m_pressHandle == CollageDirection::left || *m_pressHandle == CollageDirection::right;
        // handles speak template pixels
        c->onMoveUpdate(*m_pressHandle, (horizontal ? delta.x() : delta.y()) * vs);
    } else {
        // the picture moves by the raw pointer movement
        c->onScaleUpdate(CollageScaleDetails{1, delta});
    }
}

void CollageCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const Drag drag = m_drag;
    // Cleared before the controller is looked up, so the drag is over even when there is none.
    m_drag = Drag::none;
    CollageController* c = collageLogic();
    if (!c)
        return;
    switch (drag) {
    case Drag::handle:
        c->onMoveEnd();
        break;
    case Drag::picture:
        c->onScaleEnd();
        break;
    case Drag::pending: {
        // The layout may have gone stale since the press, and the hit test needs the cells'
        // present rectangles.
        ensureLayout();
        // a tap reaches the cell beneath a handle's band
        if (CollageBox* box = m_layout->boxAt(toTemplate(e->position())))
            box->tap();
        else
            c->clearFocus();
        break;
    }
    case Drag::none:
        break;
    }
    updateCursor(toTemplate(e->position()));
}

void CollageCanvas::leaveEvent(QEvent* e) {
    setHover(nullptr);
    QWidget::leaveEvent(e);
}

void CollageCanvas::wheelEvent(QWheelEvent* e) {
    CollageController* c = collageLogic();
    // Refused while a handle or picture drag is running, so that two gestures do not mix; ignoring
    // the event lets the parent have it.
    if (!(e->modifiers() & Qt::ControlModifier) || !c || m_drag == Drag::handle || m_drag == Drag::picture) {
        e->ignore();
        return;
    }
    e->accept();
    if (!m_pinching) {
        m_pinching = true;
        m_pinchScale = 1;
        c->onScaleStart();
    }
    // one notch is about a fifth larger; the scale is relative to the gesture's start
    const double notches = e->angleDelta().y() / 120.0;
    // angleDelta counts 120 per notch, so two notches up give 1.44 and a quarter notch about 1.05.
    // Clamping the running value, not just what is sent, makes turning back from a limit take
    // effect at once.
    m_pinchScale = std::clamp(m_pinchScale * std::pow(1.2, notches), CollageBoxModel::kMinPinch,
                              CollageBoxModel::kMaxPinch);
    c->onScaleUpdate(CollageScaleDetails{m_pinchScale, QPointF()});
    m_pinchEnd->start();
}

// May be called at any time: without an open pinch it only stops the timer, so onScaleEnd is sent
// once per pinch.
void CollageCanvas::endPinch() {
    m_pinchEnd->stop();
    if (!m_pinching)
        return;
    m_pinching = false;
    if (CollageController* c = collageLogic())
        c->onScaleEnd();
}

CollageRenderInput CollageCanvas::renderInput() const {
    CollageRenderInput in;
    if (CollageController* c = collageLogic())
        in = CollageRenderer::snapshot(*c, m_fallback);
    else
        in.fallback = m_fallback;
    const CollageBoxArt a = art();
    // Uses the tinted icon alone, since hover and selection do not belong in the exported picture.
    in.addIcon = a.addIconTinted;
    in.addIconSide = a.addIconSide;
    in.loadingMark = a.loadingMark;
    return in;
}

// Gathers the network pictures now, on the calling thread. The returned function shares ownership
// of the map and only reads it, so it does not need the canvas to outlive it.
CollageRenderer::ImageLoader CollageCanvas::imageLoader() const {
    // network pictures come from what this run already fetched; the worker may not use the cache
    auto fetched = std::make_shared<std::map<QString, QImage>>();
    if (CollageController* c = collageLogic()) {
        std::vector<QString> paths;
        for (const auto& [id, cell] : c->cells)
            if (cell.imageEntity)
                paths.push_back(cell.imageEntity->path);
        if (const auto& doc = c->viewModel().templateEntity; doc && doc->backgroundImage)
            paths.push_back(*doc->backgroundImage);
        for (const QString& path : paths)
            if (isCanvasUrl(path))
                (*fetched)[path] = NetworkImageCache::instance().cached(QUrl(path));
    }
    return [fetched](const QString& path, const QSize& bound) -> QImage {
        // A network path held with a null image yields an empty picture here and does not fall
        // through to the local file loader.
        if (auto it = fetched->find(path); it != fetched->end())
            return it->second.isNull() ? QImage() : canvasBounded(it->second, bound);
        return CollageRenderer::loadLocal(path, bound);
    };
}

QImage CollageCanvas::renderImage(double dpr) const {
    return CollageRenderer::render(renderInput(), dpr, imageLoader());
}

// Returns empty bytes when the key is null or not a canvas, when rendering gives no image, or when
// PNG encoding fails.
QByteArray CollageCanvas::pngOf(QObject* repaintKey, double dpr) {
    auto* canvas = qobject_cast<CollageCanvas*>(repaintKey);
    if (!canvas)
        return {};
    const QImage image = canvas->renderImage(dpr);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

double CollageCanvas::pixelRatioOf(QObject* repaintKey) {
    auto* canvas = qobject_cast<QWidget*>(repaintKey);
    return canvas ? canvas->devicePixelRatioF() : 1.0;
}

// Tells whether the canvas shows its final state. A stale layout counts as unsettled, because the
// cells do not yet reflect the document; this call does not lay out itself. A background that is
// no longer loading does not hold it back, whether or not it gave a picture.
bool CollageCanvas::settled() const {
    if (m_dirty || m_laidOutSize != size() || m_background->phase() == CollagePictureLoader::Phase::loading)
        return false;
    for (CollageBox* box : m_layout->boxes())
        if (box->animating() || !box->pictureSettled())
            return false;
    return true;
}
