/*
 * Shows progress as a bar over a rounded track. The value, colours, radius and direction live in a
 * painter object; setValue() and changeEvent() update it, and paintEvent() fills the track and
 * then lets it draw the bar.
 */
#include "widget/ui_custom_linear_progress_indicator.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

UiCustomLinearProgressIndicator::UiCustomLinearProgressIndicator(double value, QColor backgroundColor,
                                                                 QList<QColor> colors, double borderRadius,
                                                                 QWidget* parent)
    : QWidget(parent) {
    m_painter.backgroundColor = backgroundColor;
    m_painter.colors = std::move(colors);
    m_painter.radius = borderRadius;
    m_painter.textDirection = layoutDirection();
    setMinimumHeight(4); // the toolkit's minimum bar height
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Going through setValue() also sets the accessible description from the start.
    setValue(value);
}

void UiCustomLinearProgressIndicator::setValue(double v) {
    // The change is made on a copy so that shouldRepaint() can compare it with the old state;
    // setting an equal value again costs no repaint.
    UiCustomLinearProgressPainter next = m_painter;
    next.value = v;
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = next;
    setAccessibleDescription(UiCustomLinearProgressPainter::semanticsValue(v));
    if (repaint)
        update();
}

void UiCustomLinearProgressIndicator::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange) {
        m_painter.textDirection = layoutDirection();
        update();
    }
    QWidget::changeEvent(e);
}

void UiCustomLinearProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), m_painter.radius, m_painter.radius);
    p.fillPath(track, m_painter.backgroundColor);
    m_painter.paint(p, QSizeF(size()));
}
