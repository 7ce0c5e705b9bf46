/*
 * Keeps the logical value apart from the drawn position. toggle() flips the value at once and
 * starts the animation, which moves m_pos step by step; the track colour and the knob's place both
 * derive from m_pos, so they stay in step. A click reaches toggle() through the release handler.
 */
#include "widget/ui_switch.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

UISwitch::UISwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_pos(value ? 1 : 0)
    , m_onChanged(std::move(onChanged)) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    m_anim.setDuration(kAnimationMs);
    m_anim.setEasingCurve(QEasingCurve::Linear);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pos = v.toDouble();
        update();
    });
}

QSize UISwitch::sizeHint() const {
    return QSize(Wi(48), Wi(22));
}

QColor UISwitch::trackColor() const {
    const QColor off = QColor::fromRgba(UiColors::switchTrackOff), on = ThemeConfig::primaryColor();
    const double t = m_pos;
    return QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * t,
                            off.greenF() + (on.greenF() - off.greenF()) * t,
                            off.blueF() + (on.blueF() - off.blueF()) * t);
}

QRectF UISwitch::knobRect() const {
    const double pad = W(2), d = W(18);
    // Unscaled, a width of 48 gives left 2 and right 28, so a position of 0.5 puts the knob at 15.
    const double left = pad, right = width() - pad - d;
    const double x = left + (right - left) * m_pos;
    return QRectF(x, (height() - d) / 2, d, d);
}

void UISwitch::toggle() {
    m_value = !m_value;
    m_anim.stop();
    // Starts from where the knob is now, so a second tap in mid-animation turns it round without a
    // jump.
    m_anim.setStartValue(m_pos);
    m_anim.setEndValue(m_value ? 1.0 : 0.0);
    m_anim.start();
    update();
    // Runs last, when value() already returns the new state; a toggle() made from code reports
    // too.
    if (m_onChanged)
        m_onChanged(m_value);
}

void UISwitch::mousePressEvent(QMouseEvent* e) {
    // The base would ignore the press and let it pass on to the parent widget.
    e->accept();
}

void UISwitch::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // Dragging off the switch before letting go cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        toggle();
}

void UISwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), W(11), W(11));
    p.fillPath(track, trackColor());
    const QRectF k = knobRect();
    // shadow 0x1A000000, offset (0, 1), blur 2
    p.setPen(Qt::NoPen);
    // Two faint discs, 1 and 0.5 larger than the knob on each side, overlap to fade outwards; each
    // has alpha 13.
    for (int i = 2; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 0x1A / 2));
        p.drawEllipse(k.translated(0, 1).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0));
    }
    p.setBrush(Qt::white);
    p.drawEllipse(k);
}
