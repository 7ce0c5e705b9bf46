/*
 * Runs the stored callback when the mouse is released inside the widget; a release outside, or an
 * empty callback, does nothing. UiTapArea answers the left button only, UiTapText whichever button
 * was released.
 */
#include "widget/ui_tap_area.h"

#include <QMouseEvent>

UiTapArea::UiTapArea(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
}

void UiTapArea::mousePressEvent(QMouseEvent* e) {
    // Keeps the press from passing on to the parent widget.
    e->accept();
}

void UiTapArea::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

UiTapText::UiTapText(QString text, bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_selected(selected)
    , m_onTap(std::move(onTap)) {}

void UiTapText::mouseReleaseEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}
