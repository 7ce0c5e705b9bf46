/*
 * Turns colours into "#rrggbb" text and back, with a fallback for text that does not parse.
 */
#include "common/utils/color_util.h"

QString ColorUtil::color2HEX(const QColor& color) {
    return color.name(QColor::HexRgb).toLower();
}

QColor ColorUtil::hexToColor(QStringView text, const QColor& fallback) {
    if (text.size() != 7)
        return fallback;
    quint32 rgb = 0;
    for (QChar c : text.mid(1)) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return fallback;
        // Each digit moves the earlier ones up four bits, so "#1a2b3c" ends as 0x1a2b3c, red
        // highest.
        rgb = rgb << 4 | quint32(digit);
    }
    return QColor::fromRgba(0xFF000000u | rgb);
}
