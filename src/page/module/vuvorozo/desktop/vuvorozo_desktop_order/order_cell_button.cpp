/*
 * Paints a flat button in one of two layouts and keeps the state that paint reads. The setters
 * only store a value or flag and ask for a repaint, so they can be called in any order. The label
 * lives in the base class's text, and the tint affects the cell layout alone, the fill the text
 * layout alone.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"

#include "res/screen_util.h"
#include "widget/ui_picture_cache.h"

#include <QPainter>

OrderCellButton::OrderCellButton(Kind kind, QString icon, QString label, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_icon(std::move(icon)) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void OrderCellButton::setTint(std::optional<QColor> tint) {
    m_tint = tint;
    update();
}

void OrderCellButton::setFilled(bool on) {
    m_filled = on;
    update();
}

void OrderCellButton::setDisabledLook(bool disabled) {
    setEnabled(!disabled);
    // Transparency hands pointer events to whatever lies beneath, rather than leaving them with
    // the disabled button.
    setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
    update();
}

void OrderCellButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QFont f = font();
    if (m_kind == Kind::text) {
        if (m_filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xF2, 0xF4, 0xF8));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), W(6), W(6));
        }
        // Set after the fill is drawn, so a disabled button fades its label and icon but keeps its
        // background at full strength.
        p.setOpacity(isEnabled() ? 1.0 : 0.1);
        // Qt needs a pixel size above zero, hence the floor of 1 at very small scales.
        f.setPixelSize(std::max(1, qRound(sp(13))));
        p.setFont(f);
        p.setPen(QColor(0x33, 0x33, 0x33));
        const int side = Wi(14);
        const QImage trailing = m_icon.isEmpty() ? QImage() : UiPictureCache::svg(m_icon, QSize(side, side));
        if (trailing.isNull()) {
            p.drawText(r, Qt::AlignCenter, text());
            return;
        }
        // a label with a trailing icon ("高级调整" and its arrow)
        const double tw = QFontMetricsF(f).horizontalAdvance(text());
        // Centres label, gap and icon as one group: at scale 1, width 100 and label 52 give x =
        // 15, with the icon from 71 to 85.
        const double x = (r.width() - tw - W(4) - side) / 2;
        p.drawText(QRectF(x, 0, tw + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        p.drawImage(QPointF(x + tw + W(4), (r.height() - side) / 2), trailing);
        return;
    }
    p.setOpacity(isEnabled() ? 1.0 : 0.1);
    const int side = Wi(16);
    const double dpr = devicePixelRatioF();
    const QImage img =
        m_icon.isEmpty()
            ? QImage()
            : UiPictureCache::svg(m_icon, QSize(qRound(side * dpr), qRound(side * dpr)), m_tint, dpr);
    // At scale 1 in a 48-high cell the icon spans 7 to 23 and the label starts at 27.
    if (!img.isNull())
        p.drawImage(QPointF((width() - side) / 2.0, r.height() / 2 - side - W(1)), img);
    f.setPixelSize(std::max(1, qRound(sp(10))));
    p.setFont(f);
    p.setPen(m_tint ? *m_tint : QColor(0x33, 0x33, 0x33));
    p.drawText(QRectF(0, r.height() / 2 + W(3), r.width(), r.height() / 2 - W(3)),
               Qt::AlignHCenter | Qt::AlignTop, text());
}
