/*
 * Draws a two-part label and a sliding pill, and passes a tap on the pill to the caller. A tap
 * changes nothing by itself: the switch moves when the caller answers with setValues. That call
 * either starts the animation, whose steps feed m_pos, or sets m_pos at once, and paintEvent
 * derives the knob's place and the pill's colour from m_pos alone.
 */
#include "page/module/vuvorozo/common_widget/property_switch_widget.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

#include <QMouseEvent>
#include <QPainter>

PropertySwitchWidget::PropertySwitchWidget(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(Wi(19));
    m_anim.setDuration(kAnimationMs);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pos = v.toDouble();
        update();
    });
}

void PropertySwitchWidget::setValues(const QString& title, const QString& label, bool value,
                                     std::function<void()> onTap) {
    m_title = title;
    m_label = label;
    m_onTap = std::move(onTap);
    const double target = value ? 1 : 0;
    // The first value and changes made while hidden jump straight to their end position. The
    // animation starts from m_pos, not from the old end, so a switch turned back at 0.6 runs from
    // 0.6 to 0 without a jump.
    if (m_hasValue && value != m_value && isVisible()) {
        m_anim.stop();
        m_anim.setStartValue(m_pos);
        m_anim.setEndValue(target);
        m_anim.start();
    } else {
        m_pos = target;
    }
    m_value = value;
    m_hasValue = true;
    update();
}

QRectF PropertySwitchWidget::pillRect() const {
    return QRectF(width() - W(40), (height() - W(19)) / 2, W(40), W(19));
}

void PropertySwitchWidget::tap() {
    // Copied, because the caller's rebuild may replace m_onTap during the call.
    if (const auto cb = m_onTap)
        cb();
}

void PropertySwitchWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Clicks on the title or label do nothing.
    if (e->button() == Qt::LeftButton && pillRect().contains(e->position()))
        tap();
}

void PropertySwitchWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(std::max(1, qRound(sp(12))));
    p.setFont(f);
    p.setPen(QColor(0x99, 0x99, 0x99));
    // Leaves out the pill's 40 units and a gap of 8.
    const QRectF textBox(0, 0, width() - W(48), height());
    QRectF used;
    // The drawn title's bounds come back in used, and its width is where the label starts.
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, m_title, &used);
    QFont strong = f;
    strong.setWeight(QFont::Medium);
    p.setFont(strong);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(textBox.adjusted(used.width(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    const QRectF pill = pillRect();
    const QColor on = ThemeConfig::primaryColor();
    const QColor off(0xE5, 0xE5, 0xEA);
    // Linear blend of one colour channel: from 229 to 29 at t = 0.5 gives 129.
    const auto mix = [](int a, int b, double t) { return int(a + (b - a) * t); };
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(mix(off.red(), on.red(), m_pos), mix(off.green(), on.green(), m_pos),
                      mix(off.blue(), on.blue(), m_pos)));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const double knob = W(15);
    // At scale 1 the inset is (19 - 15) / 2 = 2 and the travel 40 - 15 - 4 = 21, so the knob's
    // left edge goes from 2 to 23 and leaves 2 free at the right end.
    const double inset = (pill.height() - knob) / 2;
    const double x = pill.left() + inset + m_pos * (pill.width() - knob - 2 * inset);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, pill.top() + inset, knob, knob));
}

PropertySwitchWidget* buildPropertySwitchWidget(const QString& title, const QString& label, bool value,
                                                std::function<void()> onTap, QWidget* parent) {
    auto* w = new PropertySwitchWidget(parent);
    w->setValues(title, label, value, std::move(onTap));
    return w;
}
