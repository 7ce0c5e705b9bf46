#pragma once
#include <QColor>
#include <QString>

class ColorUtil {
public:
    // "#rrggbb" in lowercase; alpha is dropped.
    static QString color2HEX(const QColor& color);
};
