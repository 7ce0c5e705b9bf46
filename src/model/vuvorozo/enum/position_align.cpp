/*
 * Gives each alignment its Chinese label and works out where a box goes when it is aligned on the
 * canvas.
 */
#include "model/vuvorozo/enum/position_align.h"

namespace position_align {

QString label(PositionAlign align) {
    switch (align) {
    case PositionAlign::left:
        return QStringLiteral("左对齐");
    case PositionAlign::top:
        return QStringLiteral("顶部对齐");
    case PositionAlign::right:
        return QStringLiteral("右对齐");
    case PositionAlign::bottom:
        return QStringLiteral("底部对齐");
    case PositionAlign::centerH:
        return QStringLiteral("水平居中");
    case PositionAlign::centerV:
        return QStringLiteral("垂直居中");
    }
    // Reached only by a value outside the enum, such as a cast integer; the label is then a null
    // string.
    return {};
}

QPointF aligned(PositionAlign align, const QSizeF& canvas, const QRectF& box) {
    // Starting from the present corner keeps the coordinate that the chosen case does not set.
    QPointF p = box.topLeft();
    switch (align) {
    case PositionAlign::left:
        p.setX(0);
        break;
    case PositionAlign::top:
        p.setY(0);
        break;
    case PositionAlign::right:
        // A box 80 wide on a canvas 300 wide gets x = 220.
        p.setX(canvas.width() - box.width());
        break;
    case PositionAlign::bottom:
        p.setY(canvas.height() - box.height());
        break;
    case PositionAlign::centerH:
        // A box wider than the canvas gets a negative x and overhangs both sides equally: (100 -
        // 140) / 2 = -20.
        p.setX((canvas.width() - box.width()) / 2);
        break;
    case PositionAlign::centerV:
        p.setY((canvas.height() - box.height()) / 2);
        break;
    }
    return p;
}

} // namespace position_align
