/*
 * Paints a fixed-size square button by hand: a rounded ground while it is highlighted, then the
 * SVG, centred. The highlight flag is the one state that changes after construction, and
 * paintEvent reads it for both the ground and the icon's tint.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_icon_button.h"

#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/ui_picture_cache.h"

#include <QPainter>

PanelIconButton::PanelIconButton(QString icon, double side, double iconSide, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_iconSide(iconSide) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(Wi(side), Wi(side));
}

void PanelIconButton::setHighlighted(bool on) {
    m_highlighted = on;
    update();
}

void PanelIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_highlighted) {
        QColor ground = ThemeConfig::primaryColor();
        ground.setAlpha(36);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(rect()), W(4), W(4));
    }
    // The icon is asked for in device pixels but drawn into a square of logical ones, which keeps
    // it sharp: a side of 14 at a ratio of 1.5 asks for 21 x 21.
    const double dpr = devicePixelRatioF();
    const int side = std::max(1, Wi(m_iconSide));
    const QImage icon = UiPictureCache::svg(m_icon, QSize(qRound(side * dpr), qRound(side * dpr)),
                                            m_highlighted ? std::optional<QColor>(ThemeConfig::primaryColor())
                                                          : std::nullopt);
    if (!icon.isNull())
        p.drawImage(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), icon);
}
