/*
 * Draws one grid of the ruler: ticks hanging from the top edge and a centred title at the bottom.
 * NumberPickerItem::paint passes its fields to a short-lived MyPainter, which gets the tick
 * positions from tickXs and draws in coordinates that start at the grid's left edge.
 */
#include "widget/dynamic_box/horizontal_numberpicker/number_picker_item.h"

#include "res/screen_util.h"

#include <QFontMetricsF>
#include <QPainter>

MyPainter::MyPainter(QString title, int itemType, double subGridWidth, int subGridCount, QColor scaleColor,
                     QColor titleColor)
    : m_subGridWidth(subGridWidth)
    , m_title(std::move(title))
    , m_itemType(itemType)
    , m_subGridCount(subGridCount)
    , m_scaleColor(scaleColor)
    , m_titleColor(titleColor)
    , m_lineWidth(W(1)) {
    m_linePaint = QPen(m_scaleColor, m_lineWidth);
    m_linePaint.setCapStyle(Qt::FlatCap);
}

// The end values sit in the middle of their grids, so the first grid has ticks only from its
// middle on and the last only up to it. With 10 sub-grids that is 5 to 10 and 0 to 5, against 0 to
// 10 between them. Sizes of zero or less give no ticks.
std::vector<double> MyPainter::tickXs(int itemType, double subGridWidth, int subGridCount) {
    std::vector<double> xs;
    if (subGridWidth <= 0 || subGridCount <= 0)
        return xs;
    const double w = subGridWidth * subGridCount;
    const int half = subGridCount / 2;
    // counted in whole sub-grids, so the end tick is never lost to rounding
    const int from = itemType == first ? half : 0;
    const int to = itemType == last ? half : subGridCount;
    for (int k = from; k <= to; ++k)
        xs.push_back(k == subGridCount ? w : k * subGridWidth);
    return xs;
}

void MyPainter::paint(QPainter& canvas, const QSizeF& size) const {
    drawLine(canvas, size);
    drawText(canvas, size);
}

void MyPainter::drawLine(QPainter& canvas, const QSizeF& size) const {
    const double w = size.width();
    const double h = size.height();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(m_linePaint);
    for (double x : tickXs(m_itemType, m_subGridWidth, m_subGridCount)) {
        // The tolerance absorbs rounding but is too small to reach a neighbour. With an odd count
        // no tick lies in the middle, so none is longer.
        const bool centre = std::abs(x - w / 2) < m_subGridWidth / 4;
        canvas.drawLine(QPointF(x, 0), QPointF(x, centre ? h * 3 / 8 : h / 4));
    }
    canvas.restore();
}

void MyPainter::drawText(QPainter& canvas, const QSizeF& size) const {
    if (m_title.isEmpty())
        return;
    QFont font = canvas.font();
    // Qt does not accept a pixel size of 0, hence the minimum.
    font.setPixelSize(std::max(1, qRound(sp(10))));
    const QFontMetricsF fm(font);
    const double textWidth = fm.horizontalAdvance(m_title);
    canvas.save();
    canvas.setFont(font);
    canvas.setPen(m_titleColor);
    const double left = size.width() / 2 - textWidth / 2;
    const double top = size.height() - fm.height();
    // The y coordinate of drawText is the baseline, so the ascent is added to the top of the text.
    canvas.drawText(QPointF(left, top + fm.ascent()), m_title);
    canvas.restore();
}

void NumberPickerItem::paint(QPainter& p) const {
    MyPainter(title, itemType, subGridWidth, subGridCount, tickColor, labelColor)
        .paint(p, QSizeF(width(), height));
}
