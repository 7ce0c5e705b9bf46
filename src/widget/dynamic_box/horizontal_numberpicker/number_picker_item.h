#pragma once
// One labelled grid of the ruler picker: ticks along the top edge every sub-grid width, the
// centre tick longer, the label centred under it on the bottom edge.
#include <QColor>
#include <QPen>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

class MyPainter {
public:
    enum Kind { first = 0, middle = 1, last = 2 };
    static inline const QColor kScaleColor = QColor(0x33, 0x33, 0x33);
    static inline const QColor kTitleColor = QColor(0x66, 0x66, 0x6A);

    MyPainter(QString title, int itemType, double subGridWidth, int subGridCount = 10,
              QColor scaleColor = kScaleColor, QColor titleColor = kTitleColor);

    void paint(QPainter& canvas, const QSizeF& size) const;
    void drawLine(QPainter& canvas, const QSizeF& size) const;
    void drawText(QPainter& canvas, const QSizeF& size) const;

    // Where the ticks of a grid of that kind stand: the first grid from its middle to its right
    // edge, the last from its left edge to its middle, any other across its width.
    static std::vector<double> tickXs(int itemType, double subGridWidth, int subGridCount = 10);

private:
    double m_subGridWidth;
    QString m_title;
    int m_itemType;
    int m_subGridCount;
    QColor m_scaleColor;
    QColor m_titleColor;
    QPen m_linePaint;
    double m_lineWidth;
};

// A grid of the strip as the ruler lays it out; painted by MyPainter.
struct NumberPickerItem {
    int subGridCount = 10;
    double subGridWidth = 0;
    double height = 0;
    QString title;
    int itemType = MyPainter::middle;
    QColor tickColor = MyPainter::kScaleColor;
    QColor labelColor = MyPainter::kTitleColor;

    double width() const { return subGridWidth * subGridCount; }
    // Paints the grid with its top-left at the painter's origin.
    void paint(QPainter& p) const;
};
