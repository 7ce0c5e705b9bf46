/*
 * An endless animation stores each new angle and asks for a repaint, which draws a three-quarter
 * arc from it.
 */
#include "widget/ui_spinner.h"

#include <QPainter>
#include <QVariantAnimation>

UiSpinner::UiSpinner(QColor color, double strokeWidth, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_stroke(strokeWidth)
    , m_anim(new QVariantAnimation(this)) {
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(360.0);
    m_anim->setDuration(1000);
    m_anim->setLoopCount(-1);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toDouble();
        update();
    });
    m_anim->start();
}

void UiSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the arc's line, so half a stroke on each side must fit inside the widget.
    const double side = std::min(width(), height()) - m_stroke;
    QRectF r(0, 0, side, side);
    r.moveCenter(QRectF(rect()).center());
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt counts sixteenths of a degree, counter-clockwise; the minus makes it turn clockwise, so
    // 90 degrees becomes -1440.
    p.drawArc(r, qRound(-m_angle * 16), 270 * 16);
}
