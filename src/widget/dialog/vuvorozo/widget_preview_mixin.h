#pragma once
// Small static pictures of card elements and of bare text styles, for the layer list, the
// quick-edit drawer and the text theme dialog. A preview plan turns the record into what the
// element renderers draw (no second painter): the element at its own size, without rotation or
// position, with the text's stroke and shadows at a third.
#include "model/vuvorozo/widgets.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QImage>
#include <QSizeF>
#include <vector>

class DynamicBoxLogic;

class WidgetPreviewMixin {
public:
    enum class Layer { shadow, stroke, fill, texture };
    // What paints the text's stroke or fill: a texture wins over a gradient, a gradient over a colour.
    enum class Paint { colour, gradient, texture };

    struct Plan {
        Widgets element;           // what the renderers draw, at the origin, unrotated
        QSizeF size;               // the preview's own size (document units)
        std::vector<Layer> layers; // text: the layers drawn, bottom to top
        bool fillLaidOut = true;   // text: the fill gives the size even when not drawn
        double lineHeightFactor = 1;
        double bend = 0; // text: the bend of the bent stack, 0 for none
        Paint stroke = Paint::colour;
        Paint fill = Paint::colour;
        double opacity = 1;
        bool empty = false; // a kind without a preview (a group box)
    };

    // The plan of any element, chosen by kind; an image adopts its older single shadow once.
    static Plan plan(Widgets element);
    static Plan planText(const Widgets& element);
    // A bare style, always laid out horizontally and straight.
    static Plan planTextStyle(const TextWidget& style);

    // Draws the plan at scale pixels per document unit (the video cover from ctx.videos).
    static QImage render(const Plan& plan, const RenderContext& ctx, double scale = 1);
    // A renderer context for previews of the controller's elements: its pictures, fonts and the
    // selected covers of its video controllers.
    static RenderContext contextOf(const DynamicBoxLogic& box);
};
