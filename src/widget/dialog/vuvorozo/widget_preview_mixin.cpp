/*
 * Turns a card element or a bare text style into a plan, an adjusted copy plus the preview's size,
 * and draws that plan into a picture. plan() picks the route by element kind and sends text to
 * planText, while planTextStyle builds a text element around a style. render() reads the copy, the
 * size and the empty flag, so the layers, paints and bend in a plan describe the drawing but do
 * not steer it. contextOf() supplies the drawing context, with a layer cache shared between calls
 * and a snapshot of the video covers.
 */
#include "widget/dialog/vuvorozo/widget_preview_mixin.h"

#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/render/widget_image_util.h"
#include "widget/dynamic_box/render/widget_text_util.h"
#include "widget/dynamic_box/video/video_editor_controller.h"

#include <QPainter>
#include <cmath>

namespace {

const QString kPreviewTransparent = QStringLiteral("#00000000");

bool previewHasEntries(const std::optional<std::vector<QString>>& l) {
    return l && !l->empty();
}

// The text as the preview draws it: stroke and shadows at a third, a gradient fill opaque.
TextWidget previewTextStyle(TextWidget t) {
    // Run this once per plan: a stroke of 6 becomes 2, and a second pass would shrink it again.
    t.fontStrokeWidth /= 3;
    if (t.fontShadow)
        for (FontShadow& s : *t.fontShadow) {
            s.offsetX /= 3;
            s.offsetY /= 3;
            s.blurRadius /= 3;
        }
    if (previewHasEntries(t.gradient))
        t.fontOpacity = 1;
    return t;
}

// The order of the pushes is the stacking order. The texture is added apart from the fill, so a
// transparent colour drops the fill layer but leaves the texture in the list.
std::vector<WidgetPreviewMixin::Layer> previewLayers(const TextWidget& t, bool fillDrawn) {
    using L = WidgetPreviewMixin::Layer;
    std::vector<L> out;
    if (t.fontShadow)
        out.push_back(L::shadow);
    if (t.fontStrokeColor || t.fontStrokeGradient || t.strokeImgLocalFile)
        out.push_back(L::stroke);
    if (fillDrawn)
        out.push_back(L::fill);
    if (t.imgLocalFile && !t.imgLocalFile->isEmpty())
        out.push_back(L::texture);
    return out;
}

// A video frame provider that hands the previews the controllers' selected covers.
class PreviewCovers : public VideoFrameProvider {
public:
    QHash<qint64, QImage> covers;
    // An id without a stored cover yields a null image.
    QImage cover(qint64 id) const override { return covers.value(id); }
    QImage liveFrame(qint64) const override { return {}; }
    std::optional<QPointF> pendingCropTopLeft(qint64) const override { return std::nullopt; }
};

void previewPaints(WidgetPreviewMixin::Plan& p, const TextWidget& t) {
    using P = WidgetPreviewMixin::Paint;
    // An empty file path counts as no texture: with an empty path and some gradient entries the
    // result is gradient, and with neither it is colour.
    p.stroke = t.strokeImgLocalFile && !t.strokeImgLocalFile->isEmpty() ? P::texture
               : previewHasEntries(t.fontStrokeGradient)                ? P::gradient
                                                                        : P::colour;
    p.fill = t.imgLocalFile && !t.imgLocalFile->isEmpty() ? P::texture
             : previewHasEntries(t.gradient)              ? P::gradient
                                                          : P::colour;
}

} // namespace

WidgetPreviewMixin::Plan WidgetPreviewMixin::planText(const Widgets& element) {
    Plan p;
    p.element = element;
    p.element.x = 0;
    p.element.y = 0;
    p.element.rotationAngle = 0;
    p.element.flipX = false;
    p.element.flipY = false;
    p.element.clipPath.reset();
    p.opacity = element.opacity;
    if (!element.textWidget) {
        // The size stays unset here, and render() then falls back to a single clear pixel.
        p.empty = true;
        return p;
    }
    const TextWidget& source = *element.textWidget;
    TextWidget t = previewTextStyle(source);
    p.lineHeightFactor = WidgetTextUtil::lineHeightFactor(source);
    const bool transparent = source.fontColor && *source.fontColor == kPreviewTransparent;
    const bool curved = source.curvature != 0 || std::isnan(source.curvature);
    // The axis gives the sign: a curvature of 50 bends by 0.5 on a horizontal text and by -0.5
    // otherwise.
    if (curved)
        p.bend = (source.textAxis == TextAxis::horizontal ? 1 : -1) * source.curvature / 100;
    p.fillLaidOut = true;
    p.layers = previewLayers(t, !transparent);
    previewPaints(p, t);
    p.element.textWidget = t;
    p.size = QSizeF(element.width, element.height);
    return p;
}

WidgetPreviewMixin::Plan WidgetPreviewMixin::planTextStyle(const TextWidget& style) {
    TextWidget t = previewTextStyle(style);
    // a style is previewed straight and horizontal, with its fill
    t.textAxis = TextAxis::horizontal;
    // Axis and curvature must be settled before measure(), which takes t as it stands.
    t.curvature = 0;
    Widgets e(0, WidgetType::text);
    RenderContext ctx;
    // The limits are far larger than ordinary text, so the text's own extent sets the size.
    const QSizeF size = WidgetTextUtil::measure(t, QSizeF(1e6, 1e6), ctx);
    // Rounded up so that no fraction is cut off, with 1 as the floor: 40.2 becomes 41 and 0
    // becomes 1.
    e.width = std::max(1.0, std::ceil(size.width()));
    e.height = std::max(1.0, std::ceil(size.height()));
    e.textWidget = t;
    Plan p;
    p.element = e;
    p.size = QSizeF(e.width, e.height);
    TextWidget horizontal = style;
    horizontal.textAxis = TextAxis::horizontal;
    p.lineHeightFactor = WidgetTextUtil::lineHeightFactor(horizontal);
    const bool transparent = style.fontColor && *style.fontColor == kPreviewTransparent;
    p.layers = previewLayers(t, !transparent);
    previewPaints(p, t);
    return p;
}

