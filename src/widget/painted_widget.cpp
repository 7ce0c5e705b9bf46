/*
 * Hands its painting to a function given at construction, called on each paint event with an
 * antialiased painter and the widget's whole rectangle; that function must not be empty.
 */
#include "widget/painted_widget.h"

#include "res/screen_util.h"

#include <QPainter>

PaintedWidget::PaintedWidget(Paint paint, QWidget* parent)
    : QWidget(parent)
    , m_paint(std::move(paint)) {}

PaintedWidget* PaintedWidget::roundedRect(const QColor& fill, double radius, QWidget* parent) {
    return new PaintedWidget(
        [fill, radius](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            // The radius is scaled at each paint, not when the widget is made.
            p.drawRoundedRect(r, W(radius), W(radius));
        },
        parent);
}

void PaintedWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_paint(p, QRectF(rect()));
}
