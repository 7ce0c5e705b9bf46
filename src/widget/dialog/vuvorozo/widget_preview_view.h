#pragma once
// A preview on screen: the plan rendered at the widget's size (proportions kept, centred), made
// again only when the element or the size changes, so a list rebuild re-strokes nothing.
#include "widget/dialog/vuvorozo/widget_preview_mixin.h"

#include <QWidget>

class WidgetPreviewView : public QWidget {
    Q_OBJECT
public:
    WidgetPreviewView(WidgetPreviewMixin::Plan plan, RenderContext ctx, QWidget* parent = nullptr);

    // The preview of any element of box (builderContent); of a bare style (builderTextStylePreview).
    static WidgetPreviewView* builderContent(const Widgets& element, const DynamicBoxLogic& box);
    static WidgetPreviewView* builderTextStylePreview(const TextWidget& style, RenderContext ctx = {});

    const WidgetPreviewMixin::Plan& plan() const { return m_plan; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    WidgetPreviewMixin::Plan m_plan;
    RenderContext m_ctx;
    QImage m_image;
    double m_scale = 0;
};
