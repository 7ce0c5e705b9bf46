#pragma once
#include <QColor>
#include <QString>

class ColorUtil {
public:
    // "#rrggbb" in lowercase; alpha is dropped.
    static QString color2HEX(const QColor& color);
    // A colour text of exactly 7 characters whose last six are hexadecimal digits (the first may be
    // anything, usually "#") as that opaque colour; anything else gives fallback. Reads nothing
    // else, so documents may be drawn on any thread.
    static QColor hexToColor(QStringView text, const QColor& fallback);
};
