#pragma once
// Video elements: in the editor the cover frame behind the cropped live frame; in exports and
// previews (the static box) the cover alone. Both cut to the mask and mirrored inside it.
#include "model/vuvorozo/widgets.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QPainter>

class WidgetVideoUtil {
public:
    // The top-left crop corner: the controller's pending one, else the element's own.
    static QPointF cropTopLeft(const Widgets& e, const RenderContext& ctx);
    // Box coordinates; `hide` leaves the content empty (the crop editor shows the video itself).
    static void paintLive(QPainter& p, const Widgets& e, const QSizeF& box, const RenderContext& ctx,
                          bool hide);
    // The cover scaled to cover the box, the placeholder while there is none.
    static void paintStatic(QPainter& p, const Widgets& e, const QSizeF& box, const RenderContext& ctx);
};
