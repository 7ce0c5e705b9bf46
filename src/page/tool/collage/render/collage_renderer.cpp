/*
 * Paints a collage document into an image or onto a given painter, working in template pixels.
 * Data runs from the live controller through snapshot into a CollageRenderInput; render then sizes
 * an image and hands a scaled painter to paint. That one fills the background, asks collageSlots
 * where the cells go and draws each cell as empty, as a placeholder or as a picture. The smaller
 * drawing functions put the painter's state back, except clipToCell, whose clip stays until the
 * caller restores it.
 */
#include "page/tool/collage/render/collage_renderer.h"

#include "common/utils/color_util.h"
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/collage/logic/collage_logic.h"
#include "page/tool/collage/logic/collage_slots.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <cmath>
#include <numbers>

namespace {

bool isUrl(const QString& path) {
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}

// The picture's place in its cell: the fitted state, or the centred cover when none was fitted.
std::optional<std::pair<QRectF, double>> placement(const CollageItemLayoutEntity& cell,
                                                   const CollagePictureState* s, const QSizeF& cellSize) {
    // Offset and size must both be set for the fitted state to count; otherwise its angle is
    // ignored too and the cover below is not rotated.
    if (s && s->imageOffset && s->imageSize)
        return std::make_pair(QRectF(*s->imageOffset, *s->imageSize), s->angle);
    // The caller must have checked that imageEntity is set, as paint does before it gets here.
    const auto& img = *cell.imageEntity;
    double iw = img.width.value_or(cellSize.width());
    double ih = img.height.value_or(cellSize.height());
    // Written as a negated test so that a NaN size fails it as well.
    if (!(iw > 0 && ih > 0 && cellSize.width() > 0 && cellSize.height() > 0))
        return std::nullopt;
    // The smaller ratio makes the picture cover the cell. A 400 x 300 picture in a 100 x 100 cell
    // has ratios 4 and 3, so m is 3, the size is 133.3 x 100 and the left offset is -16.7.
    const double m = std::min(iw / cellSize.width(), ih / cellSize.height());
    const QSizeF size(iw / m, ih / m);
    return std::make_pair(
        QRectF(QPointF((cellSize.width() - size.width()) / 2, (cellSize.height() - size.height()) / 2), size),
        0.0);
}

} // namespace

CollageRenderInput CollageRenderer::snapshot(CollageController& controller, const QColor& fallback) {
    CollageRenderInput in;
    if (controller.viewModel().templateEntity)
        in.document = *controller.viewModel().templateEntity;
    in.groups = controller.groups;
    for (const auto& [id, cell] : controller.cells) {
        CollageItemLayoutEntity copy = cell;
        // The state is read from the live key before the copy lets go of it. A cell without a key
        // gets no entry in pictures, and paint then falls back to the cell's own values.
        if (cell.key)
            in.pictures[id] = cell.key->state();
        copy.key.reset();
        in.cells[id] = std::move(copy);
    }
    in.fallback = fallback;
    return in;
}

QImage CollageRenderer::loadLocal(const QString& path, const QSize& maxSize) {
    // The null image returned for a web address makes paint draw the loading placeholder in that
    // cell.
    if (path.isEmpty() || isUrl(path))
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Pictures are only ever shrunk here. With a bound of 1000 x 1000, one of 4000 x 3000 is read
    // at 1000 x 750, and one of 800 x 600 stays as it is.
    if (full.isValid() && (full.width() > maxSize.width() || full.height() > maxSize.height()))
        reader.setScaledSize(full.scaled(maxSize, Qt::KeepAspectRatio));
    return reader.read();
}

