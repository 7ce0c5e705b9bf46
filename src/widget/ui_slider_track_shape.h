#pragma once
// Slider shapes: a track that spans the whole slider box and a thumb with a thin ring.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

// The slider settings the shapes read.
struct SliderThemeData {
    std::optional<double> trackHeight;
    std::optional<QColor> activeTrackColor;
    QColor inactiveTrackColor = QColor(0xE5, 0xE5, 0xEA);
    QColor thumbColor = Qt::white;
    QColor disabledThumbColor = QColor(0xBD, 0xBD, 0xBD);
};

class UiSliderTrackShape {
public:
    QRectF preferredRect(const QSizeF& sliderBox, const SliderThemeData& theme, QPointF offset = {}) const;
    void paint(QPainter& p, const QRectF& sliderBox, const SliderThemeData& theme,
               const QPointF& thumbCenter) const;
};

class UiRoundSliderThumbShape {
public:
    explicit UiRoundSliderThumbShape(double thumbRadius)
        : thumbRadius(thumbRadius) {}
    double thumbRadius;
    QSizeF preferredSize() const { return {2 * thumbRadius, 2 * thumbRadius}; }
    // enableT: 0 disabled .. 1 enabled.
    void paint(QPainter& p, const QPointF& center, const SliderThemeData& theme, double enableT = 1) const;
};
