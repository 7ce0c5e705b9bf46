/*
 * Draws a button in layers: background, state overlay, ink disc, border, then an icon or the text.
 * Hover, press and focus choose the overlay, and a left press may start an animation whose radius
 * drives the disc. The event handlers change members and ask for a repaint, and paintEvent() reads
 * those members.
 */
#include "widget/ui_button.h"

#include "res/theme_config.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

UiButton::UiButton(const QString& text, const ButtonStyle& style, std::optional<TextStyle> textStyle,
                   QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_textStyle(std::move(textStyle)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The style's font becomes the widget font, so sizeHint() measures with the same font that
    // paintEvent() draws with.
    if (m_textStyle)
        setFont(m_textStyle->toFont(font()));
}

ButtonStyle::State UiButton::visualState() const {
    // The order is the priority: a button that is both held down and hovered reports pressed.
    if (isDown())
        return ButtonStyle::State::pressed;
    if (m_hovered)
        return ButtonStyle::State::hovered;
    if (hasFocus() && focusPolicy() != Qt::NoFocus)
        return ButtonStyle::State::focused;
    return ButtonStyle::State::idle;
}

QSize UiButton::sizeHint() const {
    const QFontMetrics fm(font());
    const QMarginsF pad = m_style.padding;
    QSize s(fm.horizontalAdvance(text()) + qCeil(pad.left() + pad.right()),
            fm.height() + qCeil(pad.top() + pad.bottom()));
    // The pixmap width is in device pixels, so 48 pixels at a ratio of 2 add 24 to the hint.
    if (!m_icon.isNull())
        s.rwidth() += qRound(m_icon.width() / m_icon.devicePixelRatio());
    return s.expandedTo(m_style.minimumSize.toSize());
}

void UiButton::enterEvent(QEnterEvent* e) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(e);
}

void UiButton::leaveEvent(QEvent* e) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void UiButton::mousePressEvent(QMouseEvent* e) {
    QAbstractButton::mousePressEvent(e);
    if (!m_style.splash || m_style.kind == ButtonStyle::Kind::desktop || e->button() != Qt::LeftButton)
        return;
    m_splashCenter = e->position();
    // The distance to the farthest corner, so the disc covers the button at the end. A press at
    // (20, 10) on a 100 by 40 button gives hypot(80, 30), about 85.4.
    const double far = std::hypot(std::max(m_splashCenter.x(), width() - m_splashCenter.x()),
                                  std::max(m_splashCenter.y(), height() - m_splashCenter.y()));
    // An earlier run must stop first, or two animations would write m_splashRadius in turn.
    if (m_splashAnim)
        m_splashAnim->stop();
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(0.0);
    anim->setEndValue(far);
    anim->setDuration(300);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_splashRadius = v.toDouble();
        update();
    });
    // A radius of 0 is what makes paintEvent() leave the disc out.
    connect(anim, &QVariantAnimation::finished, this, [this] {
        m_splashRadius = 0;
        update();
    });
    m_splashAnim = anim;
    // The animation deletes itself once stopped; m_splashAnim is a QPointer and then turns null by
    // itself.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void UiButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QPainterPath shape = BoxDecoration::roundedPath(r, CornerRadii::all(m_style.radius));
    p.fillPath(shape, m_style.background);
    const QColor overlay = m_style.overlayColor(visualState());
    if (overlay.alpha() > 0)
        p.fillPath(shape, overlay);
    if (m_splashRadius > 0) {
        p.save();
        p.setClipPath(shape);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeConfig::inForce().splashColor);
        p.drawEllipse(m_splashCenter, m_splashRadius, m_splashRadius);
        p.restore();
    }
    // The border comes after the disc, so the ink does not cover it.
    if (auto b = m_style.effectiveBorder(); b && b->width > 0) {
        BoxDecoration d{std::nullopt, CornerRadii::all(m_style.radius), b, {}};
        d.paint(p, r);
    }
    QColor fg = m_textStyle ? m_textStyle->color : m_style.effectiveForeground();
    if (!isEnabled())
        fg = QColor::fromRgba(0x61000000); // the toolkit's disabled foreground
    const QRectF content = r.marginsRemoved(m_style.padding);
    if (!m_icon.isNull() && text().isEmpty()) {
        const QSizeF is = QSizeF(m_icon.size()) / m_icon.devicePixelRatio();
        p.drawPixmap(QRectF(content.center() - QPointF(is.width() / 2, is.height() / 2), is), m_icon,
                     QRectF(m_icon.rect()));
        return;
    }
    p.setPen(fg);
    p.setFont(font());
    p.drawText(content, m_textAlignment, text());
}
