/*
 * Places and paints a picture element: box border, shadows, the picture itself and the outline of
 * an optional mask. The geometry helpers fit the mask into the box and give the picture's size and
 * its move, turn and flip; the painting code and the bounds code both call them, so a change in
 * one helper reaches both. Painting runs from back to front, and the masked picture is built in an
 * offscreen layer so that erasing around the mask leaves what lies below untouched. Reduced and
 * blurred copies of the picture go through the context's image cache when there is one.
 */
#include "widget/dynamic_box/render/widget_image_util.h"

#include "widget/dynamic_box/geometry/svg_path_parser.h"
#include "widget/dynamic_box/render/render_paint.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The picture reduced to the pixels it covers and blurred in its own frame (edges clamped);
// kept in the context's cache so an unchanged picture is prepared once.
QImage preparedPicture(const QImage& picture, const QString& path, const QSizeF& size, double scale,
                       double sigmaX, double sigmaY, const RenderContext& ctx) {
    const QSizeF device(size.width() * scale, size.height() * scale);
    // The key holds all that shapes the result: source, device size and both sigmas in device
    // pixels. Sizes are rounded up, so widths of 99.2 and 99.8 pixels both read 100 and share one
    // entry. The unblurred copy has zero sigmas and so an entry of its own.
    const QString key = QStringLiteral("\x01prepared|%1|%2|%3|%4|%5")
                            .arg(path)
                            .arg(std::ceil(device.width()))
                            .arg(std::ceil(device.height()))
                            .arg(sigmaX * scale)
                            .arg(sigmaY * scale);
    auto make = [&] {
        QImage out = RenderPaint::reducedFor(picture, device);
        if (sigmaX > 0 || sigmaY > 0) {
            // The blur takes premultiplied ARGB or Alpha8 images, so the picture is converted
            // first. Sigmas go from painter units to pixels of the reduced picture: sigma 3 on a
            // picture 100 units wide and 200 pixels across becomes 6 pixels. The tiny lower limit
            // keeps a zero size from dividing by zero.
            out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            RenderPaint::gaussianBlur(out, sigmaX * out.width() / std::max(size.width(), 1e-6),
                                      sigmaY * out.height() / std::max(size.height(), 1e-6),
                                      RenderPaint::BlurEdge::Clamp);
        }
        return out;
    };
    // Made once however many layers of the same picture ask at the same time (a card's layers
    // are drawn in parallel, and each would otherwise scale its own copy).
    return ctx.images ? ctx.images->findOrMake(key, make) : make();
}

// Needs s.color to be set, which both callers check first. The opacity replaces the alpha of the
// parsed colour and is clamped so that the alpha stays within 0 to 255; 0.5 gives 127.5, rounded
// to 128.
QColor shadowTint(const ImageShadow& s, const RenderContext& ctx) {
    QColor c = RenderPaint::parseColor(*s.color, ctx);
    c.setAlpha(int(std::lround(255 * std::clamp(s.opacity, 0.0, 1.0))));
    return c;
}

bool hasBorderColor(const ImageWidget& img) {
    return img.borderColor && !img.borderColor->isEmpty();
}

} // namespace

// Scales by the smaller of the two ratios, so the whole shape fits and keeps its proportions: 50 x
// 50 in a box of 200 x 100 has ratios 4 and 2 and becomes 100 x 100. A zero side has no ratio, so
// the box itself is returned.
QSizeF WidgetImageUtil::getBoxFitSize(const QSizeF& box, const QSizeF& natural) {
    if (natural.width() == 0 || natural.height() == 0)
        return box;
    const double s = std::min(box.width() / natural.width(), box.height() / natural.height());
    return natural * s;
}

