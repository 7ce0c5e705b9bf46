/*
 * Paints divider lines as filled rectangles, in widgets rounded up to whole pixels while the line
 * keeps its fractional size.
 */
#include "widget/ui_lines.h"

#include <QPainter>
#include <cmath>

UiHorizontalLine::UiHorizontalLine(double height, QColor color, double margin, QWidget* parent)
    : QWidget(parent)
    , m_height(height)
    , m_color(color)
    , m_margin(margin) {
    // A height of 0.5 gives a widget 1 pixel high, and so does 0.
    setFixedHeight(std::max(1, static_cast<int>(std::ceil(height))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF UiHorizontalLine::lineRect() const {
    // The margin is taken off both sides; a widget 30 wide with margin 20 gets width 0, not -10.
    return QRectF(m_margin, 0, std::max(0.0, width() - 2 * m_margin), m_height);
}

void UiHorizontalLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(lineRect(), m_color);
}

UiVerticalLine::UiVerticalLine(double width, double height, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
    , m_height(height)
    , m_color(color) {
    setFixedSize(std::max(1, static_cast<int>(std::ceil(width))),
                 std::max(1, static_cast<int>(std::ceil(height))));
}

void UiVerticalLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRectF(0, 0, m_width, m_height), m_color);
}
