/*
 * Accepts press and release so neither reaches the parent; the release arrives even outside the
 * widget, so rect() is tested before m_onTap runs.
 */
#include "widget/tap_area.h"

#include <QMouseEvent>

TapArea::TapArea(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
}

void TapArea::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (m_onTap && rect().contains(e->position().toPoint()))
        m_onTap();
}
