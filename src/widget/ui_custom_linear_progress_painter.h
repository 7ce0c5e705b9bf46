#pragma once
// The determinate bar of the gradient progress indicator.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

class UiCustomLinearProgressPainter {
public:
    QColor backgroundColor;
    QList<QColor> colors;
    double value = 0;
    double animationValue = 0;
    Qt::LayoutDirection textDirection = Qt::LeftToRight;
    double radius = 0;

    // 0..1; not a number counts as full.
    static double clampedValue(double v);
    // The bar inside a box of size; empty when nothing is drawn.
    QRectF barRect(const QSizeF& size) const;
    // What the bar reports for accessibility: "46%" for 0.456.
    static QString semanticsValue(double v);
    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const UiCustomLinearProgressPainter& old) const;
};
