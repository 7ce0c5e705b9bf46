/*
 * Paints its whole rectangle with the decoration it was given, corners included.
 */
#include "widget/ui_box.h"

#include <QPainter>

UiBox::UiBox(const BoxDecoration& decoration, QWidget* parent)
    : QWidget(parent)
    , m_decoration(decoration) {}

void UiBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_decoration.paint(p, QRectF(rect()));
}
