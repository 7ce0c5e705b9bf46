#include "page/tool/collage/view/collage_box.h"

#include "page/tool/collage/logic/collage_box_model.h"
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/collage/render/collage_renderer.h"
#include "page/tool/collage/view/collage_picture_loader.h"
#include "widget/ui_custom_dashed_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QRectF lerpCollageRect(const QRectF& a, const QRectF& b, double t) {
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()),
                  mix(a.height(), b.height()));
}

// The painter's units set to whole device pixels (what it adds below its world transform, the
// pixel ratio, undone); the clip stays where it was set.
void toDevicePixels(QPainter& p) {
    const QTransform below = p.worldTransform().inverted() * p.deviceTransform();
    p.setWorldTransform(below.inverted());
}

// Part from of image, copied with its top left at device pixel at, in pieces of at most 64 rows:
// Qt splits the blend of a taller piece over its global pool and waits for the parts, which costs
// a drag step more than the blend itself.
void copyInBands(QPainter& p, QPoint at, const QImage& image, const QRect& from) {
    for (int y = from.top(); y <= from.bottom(); y += 64) {
        const QRect piece(from.left(), y, from.width(), std::min(64, from.bottom() + 1 - y));
        p.drawImage(at + piece.topLeft() - from.topLeft(), image, piece);
    }
}

// The device pixels on touches, widened by margin on every side.
QRect devicePixelsOf(const QRectF& on, int margin) {
    return QRect(QPoint(int(std::floor(on.left())) - margin, int(std::floor(on.top())) - margin),
                 QPoint(int(std::ceil(on.right())) + margin - 1, int(std::ceil(on.bottom())) + margin - 1));
}

// An image of those device pixels, transparent, with draw's painting through device on it: each
// pixel gets what a direct paint would give it.
QImage drawnOnPixels(const QRect& pixels, const QTransform& device, QPainter::RenderHints hints,
                     const std::function<void(QPainter&)>& draw) {
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter f(&image);
    f.setRenderHints(hints);
    f.setTransform(device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
    draw(f);
    return image;
}

// Larger sprites are not worth their memory: such a picture is drawn from its decode every time.
constexpr qint64 kMaxSpritePixels = 2048 * 2048;

} // namespace

CollageBox::CollageBox(CollageBoxKey key, CollageController* controller, QObject* parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_controller(controller)
    , m_loader(new CollagePictureLoader(this))
    , m_animation(new QVariantAnimation(this)) {
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { Q_EMIT cellRepaintNeeded(this); });
    // at rest the picture is drawn exactly: its moving copy is not kept
    connect(m_animation, &QVariantAnimation::finished, this, [this] { m_pictureSprite = {}; });
    connect(m_loader, &CollagePictureLoader::loaded, this, [this] { Q_EMIT cellRepaintNeeded(this); });
    if (m_key) {
        m_key->setMounted(true);
        connect(m_key.get(), &CollageBoxModel::changed, this, &CollageBox::onStateChanged);
        const CollagePictureState& s = m_key->state();
        if (s.imageOffset && s.imageSize)
            m_to = QRectF(*s.imageOffset, *s.imageSize);
    }
}

CollageBox::~CollageBox() {
    // nothing is announced from a view on its way out
    blockSignals(true);
    if (m_key) {
        disconnect(m_key.get(), nullptr, this, nullptr);
        m_key->setMounted(false);
        m_key->setHovered(false);
    }
}

void CollageBox::setArgs(Args args) {
    const bool pictureChanged = args.imageEntity != m_args.imageEntity;
    const bool looks =
        args.selected != m_args.selected || args.radius != m_args.radius ||
        args.viewScale != m_args.viewScale || pictureChanged ||
        args.cell.marginLeft != m_args.cell.marginLeft || args.cell.marginRight != m_args.cell.marginRight ||
        args.cell.marginTop != m_args.cell.marginTop || args.cell.marginBottom != m_args.cell.marginBottom;
    m_args = std::move(args);
    if (looks)
        Q_EMIT repaintNeeded(paintBounds());
    if (pictureChanged)
        requestPicture();
}

double CollageBox::radius() const {
    const double tw = m_controller ? m_controller->templateWidth() : CollageController::kDefaultTemplateWidth;
    return CollageRenderer::cornerRadius(m_args.radius, tw);
}

