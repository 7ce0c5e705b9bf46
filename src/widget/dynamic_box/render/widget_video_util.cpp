/*
 * Draws a video element into its box in two ways: live, with the cover behind the current cropped
 * frame, and static, with the cover alone or a placeholder. Both hand their drawing as a callback
 * to a shared helper, which runs it mirrored in an offscreen layer, cuts the result to the mask
 * and then composes it onto the caller's painter. Images and any pending crop come from the render
 * context's video source, which may be absent.
 */
#include "widget/dynamic_box/render/widget_video_util.h"

#include "widget/dynamic_box/render/render_paint.h"
#include "widget/dynamic_box/render/widget_image_util.h"

#include <algorithm>

namespace {
// Flips about the box's own middle: the scale negates x and the translation brings it back, so in
// a box 100 wide x = 10 lands at 90.
void mirror(QPainter& p, const Widgets& e, const QSizeF& box) {
    p.translate(e.flipX ? box.width() : 0, e.flipY ? box.height() : 0);
    p.scale(e.flipX ? -1 : 1, e.flipY ? -1 : 1);
}

// Runs `content` in an offscreen layer of the box, erases outside the mask, composes it.
template <class F> void inMaskedBox(QPainter& p, const Widgets& e, const QSizeF& box, F&& content) {
    const QRectF boxRect(QPointF(0, 0), box);
    RenderPaint::DeviceLayer layer(p, boxRect);
    if (layer.isNull())
        return;
    QPainter lp;
    layer.begin(lp);
    lp.setClipRect(boxRect);
    // The flip is undone before the mask is applied, so the mask itself stays unmirrored.
    lp.save();
    mirror(lp, e, box);
    content(lp);
    lp.restore();
    if (const auto mask = WidgetImageUtil::fittedMask(e.clipPath, box)) {
        QPainterPath outside;
        // With odd-even filling, points inside both the box and the mask count twice and stay
        // unfilled, so the fill hits just the part of the box outside the mask.
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(boxRect);
        outside.addPath(*mask);
        lp.setClipping(false);
        // Clear ignores the brush colour and erases pixels, which is why this runs in the layer:
        // on p it would wipe what lies beneath the video.
        lp.setCompositionMode(QPainter::CompositionMode_Clear);
        lp.fillPath(outside, Qt::black);
    }
    lp.end();
    layer.draw(p);
}
} // namespace

QPointF WidgetVideoUtil::cropTopLeft(const Widgets& e, const RenderContext& ctx) {
    if (ctx.videos) {
        if (auto pending = ctx.videos->pendingCropTopLeft(e.id))
            return *pending;
    }
    // Needs e.videoWidget to be set; a missing coordinate counts as 0.
    const auto& c = e.videoWidget->cacheMinCrop;
    return {c.size() > 0 ? c[0] : 0.0, c.size() > 1 ? c[1] : 0.0};
}

void WidgetVideoUtil::paintLive(QPainter& p, const Widgets& e, const QSizeF& box, const RenderContext& ctx,
                                bool hide) {
    if (!e.videoWidget || hide)
        return;
    const VideoWidget& v = *e.videoWidget;
    inMaskedBox(p, e, box, [&](QPainter& lp) {
        const QPointF crop = cropTopLeft(e, ctx);
        const QSizeF frameSize(v.width, v.height);
        // Cover: the whole frame at its drawn size, fitted inside it, crop corner at the origin.
        const QImage cover = ctx.videos ? ctx.videos->cover(e.id) : QImage();
        if (!cover.isNull() && frameSize.width() > 0 && frameSize.height() > 0) {
            const QSizeF fitted = WidgetImageUtil::getBoxFitSize(frameSize, cover.size());
            // The crop is a fraction of the whole frame: with v.width 400, crop x 0.25 and a
            // fitted width of 300, the left edge is -100 + 50 = -50.
            const QPointF origin(-crop.x() * v.width + (frameSize.width() - fitted.width()) / 2,
                                 -crop.y() * v.height + (frameSize.height() - fitted.height()) / 2);
            lp.drawImage(QRectF(origin, fitted), cover);
        }
        // The playing frame's crop window fills the box.
        const QImage frame = ctx.videos ? ctx.videos->liveFrame(e.id) : QImage();
        if (!frame.isNull()) {
            const double x1 = v.cacheMaxCrop.size() > 0 ? v.cacheMaxCrop[0] : 1.0;
            const double y1 = v.cacheMaxCrop.size() > 1 ? v.cacheMaxCrop[1] : 1.0;
            const QRectF source(QPointF(crop.x() * frame.width(), crop.y() * frame.height()),
                                QPointF(x1 * frame.width(), y1 * frame.height()));
            // An empty or inverted crop window draws no frame, which leaves the cover showing.
            if (source.width() > 0 && source.height() > 0)
                lp.drawImage(QRectF(QPointF(0, 0), box), frame, source);
        }
    });
}

void WidgetVideoUtil::paintStatic(QPainter& p, const Widgets& e, const QSizeF& box,
                                  const RenderContext& ctx) {
    if (!e.videoWidget)
        return;
    inMaskedBox(p, e, box, [&](QPainter& lp) {
        const QRectF boxRect(QPointF(0, 0), box);
        const QImage cover = ctx.videos ? ctx.videos->cover(e.id) : QImage();
        if (cover.isNull()) {
            RenderPaint::paintPlaceholder(lp, boxRect);
            return;
        }
        // The larger ratio fills both sides: a 400x400 cover in a 200x100 box gets s = 0.5, is
        // drawn 200x200, and the layer's clip cuts 50 from top and bottom.
        const double s = std::max(box.width() / cover.width(), box.height() / cover.height());
        const QSizeF drawn(cover.width() * s, cover.height() * s);
        lp.drawImage(QRectF(boxRect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), cover);
    });
}
