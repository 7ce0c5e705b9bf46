#include "common/utils/color_util.h"

QString ColorUtil::color2HEX(const QColor& color) {
    return color.name(QColor::HexRgb).toLower();
}