bool CollageBox::hasPicture() const {
    return m_args.imageEntity && !m_args.imageEntity->path.isEmpty();
}

void CollageBox::layOut(const QRectF& rect, double pixelRatio) {
    const bool moved = rect != m_rect;
    if (moved)
        Q_EMIT repaintNeeded(paintBounds());
    m_rect = rect;
    m_pixelRatio = pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1;
    if (m_key) {
        m_key->setCornerRadius(radius());
        if (rect.width() > 0 && rect.height() > 0)
            m_key->initConstraintsFromDesktop(rect.size(), m_args.imageEntity);
    }
    if (moved)
        Q_EMIT repaintNeeded(paintBounds());
    requestPicture();
}

void CollageBox::requestPicture() {
    if (!hasPicture() || !m_key)
        return;
    const CollagePictureState& s = m_key->state();
    if (!s.imageSize)
        return;
    m_loader->request(m_args.imageEntity->path, CollageRenderer::decodeBound(*s.imageSize, m_pixelRatio));
}

void CollageBox::onStateChanged() {
    const CollagePictureState& s = m_key->state();
    std::optional<QRectF> target;
    if (s.imageOffset && s.imageSize && s.cellSize)
        target = QRectF(*s.imageOffset, *s.imageSize);
    if (target != m_to) {
        // a first fit shows at once; a move or resize glides from where the picture is now
        const std::optional<QRectF> now = shownPlace();
        m_animation->stop();
        m_from = now;
        m_to = target;
        if (now && target)
            m_animation->start();
        requestPicture();
    }
    Q_EMIT cellRepaintNeeded(this);
}

std::optional<QRectF> CollageBox::shownPlace() const {
    if (!m_to)
        return std::nullopt;
    if (!m_from || m_animation->state() != QAbstractAnimation::Running)
        return m_to;
    return lerpCollageRect(*m_from, *m_to, m_animation->currentValue().toDouble());
}

bool CollageBox::animating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

bool CollageBox::pictureSettled() const {
    if (!hasPicture())
        return true;
    return m_loader->phase() == CollagePictureLoader::Phase::ready ||
           m_loader->phase() == CollagePictureLoader::Phase::failed;
}

QRectF CollageBox::paintBounds() const {
    // the frame's bars reach a little past the edges; a rotated picture never leaves the clip
    const double m = (kBarThickness + kFrameWidth) * m_args.viewScale + 2;
    return m_rect.adjusted(-m, -m, m, m);
}

void CollageBox::paint(QPainter& p, const CollageBoxArt& art) const {
    if (!m_key || m_rect.width() <= 0 || m_rect.height() <= 0)
        return;
    const CollagePictureState& s = m_key->state();
    if (!s.cellSize)
        return; // not fitted yet: the cell shows nothing
    const double r = radius();
    const bool active = m_args.selected || s.hovered;
    if (!hasPicture()) {
        CollageRenderer::paintEmptyCell(p, m_rect, r, active ? art.addIcon : art.addIconTinted,
                                        art.addIconSide);
    } else if (const std::optional<QRectF> place = shownPlace()) {
        if (m_loader->image().isNull())
            CollageRenderer::paintLoading(p, m_rect, r, art.loadingMark);
        else
            paintPicture(p, r, *place, s);
    }
    // the dashed outline of an empty cell that is not selected
    if (m_args.selected || hasPicture())
        return;
    const double w = kOutlineWidth * m_args.viewScale;
    QPainterPath outline;
    const QRectF line = m_rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    const double lr = std::max(0.0, r - w / 2);
    outline.addRoundedRect(line, lr, lr);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgba(s.hovered ? kOutline : kOutlineIdle), w);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(UiCustomDashedPainter::dashPath(outline, {3, 1}));
    p.restore();
}

QRect CollageBox::reach(const QTransform& device) const {
    const QRectF on = device.mapRect(m_rect);
    // Without rounded corners or an outline everything drawn is clipped by the cell's rectangle,
    // which takes the device pixels whose centres it covers: a neighbour's edge pixels stay out.
    if (radius() <= 0 && (m_args.selected || hasPicture()))
        return QRect(QPoint(qRound(on.left()), qRound(on.top())),
                     QPoint(qRound(on.right()) - 1, qRound(on.bottom()) - 1));
    return on.toAlignedRect();
}

