#pragma once
// Cells of a colour chooser painted from a callback and tapped by index; a subclass lays them out.
#include <QRectF>
#include <QWidget>
#include <functional>

class QPainter;

class ColorCellGridBase : public QWidget {
public:
    using PaintCell = std::function<void(QPainter&, const QRectF&, int index)>;

    ColorCellGridBase(int count, PaintCell paint, std::function<void(int)> onTap, QWidget* parent);

    virtual QRectF cellRect(int i) const = 0;
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_count;
    PaintCell m_paint;
    std::function<void(int)> m_onTap;
};
