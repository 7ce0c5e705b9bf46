/*
 * Paints a fixed number of cells through a callback and turns a mouse release into the index of
 * the cell under it, both using the rectangles a subclass supplies.
 */
#include "widget/dialog/vuvorozo/color_cell_grid.h"

#include <QMouseEvent>
#include <QPainter>

ColorCellGridBase::ColorCellGridBase(int count, PaintCell paint, std::function<void(int)> onTap,
                                     QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_paint(std::move(paint))
    , m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
}

void ColorCellGridBase::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_count; ++i)
        m_paint(p, cellRect(i), i);
}

// QRectF::contains counts the edges as inside, so a point on an edge shared by two cells goes to
// the lower index.
void ColorCellGridBase::mouseReleaseEvent(QMouseEvent* e) {
    for (int i = 0; i < m_count; ++i)
        if (cellRect(i).contains(e->position())) {
            if (m_onTap)
                m_onTap(i);
            return;
        }
}