void CollageBox::paintPicture(QPainter& p, double radius, const QRectF& place,
                              const CollagePictureState& s) const {
    const QImage& picture = m_loader->image();
    const QRectF target = place.translated(m_rect.topLeft());
    const QTransform device = p.deviceTransform();
    // At rest the picture is drawn exactly as the saved collage draws it. While it only moves (a
    // pan, the glide after it), the sprite is shifted by whole device pixels instead: the picture
    // may sit up to half a device pixel from its exact place until it stops. A glide that changes
    // its size is drawn exactly all the way, its last frame too.
    const bool moving = animating() && m_from && m_to && m_from->size() == m_to->size();
    if (!moving || device.type() > QTransform::TxScale) {
        CollageRenderer::paintPicture(p, m_rect, radius, place, s.angle, s.opacity, picture);
        return;
    }
    PictureSprite& sprite = m_pictureSprite;
    const QTransform scale(device.m11(), 0, 0, device.m22(), 0, 0);
    if (sprite.image.isNull() || sprite.source != picture.cacheKey() || sprite.size != place.size() ||
        sprite.angle != s.angle || sprite.scale != scale) {
        sprite = {};
        QTransform placed;
        placed.translate(target.center().x(), target.center().y());
        placed.rotate(s.angle * 180.0 / std::numbers::pi);
        const QRectF on =
            (placed * device)
                .mapRect(QRectF(-target.width() / 2, -target.height() / 2, target.width(), target.height()));
        const QRect pixels = devicePixelsOf(on, 0);
        if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kMaxSpritePixels) {
            CollageRenderer::paintPicture(p, m_rect, radius, place, s.angle, s.opacity, picture);
            return;
        }
        sprite.image = drawnOnPixels(pixels, device, p.renderHints(), [&](QPainter& f) {
            CollageRenderer::drawPlaced(f, target, s.angle, picture);
        });
        sprite.at = pixels.topLeft();
        sprite.corner = device.map(target.topLeft());
        sprite.source = picture.cacheKey();
        sprite.size = place.size();
        sprite.angle = s.angle;
        sprite.scale = scale;
    }
    const QPointF shift = device.map(target.topLeft()) - sprite.corner;
    const QPoint at = sprite.at + QPoint(qRound(shift.x()), qRound(shift.y()));
    // only the part within the cell: a zoomed picture reaches far past it
    const QRect from =
        device.mapRect(m_rect).toAlignedRect().translated(-at).intersected(sprite.image.rect());
    if (from.isEmpty())
        return;
    p.save();
    CollageRenderer::clipToCell(p, m_rect, radius);
    p.setOpacity(p.opacity() * s.opacity);
    toDevicePixels(p);
    copyInBands(p, at + from.topLeft(), sprite.image, from);
    p.restore();
}

void CollageBox::paintFrame(QPainter& p, const QColor& themeColor) const {
    if (!m_args.selected || m_rect.width() <= 0 || m_rect.height() <= 0)
        return;
    const QTransform device = p.deviceTransform();
    if (!device.isAffine() || device.type() > QTransform::TxScale) {
        drawFrame(p, themeColor);
        return;
    }
    int handles = 0;
    for (CollageDirection side :
         {CollageDirection::left, CollageDirection::right, CollageDirection::top, CollageDirection::bottom})
        handles = handles * 2 + (hasHandle(side) ? 1 : 0);
    FrameSprite& s = m_frameSprite;
    const double r = radius();
    if (s.image.isNull() || s.device != device || s.rect != m_rect || s.color != themeColor.rgba() ||
        s.radius != r || s.viewScale != m_args.viewScale || s.handles != handles) {
        // Drawn at the very device pixels a direct fill would cover, with the same offset within them.
        const QRect pixels = devicePixelsOf(device.mapRect(m_rect), 1);
        s.at = pixels.topLeft();
        s.image = drawnOnPixels(pixels, device, {}, [&](QPainter& f) { drawFrame(f, themeColor); });
        s.device = device;
        s.rect = m_rect;
        s.color = themeColor.rgba();
        s.radius = r;
        s.viewScale = m_args.viewScale;
        s.handles = handles;
    }
    // Only the ring: the corners' arcs and the handles lie within the larger of the radius and
    // the line's width of the edge; the middle of the image is empty.
    const double scale = std::max(std::abs(device.m11()), std::abs(device.m22()));
    const int depth = int(std::ceil(std::max(r, kFrameWidth * m_args.viewScale) * scale)) + 2;
    const int w = s.image.width(), h = s.image.height();
    p.save();
    toDevicePixels(p);
    const auto copy = [&](const QRect& from) { copyInBands(p, s.at + from.topLeft(), s.image, from); };
    if (2 * depth >= w || 2 * depth >= h) {
        copy(s.image.rect());
    } else {
        copy(QRect(0, 0, w, depth));
        copy(QRect(0, h - depth, w, depth));
        copy(QRect(0, depth, depth, h - 2 * depth));
        copy(QRect(w - depth, depth, depth, h - 2 * depth));
    }
    p.restore();
}

