/*
 * Strokes a rounded rectangle with a horizontal gradient pen, and draws nothing when the stroke
 * leaves no room inside the box or there are no colours.
 */
#include "widget/ui_gradient_border_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// A pen spreads evenly about its path, so the path is inset by half the stroke: width 2 on 100 ×
// 40 gives (1, 1, 98, 38).
QRectF UiGradientBorderPainter::strokeRect(const QSizeF& size) const {
    const double h = m_strokeWidth / 2;
    return QRectF(h, h, size.width() - m_strokeWidth, size.height() - m_strokeWidth);
}

void UiGradientBorderPainter::paint(QPainter& p, const QSizeF& size) const {
    const QRectF r = strokeRect(size);
    if (r.width() <= 0 || r.height() <= 0 || m_colors.isEmpty())
        return;
    QLinearGradient g(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    g.setSpread(QGradient::PadSpread);
    // One colour would make the spacing below divide by zero; three colours land at 0, 0.5 and 1.
    if (m_colors.size() == 1) {
        g.setColorAt(0, m_colors.front());
        g.setColorAt(1, m_colors.front());
    } else {
        for (int i = 0; i < m_colors.size(); ++i)
            g.setColorAt(double(i) / (m_colors.size() - 1), m_colors[i]);
    }
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(g), m_strokeWidth));
    p.drawPath(path);
    p.restore();
}