// Joins the paths into one and scales it evenly to fit the box. Nullopt means there is no usable
// mask, and callers then treat the element as a plain rectangle.
std::optional<QPainterPath> WidgetImageUtil::fittedMask(const std::optional<std::vector<QString>>& paths,
                                                        const QSizeF& box) {
    if (!paths || paths->empty())
        return std::nullopt;
    QStringList list;
    for (const QString& s : *paths)
        list << s;
    auto joined = SvgPathParser::unite(list);
    if (!joined || joined->isEmpty())
        return std::nullopt;
    const QRectF b = joined->boundingRect();
    // A flat shape would make the scale below divide by zero; written as a negated test, this
    // turns away NaN sizes as well.
    if (!(b.width() > 0 && b.height() > 0))
        return std::nullopt;
    const QSizeF fitted = getBoxFitSize(box, b.size());
    const double k = fitted.width() / b.width();
    // The transform applies its last step first: points are scaled, then moved by half the space
    // left over. Bounds of 50 x 50 in a box of 200 x 100 give k = 2 and a move of (50, 0).
    QTransform t;
    t.translate(std::max(0.0, (box.width() - fitted.width()) / 2),
                std::max(0.0, (box.height() - fitted.height()) / 2));
    t.scale(k, k);
    QPainterPath out = t.map(*joined);
    out.closeSubpath();
    return out;
}

// The shadow list wins when it has entries; otherwise the single shadow fields become one opaque,
// unblurred shadow with missing offsets read as 0. With neither, the result is empty.
std::vector<ImageShadow> WidgetImageUtil::shadowsOf(const ImageWidget& image) {
    if (image.imageShadows && !image.imageShadows->empty())
        return *image.imageShadows;
    if (image.shadowColor && !image.shadowColor->isEmpty()) {
        ImageShadow s;
        s.color = image.shadowColor;
        s.opacity = 1;
        s.offsetX = image.shadowOffsetX.value_or(0);
        s.offsetY = image.shadowOffsetY.value_or(0);
        s.blurRadius = 0;
        return {s};
    }
    return image.imageShadows.value_or(std::vector<ImageShadow>{});
}

// Writes the converted shadow into the list and returns whether anything changed. The old fields
// stay set, but a second call finds the list filled and returns false.
bool WidgetImageUtil::adoptLegacyShadow(ImageWidget& image) {
    if ((image.imageShadows && !image.imageShadows->empty()) || !image.shadowColor ||
        image.shadowColor->isEmpty())
        return false;
    image.imageShadows = shadowsOf(image);
    return true;
}

QSizeF WidgetImageUtil::pictureSize(const Widgets& e) {
    const ImageWidget& img = *e.imageWidget;
    // Every image the editor makes has its picture size; an older one without it fills the box.
    return {img.width.value_or(e.width), img.height.value_or(e.height)};
}

// Maps picture coordinates, with (0, 0) at the unturned top left corner, to box units. The steps
// take effect from the last to the first: flip in place, centre on the origin, rotate, then move
// to the final centre. Flipped in x with width 100, x = 10 becomes -90 and then 90, so the picture
// stays within its own rectangle.
QTransform WidgetImageUtil::pictureTransform(const Widgets& e, const QSizeF& size) {
    const ImageWidget& img = *e.imageWidget;
    const double w = size.width(), h = size.height();
    QTransform t;
    t.translate(w / 2 + img.dx.value_or(0), h / 2 + img.dy.value_or(0));
    t.rotateRadians(img.rotationAngle.value_or(0));
    t.translate(-w / 2, -h / 2);
    t.scale(e.flipX ? -1 : 1, e.flipY ? -1 : 1);
    t.translate(e.flipX ? -w : 0, e.flipY ? -h : 0);
    return t;
}

// Gives the box grown by the border and joined with the reach of each shadow. Shadow rectangles
// are placed as in paint: a masked shadow shifts in box units, an unmasked one within the
// picture's turned and flipped frame. Change both places together.
QRectF WidgetImageUtil::paintBounds(const Widgets& e, const QSizeF& box) {
    const QRectF boxRect(QPointF(0, 0), box);
    if (!e.imageWidget)
        return boxRect;
    const ImageWidget& img = *e.imageWidget;
    const double border = std::max(0.0, img.borderWidth.value_or(0)) + 1;
    QRectF bounds = boxRect.adjusted(-border, -border, border, border);
    const auto mask = fittedMask(e.clipPath, box);
    const QSizeF size = pictureSize(e);
    const QTransform frame = pictureTransform(e, size);
    for (const ImageShadow& s : shadowsOf(img)) {
        // Three sigmas hold nearly all of a Gaussian, and one more unit covers soft edges: a blur
        // radius of 4 reaches 13 units.
        const double spread = 3 * std::max(0.0, s.blurRadius) + 1;
        const QRectF r = mask ? mask->boundingRect().translated(s.offsetX, s.offsetY)
                              : frame.mapRect(QRectF(QPointF(s.offsetX, s.offsetY), size));
        bounds |= r.adjusted(-spread, -spread, spread, spread);
    }
    return bounds;
}

