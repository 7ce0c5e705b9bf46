/*
 * Filters primitive drawing by the theme in force, which is read again on each call: line edit
 * frames and panels can be suppressed, check box indicators are painted here in full, and other
 * elements go on to QProxyStyle.
 */
#include "widget/app_style.h"

#include "res/theme_config.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

void AppStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                             const QWidget* w) const {
    const ThemeData& theme = ThemeConfig::inForce();
    if (pe == PE_FrameLineEdit && !theme.inputBorders)
        return;
    // The panel carries the field's background, so a filled input still needs it from the base
    // style even when borders are off.
    if (pe == PE_PanelLineEdit && !theme.inputBorders && !theme.inputFilled)
        return;
    if (pe == PE_IndicatorCheckBox) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts a one-pixel stroke on pixel centres: an edge moved from 0 to
        // 0.5 is stroked over 0 to 1 and stays inside the rectangle.
        const QRectF r = QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = opt->state & State_On;
        if (on) {
            p->setPen(Qt::NoPen);
            p->setBrush(theme.primaryColor);
            p->drawRoundedRect(r, 2, 2);
            QPainterPath check;
            check.moveTo(r.left() + r.width() * 0.22, r.center().y());
            check.lineTo(r.left() + r.width() * 0.42, r.bottom() - r.height() * 0.25);
            check.lineTo(r.right() - r.width() * 0.2, r.top() + r.height() * 0.28);
            p->setPen(QPen(theme.checkColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->setBrush(Qt::NoBrush);
            p->drawPath(check);
        } else {
            p->setPen(QPen(theme.checkBoxBorderColor, theme.checkBoxBorderWidth));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(r, 2, 2);
        }
        p->restore();
        return;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
}
