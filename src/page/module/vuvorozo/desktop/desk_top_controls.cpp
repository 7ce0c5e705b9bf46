/*
 * Draws four kinds of button with one class. The setters store a flag and request a repaint, and
 * sizeHint and paintEvent each switch on the kind, so a changed gap or icon size in one usually
 * needs a matching change in the other. The flags are not shared by the kinds: current and danger
 * affect only the rail, dimming only the lone icon.
 */
#include "page/module/vuvorozo/desktop/desk_top_controls.h"

#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/ui_picture_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kDeskText(0x33, 0x33, 0x33);
const QColor kDeskDanger(0xF5, 0x3F, 0x3F);

QFont deskFont(double px, int weight = QFont::Normal) {
    QFont f;
    // Qt rejects pixel sizes of zero or less, so a scaled size that rounds to 0 becomes 1.
    f.setPixelSize(std::max(1, qRound(sp(px))));
    f.setWeight(QFont::Weight(weight));
    return f;
}
} // namespace

DeskTopButton::DeskTopButton(Kind kind, QString icon, QString text, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_icon(std::move(icon)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void DeskTopButton::setCurrent(bool on) {
    m_current = on;
    update();
}

// Changes the drawing only; the button stays enabled and still emits clicked.
void DeskTopButton::setDimmed(bool on) {
    m_dimmed = on;
    update();
}

void DeskTopButton::setDanger(bool on) {
    m_danger = on;
    update();
}

QSize DeskTopButton::sizeHint() const {
    const QFontMetrics fm(deskFont(m_kind == Kind::rail ? 12 : 14));
    switch (m_kind) {
    case Kind::rail:
        return QSize(Wi(56), Wi(58));
    case Kind::icon:
        return QSize(Wi(32), Wi(32));
    case Kind::theme:
        // The extra 48 covers the 14 icon and its 4 gap, leaving about 15 on either side of the
        // content.
        return QSize(fm.horizontalAdvance(text()) + Wi(48), Wi(34));
    case Kind::link:
        // Badge padding 12, gaps 8 and 4 and the icon 14 use 38 of the extra 56; the rest is
        // slack.
        return QSize(fm.horizontalAdvance(m_badge + text()) + Wi(56), Wi(30));
    }
    return {};
}

// An empty path or a side of zero gives a null image, which draws nothing. An invalid tint is
// passed on as no tint at all.
QImage DeskTopButton::iconImage(int side, const QColor& tint) const {
    if (m_icon.isEmpty() || side <= 0)
        return {};
    const double dpr = devicePixelRatioF();
    return UiPictureCache::svg(m_icon, QSize(qRound(side * dpr), qRound(side * dpr)),
                               tint.isValid() ? std::optional<QColor>(tint) : std::nullopt, dpr);
}

void DeskTopButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor theme = ThemeConfig::primaryColor();
    const QRectF r = rect();
    switch (m_kind) {
    case Kind::rail: {
        if (m_current) {
            QColor bg = theme;
            bg.setAlphaF(0.1);
            p.setPen(Qt::NoPen);
            p.setBrush(bg);
            p.drawRoundedRect(r.adjusted(2, 2, -2, -2), W(8), W(8));
        }
        // Danger wins over current, so a current danger entry has the theme ground but a red icon
        // and label.
        const QColor tint = m_danger ? kDeskDanger : (m_current ? theme : QColor());
        const int side = Wi(24);
        p.drawImage(QPointF((width() - side) / 2.0, W(8)), iconImage(side, tint));
        p.setPen(m_danger ? kDeskDanger : (m_current ? theme : kDeskText));
        p.setFont(deskFont(12));
        // At a scale of 1 the label starts at 8 + 24 + 4 = 36 and, in a 58 high button, has the
        // remaining 22.
        p.drawText(QRectF(0, W(8) + side + W(4), width(), height() - side - W(12)),
                   Qt::AlignHCenter | Qt::AlignTop, text());
        break;
    }
    case Kind::icon: {
        p.setOpacity(m_dimmed ? 0.4 : 1.0);
        const int side = std::min(width(), height()) - Wi(8);
        p.drawImage(QPointF((width() - side) / 2.0, (height() - side) / 2.0), iconImage(side, {}));
        break;
    }
    case Kind::theme: {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? theme.darker(110) : theme);
        p.drawRoundedRect(r, W(8), W(8));
        p.setPen(Qt::white);
        p.setFont(deskFont(14, QFont::Medium));
        const int side = Wi(14);
        const QFontMetricsF fm(p.font());
        const double tw = fm.horizontalAdvance(text());
        // The icon and its gap count only when there is an icon, so a label alone is centred by
        // itself.
        const double x = (width() - tw - (m_icon.isEmpty() ? 0 : side + W(4))) / 2;
        p.drawText(QRectF(x, 0, tw + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (!m_icon.isEmpty())
            p.drawImage(QPointF(x + tw + W(4), (height() - side) / 2.0), iconImage(side, Qt::white));
        break;
    }
    // Laid out from the left edge, each piece starting where the last one ended. With a badge text
    // 30 wide and a label 60 wide, the badge is 42 wide, the label starts at 50 and the icon at
    // 114.
    case Kind::link: {
        p.setFont(deskFont(12, QFont::Medium));
        const QFontMetricsF bm(p.font());
        const QRectF badge(0, (height() - W(20)) / 2, bm.horizontalAdvance(m_badge) + W(12), W(20));
        p.setPen(Qt::NoPen);
        p.setBrush(theme);
        p.drawRoundedRect(badge, W(4), W(4));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, m_badge);
        p.setFont(deskFont(13));
        p.setPen(kDeskText);
        // Has to follow setFont, since the metrics are taken from the painter's current font.
        const QFontMetricsF fm(p.font());
        const double tx = badge.right() + W(8);
        p.drawText(QRectF(tx, 0, fm.horizontalAdvance(text()) + 1, height()), Qt::AlignVCenter, text());
        const int side = Wi(14);
        p.drawImage(QPointF(tx + fm.horizontalAdvance(text()) + W(4), (height() - side) / 2.0),
                    iconImage(side, {}));
        break;
    }
    }
}
