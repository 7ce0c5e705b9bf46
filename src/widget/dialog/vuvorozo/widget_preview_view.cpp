/*
 * Shows one preview plan as a widget: the constructor fixes plan and context, and paintEvent
 * renders the picture when first needed and keeps it for later paints.
 */
#include "widget/dialog/vuvorozo/widget_preview_view.h"

#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPainter>

WidgetPreviewView::WidgetPreviewView(WidgetPreviewMixin::Plan plan, RenderContext ctx, QWidget* parent)
    : QWidget(parent)
    , m_plan(std::move(plan))
    , m_ctx(std::move(ctx)) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // nothing in a preview reacts to input
}

WidgetPreviewView* WidgetPreviewView::builderContent(const Widgets& element, const DynamicBoxLogic& box) {
    return new WidgetPreviewView(WidgetPreviewMixin::plan(element), WidgetPreviewMixin::contextOf(box));
}

WidgetPreviewView* WidgetPreviewView::builderTextStylePreview(const TextWidget& style, RenderContext ctx) {
    return new WidgetPreviewView(WidgetPreviewMixin::planTextStyle(style), std::move(ctx));
}

QSize WidgetPreviewView::sizeHint() const {
    return m_plan.size.toSize().expandedTo(QSize(1, 1));
}

void WidgetPreviewView::paintEvent(QPaintEvent*) {
    const QSizeF size = m_plan.size;
    if (m_plan.empty || size.isEmpty())
        return;
    // The smaller ratio fits the whole plan: 200 by 100 units in a 100 by 100 widget give 0.5,
    // drawn 100 by 50 with 25 left above and below.
    const double scale = std::min(width() / size.width(), height() / size.height());
    const double dpr = devicePixelRatioF();
    // The compared scale includes the device pixel ratio, so a move to a denser screen renders
    // anew.
    if (m_image.isNull() || !qFuzzyCompare(m_scale, scale * dpr)) {
        m_scale = scale * dpr;
        m_image = WidgetPreviewMixin::render(m_plan, m_ctx, m_scale);
        m_image.setDevicePixelRatio(dpr);
    }
    QPainter p(this);
    const QSizeF shown = size * scale;
    p.drawImage(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), m_image);
}
