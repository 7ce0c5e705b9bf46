/*
 * Makes a button out of a UiLoadImage child: the padding enlarges the button's size hint, and the
 * press highlight is painted by the button, beneath the picture.
 */
#include "widget/ui_icon_button.h"

#include "res/theme_config.h"

#include <QPainter>
#include <QPainterPath>

UiIconButton::UiIconButton(UiLoadImage::Args icon, QMarginsF padding, QWidget* parent)
    : QAbstractButton(parent)
    , m_padding(padding) {
    // With preview off the picture lets mouse events through; otherwise it would accept the press
    // and the button would not click.
    icon.isPreview = false;
    m_image = new UiLoadImage(std::move(icon), this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize UiIconButton::sizeHint() const {
    const QSize s = m_image->sizeHint();
    return QSize(qRound(s.width() + m_padding.left() + m_padding.right()),
                 qRound(s.height() + m_padding.top() + m_padding.bottom()));
}

void UiIconButton::resizeEvent(QResizeEvent*) {
    const QSize s = m_image->sizeHint();
    m_image->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void UiIconButton::paintEvent(QPaintEvent*) {
    if (!isDown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of half the height gives fully round ends.
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(path, ThemeConfig::inForce().highlightColor);
}
