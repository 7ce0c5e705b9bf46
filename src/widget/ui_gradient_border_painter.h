#pragma once
// A rounded outline stroked with a left-to-right gradient, kept inside its box.
#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

class UiGradientBorderPainter {
public:
    UiGradientBorderPainter(QList<QColor> colors, double strokeWidth, double radius)
        : m_colors(std::move(colors))
        , m_strokeWidth(strokeWidth)
        , m_radius(radius) {}

    // The rectangle the stroke's centre line follows on a box of this size.
    QRectF strokeRect(const QSizeF& size) const;
    void paint(QPainter& p, const QSizeF& size) const;

private:
    QList<QColor> m_colors;
    double m_strokeWidth;
    double m_radius;
};
