// Any bytes as SVG path data: the parser must not crash and must not leave non-finite points.
#include "widget/dynamic_box/geometry/svg_path_parser.h"
#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    SvgPathParser::Result r = SvgPathParser::parse(bytes);
    for (int i = 0; i < r.path.elementCount(); ++i) {
        const QPainterPath::Element e = r.path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y))
            std::abort();
    }
    (void)r.path.boundingRect();
    return 0;
}
