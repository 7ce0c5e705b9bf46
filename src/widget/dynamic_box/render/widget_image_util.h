#pragma once
// Image elements: the picture placed, turned, mirrored and blurred inside the box, cut to the
// element's mask, with shadows under it and a border along the mask or around the box.
#include "model/vuvorozo/image_widget.h"
#include "model/vuvorozo/widgets.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QPainter>
#include <QPainterPath>
#include <QSizeF>

#include <optional>
#include <vector>

class WidgetImageUtil {
public:
    // natural scaled to fit inside box, touching it on one axis; box itself for an empty natural.
    static QSizeF getBoxFitSize(const QSizeF& box, const QSizeF& natural);
    // The union of the mask paths, scaled about its own origin to fit box and moved in by half the
    // room left. Null without a mask, and for one that does not parse or has no area (such an
    // element draws as if unmasked).
    static std::optional<QPainterPath> fittedMask(const std::optional<std::vector<QString>>& paths,
                                                  const QSizeF& box);
    // The shadows drawn: the list, or the single shadow of older documents when the list is empty.
    static std::vector<ImageShadow> shadowsOf(const ImageWidget& image);
    // Moves the single shadow of an older document into imageShadows (in place, so it is saved
    // with the document). Returns whether anything changed.
    static bool adoptLegacyShadow(ImageWidget& image);
    // The picture's frame: picture rectangle (0, 0)-(w, h) -> box coordinates.
    static QTransform pictureTransform(const Widgets& e, const QSizeF& pictureSize);
    static QSizeF pictureSize(const Widgets& e);

    static QRectF paintBounds(const Widgets& e, const QSizeF& box);
    // The box with the border that may lie outside it (around the box, or half the mask outline's
    // width where the mask reaches the box's edge); shadows left out. What a preview shows.
    static QRectF borderBounds(const Widgets& e, const QSizeF& box);
    // Box coordinates; the element's and picture's opacities are the caller's.
    static void paint(QPainter& p, const Widgets& e, const QSizeF& box, const RenderContext& ctx,
                      bool hidePicture = false);
    // The mask outline: the fitted mask stroked with butt caps, centred on the outline.
    static void paintMaskOutline(QPainter& p, const QPainterPath& fitted, double width, const QColor& color);
};
