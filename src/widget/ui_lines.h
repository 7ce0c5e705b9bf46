#pragma once
// Divider lines: a full-width horizontal line with side margins, and a fixed-size vertical one.
#include <QColor>
#include <QWidget>

class UiHorizontalLine : public QWidget {
    Q_OBJECT
public:
    UiHorizontalLine(double height, QColor color, double margin = 0, QWidget* parent = nullptr);
    QRectF lineRect() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_height;
    QColor m_color;
    double m_margin;
};

class UiVerticalLine : public QWidget {
    Q_OBJECT
public:
    UiVerticalLine(double width, double height, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_width;
    double m_height;
    QColor m_color;
};
