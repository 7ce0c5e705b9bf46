#pragma once
// The underline of the selected tab: a round-capped line of a fixed length, centred under the tab.
#include "res/ui_decorations.h"

#include <QRectF>

class QPainter;

class UiTabIndicator {
public:
    UiTabIndicator(BorderSide borderSide, double bottomOffset, double width)
        : borderSide(borderSide)
        , bottomOffset(bottomOffset)
        , width(width) {}

    BorderSide borderSide;
    double bottomOffset;
    double width;

    QRectF indicatorRect(const QRectF& tab) const;
    QRectF clipRect(const QRectF& tab) const { return indicatorRect(tab); }
    void paint(QPainter& p, const QRectF& tab) const;
};