QImage CollageRenderer::render(const CollageRenderInput& input, double dpr, const ImageLoader& load) {
    const double tw = input.document.templateWidth();
    const double th = input.document.scaleEntity ? input.document.scaleEntity->height : 1000.0;
    // The negated comparisons also turn away NaN, before the sizes are rounded to integers.
    if (!(dpr > 0) || !(tw > 0) || !(th > 0))
        return {};
    QImage image(QSize(int(std::lround(tw * dpr)), int(std::lround(th * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its memory cannot be allocated, and a painter could not be opened on it.
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // From here one painter unit is one template pixel, which paint relies on; dpr is still passed
    // on to choose the decode sizes.
    p.scale(dpr, dpr);
    paint(p, input, dpr, load);
    // The return value is formed before p would be destroyed, so painting has to be ended first.
    p.end();
    return image;
}

QSize CollageRenderer::decodeBound(const QSizeF& drawn, double dpr) {
    // Decoding allows twice the pixels drawn: 100 template pixels at a dpr of 2 give a bound of
    // 400. An unusable dpr counts as 1.
    const double k = (dpr > 0 && std::isfinite(dpr) ? dpr : 1.0) * 2;
    // The cap keeps the later conversion to int in range, and a side that is not finite becomes 1.
    const double w = std::isfinite(drawn.width()) ? std::min(drawn.width() * k, 1e5) : 1;
    const double h = std::isfinite(drawn.height()) ? std::min(drawn.height() * k, 1e5) : 1;
    return QSize(std::max(1, int(std::ceil(w))), std::max(1, int(std::ceil(h))));
}

double CollageRenderer::cornerRadius(std::optional<double> setting, double templateWidth) {
    const double v = setting && std::isfinite(*setting) ? std::max(0.0, *setting) : 0.0;
    // The setting is a percentage of half the template width: 20 at a width of 750 gives a radius
    // of 75.
    return v / 100.0 * templateWidth / 2;
}

void CollageRenderer::paintBackground(QPainter& p, const CollageTemplateEntity& doc, const QRectF& box,
                                      const QColor& fallback, const QImage& picture) {
    // A gradient takes precedence over the plain colour. Both its end points lie on the top edge,
    // so it runs from left to right.
    if (const auto stops = CollageLogic::gradient(doc, fallback)) {
        QLinearGradient g(box.topLeft(), box.topRight());
        g.setStops(*stops);
        p.fillRect(box, g);
    } else {
        p.fillRect(box,
                   doc.backgroundColor ? ColorUtil::hexToColor(*doc.backgroundColor, fallback) : fallback);
    }
    if (!picture.isNull())
        p.drawImage(box, picture);
}

// Square corners clip by a rectangle: far cheaper than a path while a picture is dragged.
void CollageRenderer::clipToCell(QPainter& p, const QRectF& cell, double radius) {
    if (radius <= 0) {
        // Intersecting keeps whatever clip the caller had already set.
        p.setClipRect(cell, Qt::IntersectClip);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(cell, radius, radius);
    p.setClipPath(clip, Qt::IntersectClip);
}

void CollageRenderer::drawPlaced(QPainter& p, const QRectF& target, double angle, const QImage& picture) {
    const QTransform before = p.worldTransform();
    p.translate(target.center());
    // QPainter turns in degrees while angle is in radians. The origin was moved to the target's
    // centre first, so the picture turns about its own middle.
    p.rotate(angle * 180.0 / std::numbers::pi);
    p.drawImage(QRectF(-target.width() / 2, -target.height() / 2, target.width(), target.height()), picture);
    p.setWorldTransform(before);
}

void CollageRenderer::paintPicture(QPainter& p, const QRectF& cell, double radius, const QRectF& place,
                                   double angle, double opacity, const QImage& picture) {
    p.save();
    clipToCell(p, cell, radius);
    // Multiplied rather than replaced, so an opacity already on the painter still counts: 0.5 with
    // 0.8 gives 0.4.
    p.setOpacity(p.opacity() * opacity);
    drawPlaced(p, place.translated(cell.topLeft()), angle, picture);
    p.restore();
}

void CollageRenderer::paintEmptyCell(QPainter& p, const QRectF& cell, double radius, const QImage& icon,
                                     double iconSide) {
    p.save();
    clipToCell(p, cell, radius);
    // fromRgba keeps the alpha byte; building a QColor directly from a QRgb would ignore it and
    // fill the cell solidly.
    p.fillRect(cell, QColor::fromRgba(kEmptyCell));
    if (!icon.isNull() && iconSide > 0)
        p.drawImage(QRectF(cell.center() - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide)),
                    icon);
    p.restore();
}

void CollageRenderer::paintLoading(QPainter& p, const QRectF& cell, double radius, const QImage& mark) {
    p.save();
    clipToCell(p, cell, radius);
    p.fillRect(cell, QColor(0xF7, 0xF7, 0xF7));
    if (!mark.isNull() && mark.width() > 0 && mark.height() > 0) {
        // contained, centred
        const double k = std::min(cell.width() / mark.width(), cell.height() / mark.height());
        // Taking the smaller factor keeps the whole mark visible: 40 x 20 in a 200 x 200 cell has
        // factors 5 and 10, so it is drawn at 200 x 100.
        const QSizeF s(mark.width() * k, mark.height() * k);
        p.drawImage(QRectF(cell.center() - QPointF(s.width() / 2, s.height() / 2), s), mark);
    }
    p.restore();
}

void CollageRenderer::paint(QPainter& p, const CollageRenderInput& input, double dpr,
                            const ImageLoader& loadIn) {
    // Calling an empty std::function throws, so a missing loader is replaced by loadLocal.
    const ImageLoader load = loadIn ? loadIn : ImageLoader(&CollageRenderer::loadLocal);
    const CollageTemplateEntity& doc = input.document;
    const double tw = doc.templateWidth();
    const double th = doc.scaleEntity ? doc.scaleEntity->height : 1000.0;
    const QRectF box(0, 0, tw, th);

    QImage background;
    if (doc.backgroundImage && !doc.backgroundImage->isEmpty())
        background = load(*doc.backgroundImage, decodeBound(box.size(), dpr));
    paintBackground(p, doc, box, input.fallback, background);
    if (!doc.layoutEntity)
        return;

    // Padding scales with the template: 20 at a width of 1500 gives a frame of 40. If the frame
    // leaves no area inside, only the background is drawn.
    const double frame = doc.padding.value_or(0) * tw / 750.0;
    const QRectF inner = box.adjusted(frame, frame, -frame, -frame);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const CollageSlots placed =
        collageSlots(&*doc.layoutEntity, input.cells, input.groups, inner.size(), doc.margin, tw);
    const double radius = cornerRadius(doc.radius, tw);

    for (const CollageSlots::Cell& slot : placed.cells) {
        // Slots are measured from the corner of the framed area, so they are moved into template
        // coordinates here.
        const QRectF view = slot.view.translated(inner.topLeft());
        if (view.width() <= 0 || view.height() <= 0)
            continue;
        const CollageItemLayoutEntity& cell = input.cells.at(slot.id);
        if (!cell.imageEntity || cell.imageEntity->path.isEmpty()) {
            paintEmptyCell(p, view, radius, input.addIcon, input.addIconSide);
            continue;
        }
        auto it = input.pictures.find(slot.id);
        const CollagePictureState* state = it != input.pictures.end() ? &it->second : nullptr;
        const auto place = placement(cell, state, view.size());
        if (!place)
            continue;
        // The bound follows the whole placed picture, not the cell: a zoomed picture reaches past
        // the cell and would look coarse if decoded at the cell's size.
        const QImage picture = load(cell.imageEntity->path, decodeBound(place->first.size(), dpr));
        if (picture.isNull())
            paintLoading(p, view, radius, input.loadingMark);
        else
            paintPicture(p, view, radius, place->first, place->second,
                         state ? state->opacity : cell.opacityOrDefault(), picture);
    }
}