void CollageBox::drawFrame(QPainter& p, const QColor& themeColor) const {
    const double vs = m_args.viewScale;
    const double w = kFrameWidth * vs;
    const double r = radius();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.setFillRule(Qt::OddEvenFill);
    frame.addRoundedRect(m_rect, r, r);
    const QRectF in = m_rect.adjusted(w, w, -w, -w);
    if (in.width() > 0 && in.height() > 0)
        frame.addRoundedRect(in, std::max(0.0, r - w), std::max(0.0, r - w));
    p.fillPath(frame, themeColor);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double line = w / 2;
    const double lengthAlong = kBarLength * vs, across = kBarThickness * vs, br = kBarRadius * vs;
    for (CollageDirection side :
         {CollageDirection::left, CollageDirection::right, CollageDirection::top, CollageDirection::bottom}) {
        if (!hasHandle(side))
            continue;
        QPointF c;
        QSizeF bar;
        switch (side) {
        case CollageDirection::top:
            c = QPointF(m_rect.center().x(), m_rect.top() + line);
            bar = QSizeF(lengthAlong, across);
            break;
        case CollageDirection::bottom:
            c = QPointF(m_rect.center().x(), m_rect.bottom() - line);
            bar = QSizeF(lengthAlong, across);
            break;
        case CollageDirection::left:
            c = QPointF(m_rect.left() + line, m_rect.center().y());
            bar = QSizeF(across, lengthAlong);
            break;
        case CollageDirection::right:
            c = QPointF(m_rect.right() - line, m_rect.center().y());
            bar = QSizeF(across, lengthAlong);
            break;
        }
        p.drawRoundedRect(QRectF(c - QPointF(bar.width() / 2, bar.height() / 2), bar), br, br);
    }
    p.restore();
}

bool CollageBox::hasHandle(CollageDirection side) const {
    if (!m_args.selected)
        return false;
    const CollageItemLayoutEntity& c = m_args.cell;
    switch (side) {
    case CollageDirection::left:
        return c.marginLeft.has_value();
    case CollageDirection::right:
        return c.marginRight.has_value();
    case CollageDirection::top:
        return c.marginTop.has_value();
    case CollageDirection::bottom:
        return c.marginBottom.has_value();
    }
    return false;
}

QRectF CollageBox::band(CollageDirection side) const {
    const double line = kFrameWidth * m_args.viewScale / 2;
    const double half = kBand / 2;
    const QRectF layer = m_rect.adjusted(-half, -half, half, half);
    switch (side) {
    case CollageDirection::top:
        return QRectF(layer.left(), m_rect.top() + line - half, layer.width(), kBand);
    case CollageDirection::bottom:
        return QRectF(layer.left(), m_rect.bottom() - line - half, layer.width(), kBand);
    case CollageDirection::left:
        return QRectF(m_rect.left() + line - half, layer.top(), kBand, layer.height());
    case CollageDirection::right:
        return QRectF(m_rect.right() - line - half, layer.top(), kBand, layer.height());
    }
    return {};
}

std::optional<CollageDirection> CollageBox::handleAt(const QPointF& point) const {
    // the later handles lie above the earlier ones where bands cross
    for (CollageDirection side :
         {CollageDirection::right, CollageDirection::left, CollageDirection::bottom, CollageDirection::top})
        if (hasHandle(side) && band(side).contains(point))
            return side;
    return std::nullopt;
}

void CollageBox::tap() const {
    if (m_args.onTap)
        m_args.onTap();
}

void CollageBox::setHovered(bool hovered) {
    if (m_key)
        m_key->setHovered(hovered);
}
