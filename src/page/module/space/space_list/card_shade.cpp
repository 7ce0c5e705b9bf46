/*
 * Fills the card's rounded shape with a downward gradient from clear to a quarter black, then
 * draws the badge box and its text if there is a badge.
 */
#include "page/module/space/space_list/card_shade.h"

#include <QColor>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

void paintShadeAndBadge(QPainter& p, const QRectF& box, double radius, const QString& badge,
                        const QFont& badgeFont, const BadgeMetrics& m) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 64));
    p.fillPath(clip, shade);
    if (badge.isEmpty())
        return;
    // The painter's font, pen and brush stay changed afterwards, so callers set their own before
    // drawing more.
    p.setFont(badgeFont);
    const QFontMetricsF fm(badgeFont);
    const double w = fm.horizontalAdvance(badge) + m.pad;
    // The box grows leftwards from a fixed right edge: with right 187, inset 10, pad 10 and text
    // 30 wide, w is 40 and the box starts at 137.
    const QRectF badgeBox(box.right() - m.inset - w, box.top() + m.inset, w, m.height);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    p.drawRoundedRect(badgeBox, m.radius, m.radius);
    p.setPen(Qt::white);
    p.drawText(badgeBox, Qt::AlignCenter, badge);
}
