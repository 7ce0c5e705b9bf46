/*
 * Strokes the underline along the bottom edge of indicatorRect, which therefore covers only the
 * line's upper half.
 */
#include "widget/ui_tab_indicator.h"

#include <QPainter>

QRectF UiTabIndicator::indicatorRect(const QRectF& r) const {
    const double w = borderSide.width;
    const double left = (r.left() + r.right()) / 2 - width / 2;
    // With the tab's bottom at 40, stroke 3 and offset 2, the rect spans 35 to 36.5 and the stroke
    // 35 to 38.
    const double top = r.bottom() - w - bottomOffset;
    return QRectF(QPointF(left, top), QPointF(left + width, top + w / 2));
}

void UiTabIndicator::paint(QPainter& p, const QRectF& tab) const {
    const QRectF ir = indicatorRect(tab);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(borderSide.color, borderSide.width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(ir.bottomLeft(), ir.bottomRight());
    p.restore();
}