// The element is taken by value because the cases below change it and move it into the plan; its
// size is read before the move.
WidgetPreviewMixin::Plan WidgetPreviewMixin::plan(Widgets element) {
    switch (element.type) {
    case WidgetType::text:
        return planText(element);
    case WidgetType::image:
        if (element.imageWidget)
            WidgetImageUtil::adoptLegacyShadow(*element.imageWidget);
        [[fallthrough]];
    case WidgetType::shape:
    case WidgetType::video: {
        Plan p;
        p.opacity = element.opacity;
        p.size = QSizeF(element.width, element.height);
        const bool hasPayload = (element.type == WidgetType::image && element.imageWidget) ||
                                (element.type == WidgetType::shape && element.shapeWidget) ||
                                (element.type == WidgetType::video && element.videoWidget);
        // An image without its imageWidget, for example, gives an empty plan that still keeps its
        // size.
        p.empty = !hasPayload;
        element.x = 0;
        element.y = 0;
        element.rotationAngle = 0;
        if (element.type == WidgetType::image && element.imageWidget) {
            // the border drawn outside the box is part of what the preview shows
            const QRectF shown = WidgetImageUtil::borderBounds(element, ElementRenderer::boxSize(element));
            // The plan takes the size of the bordered bounds, and the element shifts so that they
            // start at the origin: bounds from (-4, -4), sized 108 by 58, put the element at (4,
            // 4).
            p.size = shown.size();
            element.x = -shown.left();
            element.y = -shown.top();
        }
        if (element.type == WidgetType::shape) {
            element.flipX = false; // a shape preview shows no flips
            element.flipY = false;
        }
        p.element = std::move(element);
        return p;
    }
    default: {
        Plan p;
        p.empty = true;
        p.size = QSizeF(element.width, element.height);
        p.element = std::move(element);
        return p;
    }
    }
}

QImage WidgetPreviewMixin::render(const Plan& plan, const RenderContext& ctx, double scale) {
    // Whole pixels, at least one each way, so the picture is never null for a tiny plan: 10.2
    // units at scale 2 make 21 pixels.
    const QSize px(std::max(1, int(std::ceil(plan.size.width() * scale))),
                   std::max(1, int(std::ceil(plan.size.height() * scale))));
    // the renderers' own layer (cached by content when ctx has a layer cache), composed with the
    // element's opacity and an image's picture opacity
    const ElementLayer l =
        plan.empty ? ElementLayer{}
                   : ElementRenderer::layer(plan.element, QTransform::fromScale(scale, scale), ctx);
    // Both ways out of this function give premultiplied ARGB; a layer in another format, or with
    // an opacity below 1, takes the painter further down.
    if (!l.image.isNull() && l.opacity >= 1 && l.image.format() == QImage::Format_ARGB32_Premultiplied) {
        // An opaque-composed layer over a clear picture is the layer's own pixels: the cached
        // layer itself when it is the preview's size, else the preview's part of it (clear where
        // the layer does not reach). No painter to start for each row of a rebuilt list.
        if (l.topLeft.isNull() && l.image.size() == px)
            return l.image;
        // Negating topLeft turns the layer's position into an offset within it: a layer at (-3,
        // -2) is read from (3, 2), and one at (5, 0) from (-5, 0), which leaves five clear columns
        // on the left.
        return l.image.copy(QRect(-l.topLeft, px));
    }
    QImage out(px, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    // An empty plan arrives here with a null layer and gets a clear picture of its size.
    if (l.image.isNull() || l.opacity <= 0)
        return out;
    QPainter p(&out);
    p.setOpacity(l.opacity);
    // The painter needs no scaling, as the layer was already made at scale.
    p.drawImage(l.topLeft, l.image);
    return out;
}

RenderContext WidgetPreviewMixin::contextOf(const DynamicBoxLogic& box) {
    RenderContext ctx = box.renderContext();
    // previews keep their layers apart from the canvas's, so a list rebuild re-strokes nothing
    static const auto previewLayers = std::make_shared<RenderLayerCache>(64ll * 1024 * 1024);
    // This cache is created on the first call and shared by the contexts of every box.
    ctx.layers = previewLayers;
    auto covers = std::make_shared<PreviewCovers>();
    for (const auto& ref : box.dynamicBoxState().widgetList()) {
        if (ref->type != WidgetType::video)
            continue;
        if (auto c = box.getVideoEditorController(ref->id)) {
            // Covers are decoded now, so a context does not follow a cover chosen later; that
            // takes a new call. Bytes that do not decode store a null image, which reads the same
            // as no cover.
            const QByteArray bytes = c->selectedCoverBytes();
            if (!bytes.isEmpty())
                covers->covers.insert(ref->id, QImage::fromData(bytes));
        }
    }
    ctx.videos = covers;
    return ctx;
}
