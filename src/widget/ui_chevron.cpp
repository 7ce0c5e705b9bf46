/*
 * Strokes two lines that meet at the left, all scaled from one side length, in a fixed square that
 * lets mouse events pass through.
 */
#include "widget/ui_chevron.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

UiChevron::UiChevron(QColor color, double size, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_size(size) {
    // A size under 0.5 rounds to 0, so one pixel is the floor.
    const int s = std::max(1, static_cast<int>(std::lround(size)));
    setFixedSize(s, s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UiChevron::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_size;
    QPainterPath path;
    path.moveTo(s * 0.62, s * 0.18);
    path.lineTo(s * 0.3, s * 0.5);
    path.lineTo(s * 0.62, s * 0.82);
    p.setPen(QPen(m_color, std::max(1.0, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}
