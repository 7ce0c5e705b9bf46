/*
 * Paints a white, rounded, clickable row and leaves its content to the caller. Height and insets
 * are scaled once in the constructor, while the corner radii are stored unscaled and scaled at
 * each paint. Static helpers pick the corners from a row's position and collect rows by name.
 */
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_row_button.h"

#include "page/tabbar/tabbar_mine/mine_item_widget.h"
#include "res/screen_util.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kPlatformRowRadius = 8;
}

PlatformRowButton::PlatformRowButton(const CornerRadii& corners, QMargins insets, QWidget* parent)
    : QAbstractButton(parent)
    , m_corners(corners) {
    setFixedHeight(Wi(58));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(Wi(insets.left()), Wi(insets.top()), Wi(insets.right()), Wi(insets.bottom()));
    m_row->setSpacing(0);
}

QSize PlatformRowButton::sizeHint() const {
    return {Wi(300), Wi(58)};
}

CornerRadii PlatformRowButton::overviewCorners(int index, int count) {
    if (count < 2)
        return CornerRadii::all(kPlatformRowRadius);
    // With count 3, index 0 rounds the top, 1 nothing and 2 the bottom.
    return MineItemWidget::radii(index == 0, index == count - 1, kPlatformRowRadius);
}

CornerRadii PlatformRowButton::listCorners(int index, int count) {
    // With count 1, index 0 rounds the top alone, because index > 0 fails; overviewCorners() would
    // round all four.
    return MineItemWidget::radii(index == 0, index > 0 && index == count - 1, kPlatformRowRadius);
}

QWidget* PlatformRowButton::separator(QWidget* parent) {
    auto* host = mineDivider(0.3, 0, QColor::fromRgb(0xD5, 0xD5, 0xDA), parent);
    // indented on the left only
    host->layout()->setContentsMargins(Wi(59), 0, 0, 0);
    return host;
}

void PlatformRowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const CornerRadii r{W(m_corners.topLeft), W(m_corners.topRight), W(m_corners.bottomRight),
                        W(m_corners.bottomLeft)};
    const QPainterPath path = BoxDecoration::roundedPath(QRectF(rect()), r);
    p.fillPath(path, Qt::white);
    // Black at alpha 15 of 255, about 6%, shades the row while it is pressed.
    if (isDown() && isEnabled())
        p.fillPath(path, QColor(0, 0, 0, 0x0F));
}

QList<PlatformRowButton*> PlatformRowButton::rowsOf(const QWidget* page) {
    QList<PlatformRowButton*> out;
    // A gap ends the search: with row0 and row2 present, just row0 is returned.
    for (int i = 0;; ++i) {
        auto* r = page->findChild<PlatformRowButton*>(QStringLiteral("row%1").arg(i));
        if (!r)
            return out;
        out << r;
    }
}
