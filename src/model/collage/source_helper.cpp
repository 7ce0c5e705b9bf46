/*
 * Supplies the preset canvas ratios. The chip size keeps the ratio of the canvas, with 128 as its
 * longest side: 750 by 1500 gets 64 by 128.
 */
#include "model/collage/source_helper.h"

std::vector<ScaleEntity> SourceHelper::scaleList() {
    const auto s = [](double w, double h, double dw, double dh, const char* title) {
        return ScaleEntity{w, h, dw, dh, QString::fromLatin1(title)};
    };
    return {
        s(750, 750, 72, 72, "1:1"),     s(750, 1000, 72, 96, "3:4"),    s(1000, 750, 96, 72, "4:3"),
        s(1080, 1920, 72, 128, "9:16"), s(1920, 1080, 128, 72, "16:9"), s(500, 750, 72, 108, "2:3"),
        s(750, 500, 108, 72, "3:2"),    s(750, 1500, 64, 128, "1:2"),   s(1500, 750, 128, 64, "2:1"),
    };
}
