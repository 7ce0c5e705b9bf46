/*
 * Reduces a picture to a one-bit map, lets potrace turn the map into closed curves and writes
 * those as SVG path data. trace() runs the steps in order and makes its cheap refusals, for a null
 * picture, no set pixel or too many edges, before the costly tracing. The fill loop, edgeCount()
 * and potrace share one layout: rows of dy words, leftmost pixel in the highest bit. No state
 * outlives a call.
 */
#include "service/mask_tracer.h"

#include <QImage>

#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <potracelib.h>
}

namespace mivora::service {

namespace {

constexpr int kWordBits = int(8 * sizeof(potrace_word));

void appendPoint(std::string& out, const potrace_dpoint_t& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.2f %.2f", p.x, p.y);
    out += buf;
}

void appendCurve(std::string& d, const potrace_curve_t& curve) {
    if (curve.n <= 0)
        return;
    if (!d.empty())
        d += ' ';
    d += 'M';
    // A potrace curve is closed and stores just the end of each segment, so the starting point is
    // the end of the last one.
    appendPoint(d, curve.c[curve.n - 1][2]);
    for (int i = 0; i < curve.n; ++i) {
        if (curve.tag[i] == POTRACE_CURVETO) {
            d += " C";
            appendPoint(d, curve.c[i][0]);
            appendPoint(d, curve.c[i][1]);
            appendPoint(d, curve.c[i][2]);
        } else {
            // A corner segment keeps its vertex in c[i][1] and its end in c[i][2]; c[i][0] is not
            // used, hence two straight lines.
            d += " L";
            appendPoint(d, curve.c[i][1]);
            d += " L";
            appendPoint(d, curve.c[i][2]);
        }
    }
    d += " Z";
}

// A shape with every path nested inside it: its holes, islands in the holes and so on.
void appendTree(std::string& d, const potrace_path_t* path) {
    // Parent and children share one path string, so the even-odd rule can cut the holes out and
    // fill the islands inside them again.
    appendCurve(d, path->curve);
    for (const potrace_path_t* child = path->childlist; child; child = child->sibling)
        appendTree(d, child);
}

// Pixel edges between set and clear pixels (about: the padding past a row counts as clear).
int64_t edgeCount(const std::vector<potrace_word>& map, int h, int dy) {
    int64_t edges = 0;
    const potrace_word* previous = nullptr;
    // Runs one row past the end so the bottom row is compared with clear pixels. A lone pixel
    // inside the picture counts 4: one each against the rows above and below, two along its own
    // row.
    for (int y = 0; y <= h; ++y) {
        const potrace_word* row = y < h ? map.data() + size_t(y) * size_t(dy) : nullptr;
        for (int i = 0; i < dy; ++i) {
            const potrace_word cur = row ? row[i] : 0;
            const potrace_word above = previous ? previous[i] : 0;
            edges += __builtin_popcountll((unsigned long long)(cur ^ above));
            if (row) {
                // Neighbours along the row: this word shifted by one, with the last bit of the word before.
                const potrace_word carry = i > 0 ? (row[i - 1] & 1) : 0;
                const potrace_word shifted = (cur >> 1) | (carry << (kWordBits - 1));
                edges += __builtin_popcountll((unsigned long long)(cur ^ shifted));
            }
        }
        previous = row;
    }
    return edges;
}

} // namespace

bool MaskTracer::trace(const QImage& source, std::string& svg, std::string& error) {
    if (source.isNull()) {
        error = "无法读取蒙版图片";
        return false;
    }
    QImage image = source;
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Must be read before the conversion, because ARGB32 has an alpha channel whatever the source
    // had.
    const bool byAlpha = image.hasAlphaChannel();
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();

    // Image row y is bitmap row y, so the traced coordinates are already y-down like the picture.
    const int dy = (w + kWordBits - 1) / kWordBits;
    std::vector<potrace_word> map(size_t(dy) * size_t(h), 0);
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        potrace_word* row = map.data() + size_t(y) * size_t(dy);
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            const bool on = byAlpha ? qAlpha(px) >= 128 : qGray(px) < 128;
            if (on) {
                // With 64-bit words, x = 0 sets bit 63 of word 0 and x = 65 sets bit 62 of word 1.
                row[x / kWordBits] |= potrace_word(1) << (kWordBits - 1 - x % kWordBits);
                any = true;
            }
        }
    }
    if (!any) {
        error = "蒙版图片中没有可用的形状";
        return false;
    }
    if (edgeCount(map, h, dy) > kMaxEdges) {
        error = "蒙版图片过于复杂，请使用轮廓清晰的图片";
        return false;
    }
    // The bitmap borrows the memory of map, which must stay alive and unmoved while potrace reads
    // it.
    potrace_bitmap_t bitmap{w, h, dy, map.data()};
    std::unique_ptr<potrace_param_t, void (*)(potrace_param_t*)> param(potrace_param_default(),
                                                                       potrace_param_free);
    if (!param) {
        error = "蒙版转换失败";
        return false;
    }
    // Speckles of up to two pixels in area are dropped.
    param->turdsize = 2;
    std::unique_ptr<potrace_state_t, void (*)(potrace_state_t*)> state(potrace_trace(param.get(), &bitmap),
                                                                       potrace_state_free);
    if (!state || state->status != POTRACE_STATUS_OK) {
        error = "蒙版转换失败";
        return false;
    }
    svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
          std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">\n";
    int shapes = 0;
    // Visits the outermost shapes; appendTree() reaches whatever is nested in them.
    for (const potrace_path_t* top = state->plist; top; top = top->sibling) {
        std::string d;
        appendTree(d, top);
        if (d.empty())
            continue;
        if (svg.size() + d.size() > kMaxSvgBytes) {
            error = "蒙版图片过于复杂，请使用轮廓清晰的图片";
            return false;
        }
        svg += "<path d=\"" + d + "\" fill-rule=\"evenodd\"/>\n";
        ++shapes;
    }
    svg += "</svg>\n";
    // Still possible after the earlier check for set pixels: a picture holding one lone pixel
    // passes that, then loses it as a speckle.
    if (shapes == 0) {
        error = "蒙版图片中没有可用的形状";
        return false;
    }
    return true;
}

} // namespace mivora::service