QRectF WidgetImageUtil::borderBounds(const Widgets& e, const QSizeF& box) {
    const QRectF boxRect(QPointF(0, 0), box);
    if (!e.imageWidget || !hasBorderColor(*e.imageWidget))
        return boxRect;
    const double width = std::max(0.0, e.imageWidget->borderWidth.value_or(0));
    // The mask outline is centred on its path, so half of it lies outside, while the box border
    // lies wholly outside: width 6 adds 3 with a mask and 6 without.
    const double out = fittedMask(e.clipPath, box) ? width / 2 : width;
    return boxRect.adjusted(-out, -out, out, out);
}

void WidgetImageUtil::paintMaskOutline(QPainter& p, const QPainterPath& fitted, double width,
                                       const QColor& color) {
    // A pen of width 0 would still draw a hairline in Qt, so such widths stop here.
    if (!(width > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.strokePath(fitted, QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.restore();
}

// With hidePicture set, the picture, its shadows and the placeholder are left out, but the box
// border or mask outline is still drawn.
void WidgetImageUtil::paint(QPainter& p, const Widgets& e, const QSizeF& box, const RenderContext& ctx,
                            bool hidePicture) {
    if (!e.imageWidget)
        return;
    const ImageWidget& img = *e.imageWidget;
    const QRectF boxRect(QPointF(0, 0), box);
    const auto mask = fittedMask(e.clipPath, box);
    const double borderWidth = img.borderWidth.value_or(0);
    const QColor borderColor =
        hasBorderColor(img)
            ? RenderPaint::withOpacity(RenderPaint::parseColor(*img.borderColor, ctx), img.borderOpacity)
            : QColor();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Box border, wholly outside the box; only without a mask.
    if (!mask && hasBorderColor(img) && borderWidth > 0) {
        const double half = borderWidth / 2;
        p.setPen(QPen(borderColor, borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(boxRect.adjusted(-half, -half, half, half));
        p.setPen(Qt::NoPen);
    }

    const QString path = img.imgLocalFile.value_or(QString());
    if (!hidePicture && path.isEmpty()) {
        RenderPaint::paintPlaceholder(p, boxRect);
    } else if (!hidePicture) {
        const QImage decoded = ctx.picture(path);
        const QSizeF size = pictureSize(e);
        // Sizes above zero are needed here because the shadow code divides by them.
        if (!decoded.isNull() && size.width() > 0 && size.height() > 0) {
            const double scale = RenderPaint::deviceScale(p);
            const QImage plain = preparedPicture(decoded, path, size, scale, 0, 0, ctx);
            const QTransform frame = pictureTransform(e, size);
            const QRectF picRect(QPointF(0, 0), size);

            // Shadows under the picture.
            for (const ImageShadow& s : shadowsOf(img)) {
                if (mask) {
                    // Opaque black through the tint: the colour mixed with black by its opacity.
                    QColor c = Qt::black;
                    if (s.color && !s.color->isEmpty()) {
                        const QColor tint = shadowTint(s, ctx);
                        // White at opacity 0.5 has an alpha of 128 / 255 and so gives an opaque
                        // mid grey, not a see-through white.
                        const double a = tint.alphaF();
                        c = QColor::fromRgbF(tint.redF() * a, tint.greenF() * a, tint.blueF() * a);
                    }
                    RenderPaint::fillBlurredPath(p, mask->translated(s.offsetX, s.offsetY), c,
                                                 std::max(0.0, s.blurRadius));
                } else {
                    // The picture's silhouette, tinted, blurred with faded edges, in its own frame.
                    const double sigma = std::max(0.0, s.blurRadius);
                    const double pxPerUnit = plain.width() / size.width();
                    // Room for the blur to fade out on each side: sigma 2 at 1.5 pixels per unit
                    // gives 9 + 1 = 10 pixels.
                    const int pad = int(std::ceil(3 * sigma * pxPerUnit)) + 1;
                    QImage shadow(plain.width() + 2 * pad, plain.height() + 2 * pad,
                                  QImage::Format_ARGB32_Premultiplied);
                    // A new QImage holds undefined pixels, and the drawing below blends with what
                    // is there.
                    shadow.fill(0);
                    {
                        // The inner scope ends this painter before the blur changes the image's
                        // pixels.
                        QPainter sp(&shadow);
                        sp.drawImage(pad, pad, plain);
                        if (s.color && !s.color->isEmpty()) {
                            // Source-atop keeps the alpha of the picture, so the tint colours its
                            // silhouette and leaves the padding clear. Without a colour the shadow
                            // is a blurred copy of the picture itself.
                            sp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
                            sp.fillRect(shadow.rect(), shadowTint(s, ctx));
                        }
                    }
                    RenderPaint::gaussianBlur(shadow, sigma * pxPerUnit,
                                              sigma * plain.height() / size.height(),
                                              RenderPaint::BlurEdge::Decal);
                    // The padding is turned back into painter units for each axis, so the
                    // silhouette inside the padded image lands at the picture's size, moved by the
                    // shadow offset.
                    const double padX = pad * size.width() / plain.width();
                    const double padY = pad * size.height() / plain.height();
                    p.save();
                    p.setTransform(frame, true);
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    p.drawImage(QRectF(s.offsetX - padX, s.offsetY - padY, size.width() + 2 * padX,
                                       size.height() + 2 * padY),
                                shadow);
                    p.restore();
                }
            }

            // The picture in an offscreen layer: clipped to the box, erased outside the mask.
            RenderPaint::DeviceLayer layer(p, boxRect);
            if (!layer.isNull()) {
                QPainter lp;
                layer.begin(lp);
                // The clip is set before the picture's frame is applied, so it stays on the box
                // while the picture turns or moves beneath it.
                lp.setClipRect(boxRect);
                lp.setTransform(frame, true);
                const QImage blurred =
                    (img.sigmaX > 0 || img.sigmaY > 0)
                        ? preparedPicture(decoded, path, size, scale, img.sigmaX, img.sigmaY, ctx)
                        : plain;
                lp.drawImage(picRect, blurred);
                if (mask) {
                    // Everything of the layer outside the mask is erased, not only the box: the
                    // box's clip covers its edge pixels whole, and erasing just the box would
                    // leave a partly covered row of them as a faint line along the box's edges.
                    lp.setClipping(false);
                    // Replaces the picture's frame, since the mask is in box units and must not
                    // turn or flip with the picture.
                    lp.setTransform(layer.transform);
                    const QRectF whole = layer.transform.inverted()
                                             .mapRect(QRectF(QPointF(0, 0), QSizeF(layer.image.size())))
                                             .adjusted(-1, -1, 1, 1);
                    QPainterPath outside;
                    // With the odd-even rule a point outside the mask lies in the rectangle alone
                    // and is filled, while one inside the mask counts twice and is spared.
                    outside.setFillRule(Qt::OddEvenFill);
                    outside.addRect(whole | boxRect);
                    outside.addPath(*mask);
                    // Clear removes what the path covers, whatever the fill colour.
                    lp.setCompositionMode(QPainter::CompositionMode_Clear);
                    lp.fillPath(outside, Qt::black);
                }
                // The painter must finish before the layer's image is drawn onto the target.
                lp.end();
                layer.draw(p);
            }
        }
    }

    // Mask outline over the picture.
    if (mask && hasBorderColor(img))
        paintMaskOutline(p, *mask, borderWidth, borderColor);
    p.restore();
}
