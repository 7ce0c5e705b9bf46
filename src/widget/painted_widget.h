#pragma once
// A widget that only paints itself: a rounded card, a badge or a panel without a class of its own.
#include <QWidget>

#include <functional>

class PaintedWidget : public QWidget {
public:
    // Draws on an antialiased painter; the rect is the widget's, read at each paint.
    using Paint = std::function<void(QPainter&, const QRectF&)>;

    explicit PaintedWidget(Paint paint, QWidget* parent = nullptr);

    // A rounded rectangle of fill with no outline; the radius is in design units, scaled by W()
    // at each paint so it follows the window.
    static PaintedWidget* roundedRect(const QColor& fill, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Paint m_paint;
};
