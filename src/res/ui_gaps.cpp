/*
 * Makes fixed-size spacer widgets that have zero thickness across their direction and let mouse
 * events through.
 */
#include "res/ui_gaps.h"

QWidget* UiGaps::hGap(double n) {
    auto* w = new QWidget;
    w->setFixedSize(Wi(n), 0);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

QWidget* UiGaps::vGap(double n) {
    auto* w = new QWidget;
    w->setFixedSize(0, Wi(n));
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}
