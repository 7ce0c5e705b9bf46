/*
 * Blurs, tints and blends premultiplied pixels and coverage masks, and supplies the gradients,
 * intermediate images and placeholder for drawing cards. A blur runs three box filters along each
 * axis, and fillBlurredPath() chains the pieces: a path drawn into an Offscreen mask, the mask
 * blurred, coloured and laid on the target. The coverage functions work on rows of n pixels, four
 * or sixteen at a time with SSE2, and finish the rest with scalar code that rounds the same way.
 * Offscreen and DeviceLayer share an order of use: construct, begin() a painter, end that painter,
 * then draw(). When either has a null image, draw() does nothing.
 */
#include "widget/dynamic_box/render/render_paint.h"

#include <QLinearGradient>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace RenderPaint {

namespace {
// Widths of three box filters whose succession approximates a Gaussian of sigma.
std::array<int, 3> boxRadii(double sigma) {
    constexpr int n = 3;
    // The width one box would need if three equal ones had the variance of sigma. It is seldom an
    // odd whole number, so the passes mix the odd width below it (wl) with the next odd one (wu).
    const double wIdeal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int wl = int(std::floor(wIdeal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
    // m passes take the narrower width, the others the wider. For sigma 2, wIdeal is 4.12, wl 3
    // and wu 5; mIdeal is -24 / -16 = 1.5, rounded to 2, so the widths are 3, 3, 5 and the radii
    // returned 1, 1, 2.
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> r{};
    for (int i = 0; i < n; ++i)
        r[i] = ((i < m ? wl : wu) - 1) / 2;
    return r;
}

// One box pass over n pixels of C interleaved byte channels. The samples beyond the ends are
// the end pixels (clamp) or 0; the middle, where the window lies inside, runs without checks.
void boxLine(const uchar* src, uchar* dst, int n, int C, int r, bool clamp) {
    // src and dst must not overlap: the sliding sum subtracts source samples at positions whose
    // output has already been written.
    if (r <= 0) {
        std::copy(src, src + n * C, dst);
        return;
    }
    const int width = 2 * r + 1;
    // Division by the width becomes a multiplication by its 24-bit fixed-point reciprocal, worked
    // out once per line.
    const quint32 inv = quint32((1u << 24) / width);
    for (int c = 0; c < C; ++c) {
        auto at = [&](int k) -> quint32 {
            if (k < 0)
                return clamp ? src[c] : 0;
            if (k >= n)
                return clamp ? src[(n - 1) * C + c] : 0;
            return src[k * C + c];
        };
        // Adding half before the shift makes up for the truncated reciprocal. With width 3, inv is
        // 5592405 and a sum of 765 gives a product just under 255 << 24; without the half a full
        // white window would come out as 254.
        auto out = [&](quint32 sum) { return uchar((quint64(sum) * inv + (1u << 23)) >> 24); };
        quint32 sum = 0;
        // The window centred on pixel 0, ends included. Without clamp the missing samples count as
        // 0 while the divisor stays the full width, so edges fade: radius 1 on a line of 255s
        // gives 170 at the first pixel.
        for (int k = -r; k <= r; ++k)
            sum += at(k);
        // Inside for i in [r, n - r - 1): both i + r + 1 and i - r lie within the line.
        const int lo = std::min(r, n);
        // With n 10 and r 2 the unchecked loop covers i 2 to 6, reading up to index 9 and down to
        // 0. On a line shorter than the window hi equals lo, and the two checked loops do all the
        // work.
        const int hi = std::max(lo, n - r - 1);
        int i = 0;
        for (; i < lo; ++i) {
            // The output is taken before the window moves, so sum always belongs to pixel i here
            // and to i + 1 after the two updates.
            dst[i * C + c] = out(sum);
            sum += at(i + r + 1);
            sum -= at(i - r);
        }
        const uchar* add = src + (lo + r + 1) * C + c;
        const uchar* sub = src + (lo - r) * C + c;
        for (; i < hi; ++i, add += C, sub += C) {
            dst[i * C + c] = out(sum);
            sum += *add;
            sum -= *sub;
        }
        for (; i < n; ++i) {
            dst[i * C + c] = out(sum);
            sum += at(i + r + 1);
            sum -= at(i - r);
        }
    }
}

// One box pass down every column at once: rows of `bytes` bytes, running sums per byte.
void boxColumns(const uchar* src, uchar* dst, int rows, qsizetype bytes, qsizetype bpl, int r, bool clamp,
                std::vector<quint32>& sum) {
    // As in boxLine(), src and dst must be separate buffers. Only the first `bytes` of a row are
    // written; the padding up to bpl is left as it was.
    if (r <= 0) {
        for (int y = 0; y < rows; ++y)
            std::copy_n(src + y * bpl, bytes, dst + y * bpl);
        return;
    }
    const quint32 inv = quint32((1u << 24) / (2 * r + 1));
    const uchar* first = src;
    const uchar* last = src + (rows - 1) * bpl;
    // Null stands for a row of zeros beyond the image when not clamping, so callers skip it
    // instead of adding nothing byte by byte.
    auto row = [&](int k) -> const uchar* {
        if (k < 0)
            return clamp ? first : nullptr;
        if (k >= rows)
            return clamp ? last : nullptr;
        return src + k * bpl;
    };
    // Clears the sums left by the previous pass while reusing the vector's memory.
    sum.assign(size_t(bytes), 0);
    for (int k = -r; k <= r; ++k)
        if (const uchar* p = row(k))
            for (qsizetype x = 0; x < bytes; ++x)
                sum[size_t(x)] += p[x];
    for (int y = 0; y < rows; ++y) {
        uchar* out = dst + y * bpl;
        const uchar* add = row(y + r + 1);
        const uchar* sub = row(y - r);
        // s[x] holds the window's sum for column byte x at row y; each row is written from it
        // first, then the sums move down by one row.
        quint32* s = sum.data();
        qsizetype x = 0;
#ifdef __SSE2__
        // Sixteen columns at a time: the same sums, and the same products in 64 bits.
        const __m128i zero = _mm_setzero_si128();
        const __m128i factor = _mm_set1_epi32(int(inv));
        const __m128i half = _mm_set1_epi64x(1 << 23);
        // The SSE2 multiply takes only the even 32-bit lanes, so the odd ones are shifted down,
        // multiplied separately and shifted back up before the two halves are joined.
        auto scaled = [&](__m128i v) {
            const __m128i even = _mm_srli_epi64(_mm_add_epi64(_mm_mul_epu32(v, factor), half), 24);
            const __m128i odd =
                _mm_srli_epi64(_mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(v, 32), factor), half), 24);
            return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
        };
        // The sixteen bytes at p as four vectors of four 32-bit values.
        auto widen = [&](const uchar* p, __m128i(&w)[4]) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
            w[0] = _mm_unpacklo_epi16(lo, zero);
            w[1] = _mm_unpackhi_epi16(lo, zero);
            w[2] = _mm_unpacklo_epi16(hi, zero);
            w[3] = _mm_unpackhi_epi16(hi, zero);
        };
        for (; x + 16 <= bytes; x += 16) {
            __m128i v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 4 * k));
            // The scaled values are at most 255, so the saturating packs only narrow them and
            // change nothing.
            const __m128i lo = _mm_packs_epi32(scaled(v[0]), scaled(v[1]));
            const __m128i hi = _mm_packs_epi32(scaled(v[2]), scaled(v[3]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
            __m128i w[4];
            if (add) {
                widen(add + x, w);
                for (int k = 0; k < 4; ++k)
                    v[k] = _mm_add_epi32(v[k], w[k]);
            }
            if (sub) {
                widen(sub + x, w);
                for (int k = 0; k < 4; ++k)
                    v[k] = _mm_sub_epi32(v[k], w[k]);
            }
            for (int k = 0; k < 4; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(s + x + 4 * k), v[k]);
        }
#endif
        // Columns left over after the blocks of sixteen, or the whole row without SSE2, with the
        // same rounding so no seam shows between the two.
        for (; x < bytes; ++x) {
            out[x] = uchar((quint64(s[x]) * inv + (1u << 23)) >> 24);
            if (add)
                s[x] += add[x];
            if (sub)
                s[x] -= sub[x];
        }
    }
}

// Blurs in place along one axis. A format other than Alpha8 is taken as four bytes per pixel, each
// byte blurred on its own, so gaussianBlur() converts other formats first.
void blurAxis(QImage& image, double sigma, bool horizontal, bool clamp) {
    // A sigma this small would yield three radii of 0, three plain copies; zero and negative
    // values end here too.
    if (sigma < 0.2)
        return;
    const auto radii = boxRadii(sigma);
    const int C = image.format() == QImage::Format_Alpha8 ? 1 : 4;
    const int w = image.width();
    const int h = image.height();
    const qsizetype bpl = image.bytesPerLine();
    // bits() detaches the image, so other QImage copies sharing these pixels keep them unblurred.
    uchar* bits = image.bits();
    if (!horizontal) {
        // Down the columns, row after row, so every pass reads and writes whole rows.
        // Kept by the thread between blurs of up to 4 MB: a fresh buffer each time would be
        // faulted in page by page.
        thread_local std::vector<uchar> kept;
        thread_local std::vector<quint32> sum;
        std::vector<uchar> own;
        const std::size_t need = size_t(bpl) * size_t(h);
        // A 1024 by 1024 ARGB image needs exactly 4 MB and still uses the kept buffer; a larger
        // one gets a buffer freed on return, so a thread does not hold on to it. Old contents do
        // no harm, as each pass overwrites the bytes that are later read.
        std::vector<uchar>& scratch = need <= 4u * 1024 * 1024 ? kept : own;
        scratch.resize(need);
        const qsizetype bytes = qsizetype(w) * C;
        boxColumns(bits, scratch.data(), h, bytes, bpl, radii[0], clamp, sum);
        boxColumns(scratch.data(), bits, h, bytes, bpl, radii[1], clamp, sum);
        boxColumns(bits, scratch.data(), h, bytes, bpl, radii[2], clamp, sum);
        // Three passes between two buffers end in the scratch one, so the result has to be copied
        // back.
        for (int y = 0; y < h; ++y)
            std::copy_n(scratch.data() + y * bpl, bytes, bits + y * bpl);
        return;
    }
    std::vector<uchar> a(size_t(w) * C), b(size_t(w) * C);
    for (int line = 0; line < h; ++line) {
        uchar* row = bits + line * bpl;
        // Two line buffers let every pass read and write different memory while the last one lands
        // directly in the image.
        boxLine(row, b.data(), w, C, radii[0], clamp);
        boxLine(b.data(), a.data(), w, C, radii[1], clamp);
        boxLine(a.data(), row, w, C, radii[2], clamp);
    }
}
} // namespace

QColor parseColor(const QString& text, const RenderContext& ctx) {
    return ctx.color(text);
}

// An absent or empty text is replaced by `absent`, which is parsed like any other colour text.
QColor parseColor(const std::optional<QString>& text, const RenderContext& ctx, const QString& absent) {
    return parseColor(text && !text->isEmpty() ? *text : absent, ctx);
}

// Scales the alpha the colour already has: a half-transparent colour at opacity 0.5 ends near
// 0.25. Opacities outside 0 to 1 are clamped.
QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * c.alphaF()));
    return c;
}

QBrush linearGradient(const QRectF& rect, const std::vector<QString>& colors, double degrees,
                      const RenderContext& ctx, const std::vector<double>& alphas, double defaultAlpha) {
    // The alpha here replaces the colour's own instead of scaling it, and defaultAlpha serves the
    // colours beyond the end of alphas.
    auto colorAt = [&](size_t i) {
        QColor c = parseColor(colors[i], ctx);
        c.setAlphaF(float(std::clamp(i < alphas.size() ? alphas[i] : defaultAlpha, 0.0, 1.0)));
        return c;
    };
    if (colors.empty())
        return Qt::NoBrush;
    // A single colour becomes a solid brush; in the loop below it would divide by n - 1 = 0.
    if (colors.size() == 1)
        return colorAt(0);
    const double r = qDegreesToRadians(degrees);
    const QPointF c = rect.center();
    // 0 degrees runs left to right and 90 top to bottom, as y grows downwards. Width and height
    // scale separately, so the line follows the rectangle's shape: 200 by 100 at 45 degrees gives
    // a half of about (70.7, 35.4).
    const QPointF half(std::cos(r) * rect.width() / 2, std::sin(r) * rect.height() / 2);
    QLinearGradient g(c - half, c + half);
    const int n = int(colors.size());
    for (int i = 0; i < n; ++i)
        g.setColorAt(double(i) / (n - 1), colorAt(size_t(i)));
    g.setSpread(QGradient::PadSpread);
    return g;
}

double deviceScale(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    // The area factor's square root is one scale for both axes: 2 across and 8 down give 4. abs()
    // admits mirrored transforms, and a singular one falls back to 1.
    const double det = std::abs(t.m11() * t.m22() - t.m12() * t.m21());
    return det > 0 ? std::sqrt(det) : 1.0;
}

namespace {
// c * a / 255 of one channel, rounded as Qt's byte multiply rounds.
inline uint mulChannel(uint c, uint a) {
    // 200 * 128 = 25600, plus 100, plus 128, shifted by 8 gives 100. The largest sum, for 255 *
    // 255, is 65407, which still fits 16 bits; mulChannels() depends on that. A factor of 255
    // leaves c unchanged.
    const uint t = c * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

inline QRgb mulPixel(QRgb x, uint a) {
    return (mulChannel(x >> 24, a) << 24) | (mulChannel((x >> 16) & 0xff, a) << 16) |
           (mulChannel((x >> 8) & 0xff, a) << 8) | mulChannel(x & 0xff, a);
}

#ifdef __SSE2__
// Eight 16-bit channels times eight 16-bit factors, each / 255 as mulChannel rounds.
inline __m128i mulChannels(__m128i c, __m128i a) {
    // The low half of each product is the whole product, since both factors are at most 255.
    __m128i t = _mm_mullo_epi16(c, a);
    t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(t, 8);
}

// Four coverages, each spread over the four channels of its pixel: the low two pixels and the
// high two as 16-bit lanes.
inline void spreadCoverage(const uchar* coverage, __m128i& low, __m128i& high) {
    // Reads exactly four bytes at any alignment, so a block ending at the last coverage does not
    // read past it.
    int four;
    std::memcpy(&four, coverage, 4);
    __m128i a = _mm_cvtsi32_si128(four);
    // Each unpacking with itself doubles the bytes: a b c d becomes aabbccdd, then
    // aaaabbbbccccdddd, which is then widened to 16 bits.
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);
    const __m128i zero = _mm_setzero_si128();
    low = _mm_unpacklo_epi8(a, zero);
    high = _mm_unpackhi_epi8(a, zero);
}
#endif
} // namespace

// Lays one mask over another in place: a + d * (255 - a) / 255, which cannot exceed 255. Two
// coverages of 128 give 128 + 64 = 192, and a fully covered dst stays at 255.
void coverageOver(uchar* dst, const uchar* src, int n) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    auto half8 = [&](__m128i s, __m128i d) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, s)), half);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(s, t);
    };
    for (; x + 16 <= n; x += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i lo = half8(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = half8(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) {
        const uint a = src[x];
        const uint t = dst[x] * (255 - a) + 128;
        dst[x] = uchar(a + ((t + (t >> 8)) >> 8));
    }
}

// Masks pixels in place. Alpha is scaled with the colour channels, so premultiplied pixels stay
// premultiplied.
void multiplyByCoverage(QRgb* pixels, const uchar* coverage, int n) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        __m128i aLow, aHigh;
        spreadCoverage(coverage + x, aLow, aHigh);
        auto* at = reinterpret_cast<__m128i*>(pixels + x);
        const __m128i p = _mm_loadu_si128(at);
        const __m128i lo = mulChannels(_mm_unpacklo_epi8(p, zero), aLow);
        const __m128i hi = mulChannels(_mm_unpackhi_epi8(p, zero), aHigh);
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x)
        pixels[x] = mulPixel(pixels[x], coverage[x]);
}

// Overwrites out whatever it held, with no blending. The colour must be premultiplied for the
// result to be so.
void colourByCoverage(QRgb* out, const uchar* coverage, QRgb colour, int n) {
    int x = 0;
#ifdef __SSE2__
    // One register of the widened colour serves both halves of each block, as the four pixels are
    // the same.
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), _mm_setzero_si128());
    for (; x + 4 <= n; x += 4) {
        __m128i aLow, aHigh;
        spreadCoverage(coverage + x, aLow, aHigh);
        const __m128i lo = mulChannels(c, aLow);
        const __m128i hi = mulChannels(c, aHigh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x)
        out[x] = mulPixel(colour, coverage[x]);
}

namespace {
// s over d for premultiplied pixels: s + d * (255 - alpha of s) / 255, as Qt's blend rounds.
inline QRgb over(QRgb s, QRgb d) {
    // Adding whole words works only for premultiplied pixels: no channel of s exceeds its alpha,
    // so no sum carries into the next channel. 0x80800000 over 0xFF0000FF scales the latter by 127
    // and gives 0xFF80007F.
    return s + mulPixel(d, 255 - qAlpha(s));
}

// Four coverages as one word: 0 when none covers, all ones when all cover fully.
inline quint32 fourCoverages(const uchar* coverage) {
    quint32 v;
    std::memcpy(&v, coverage, 4);
    return v;
}

#ifdef __SSE2__
// Two pixels' 16-bit channels laid over two more: each alpha spread over its pixel's channels.
inline __m128i overChannels(__m128i s, __m128i d) {
    // Lane 3 of each pixel is its alpha, because the little-endian word stores blue first.
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(s, mulChannels(d, _mm_sub_epi16(_mm_set1_epi16(255), a)));
}
#endif
} // namespace

// Blends a premultiplied colour over dst wherever the coverage is not 0, as when painting text
// through its mask.
void colourThroughCoverageOver(QRgb* dst, const uchar* coverage, QRgb colour, int n) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i solid = _mm_set1_epi32(int(colour));
    const __m128i c = _mm_unpacklo_epi8(solid, zero);
    const bool opaque = qAlpha(colour) == 255;
    for (; x + 4 <= n; x += 4) {
        const quint32 four = fourCoverages(coverage + x);
        if (four == 0)
            continue; // most of a text's box: what is there stays
        // Full coverage alone is not enough: a translucent colour must still mix with what lies
        // below. For an opaque one the blend would give the same pixels as this plain store.
        if (four == 0xffffffffu && opaque) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), solid); // inside the glyphs
            continue;
        }
        __m128i aLow, aHigh;
        spreadCoverage(coverage + x, aLow, aHigh);
        auto* at = reinterpret_cast<__m128i*>(dst + x);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i lo = overChannels(mulChannels(c, aLow), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = overChannels(mulChannels(c, aHigh), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x)
        if (coverage[x])
            dst[x] = over(mulPixel(colour, coverage[x]), dst[x]);
}

// Like colourThroughCoverageOver() with a premultiplied source pixel for each position. There is
// no shortcut for full coverage, since the alpha may differ from pixel to pixel.
void pixelsThroughCoverageOver(QRgb* dst, const QRgb* src, const uchar* coverage, int n) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        if (fourCoverages(coverage + x) == 0)
            continue;
        __m128i aLow, aHigh;
        spreadCoverage(coverage + x, aLow, aHigh);
        auto* at = reinterpret_cast<__m128i*>(dst + x);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i lo =
            overChannels(mulChannels(_mm_unpacklo_epi8(p, zero), aLow), _mm_unpacklo_epi8(d, zero));
        const __m128i hi =
            overChannels(mulChannels(_mm_unpackhi_epi8(p, zero), aHigh), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x)
        if (coverage[x])
            dst[x] = over(mulPixel(src[x], coverage[x]), dst[x]);
}

void gaussianBlur(QImage& image, double sigmaX, double sigmaY, BlurEdge edge) {
    if (image.isNull())
        return;
    // The caller's image may thus change format. Blurring premultiplied channels keeps the colour
    // of transparent pixels from bleeding into their neighbours.
    if (image.format() != QImage::Format_Alpha8 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const bool clamp = edge == BlurEdge::Clamp;
    // A Gaussian is separable, so one pass set per axis is enough, each with its own sigma in
    // image pixels.
    blurAxis(image, sigmaX, true, clamp);
    blurAxis(image, sigmaY, false, clamp);
}

Offscreen::Offscreen(const QRectF& localRect, double s, QImage::Format format)
    : local(localRect)
    , scale(s) {
    // Written as a negation so that a NaN scale is refused too; the image then stays null.
    if (local.isEmpty() || !(scale > 0))
        return;
    // Keep one offscreen below 64 M pixels; a larger one draws at a lower resolution.
    const double pixels = local.width() * local.height() * scale * scale;
    constexpr double kMaxPixels = 64.0 * 1024 * 1024;
    // 16384 by 16384 units at scale 1 are four times the limit, so the scale halves and the image
    // is 8192 by 8192. The member changes, so code that works in this image's pixels must use it
    // and not the scale asked for.
    if (pixels > kMaxPixels)
        scale *= std::sqrt(kMaxPixels / pixels);
    const int w = std::max(1, int(std::ceil(local.width() * scale)));
    const int h = std::max(1, int(std::ceil(local.height() * scale)));
    image = QImage(w, h, format);
    // A new QImage's pixels are uninitialised.
    image.fill(0);
}

void Offscreen::begin(QPainter& p) {
    p.begin(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Scale first, then translate: a local point lands on (point - local.topLeft()) * scale, so
    // callers draw in their own coordinates.
    p.scale(scale, scale);
    p.translate(-local.topLeft());
}

void Offscreen::draw(QPainter& target, double opacity) const {
    if (image.isNull() || opacity <= 0)
        return;
    target.save();
    // Reverses the mapping of begin(), so the image covers its local rectangle even when the scale
    // was reduced. The opacity multiplies the target's own.
    target.translate(local.topLeft());
    target.scale(1 / scale, 1 / scale);
    target.setOpacity(target.opacity() * opacity);
    target.drawImage(QPointF(0, 0), image);
    target.restore();
}

DeviceLayer::DeviceLayer(const QPainter& target, const QRectF& local) {
    const QTransform device = target.deviceTransform();
    // Rounded outwards to whole device pixels, so the layer's pixels coincide with the target's
    // and need no resampling.
    const QRect r = device.mapRect(local).toAlignedRect();
    constexpr qint64 kMaxPixels = 80ll * 1000 * 1000;
    // The product is taken in 64 bits, as two int sides could overflow. Unlike Offscreen, a layer
    // that is too large is not reduced; its image stays null.
    if (r.isEmpty() || qint64(r.width()) * r.height() > kMaxPixels)
        return;
    topLeft = r.topLeft();
    // The left factor applies first: to device pixels, then shifted so that the layer's corner is
    // (0, 0).
    transform = device * QTransform::fromTranslate(-r.left(), -r.top());
    image = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
}

void DeviceLayer::begin(QPainter& p) {
    p.begin(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setTransform(transform);
}

void DeviceLayer::draw(QPainter& target, double opacity) const {
    if (image.isNull() || opacity <= 0)
        return;
    const double dpr = target.device() ? target.device()->devicePixelRatioF() : 1.0;
    target.save();
    // Replaces the target's transform, since topLeft is already in device pixels; 1 / dpr cancels
    // the pixel ratio the device applies on top.
    target.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    target.setOpacity(target.opacity() * opacity);
    target.drawImage(topLeft, image);
    target.restore();
}

void fillBlurredPath(QPainter& p, const QPainterPath& path, const QColor& color, double sigma) {
    if (path.isEmpty() || color.alpha() == 0)
        return;
    if (sigma <= 0) {
        p.fillPath(path, color);
        return;
    }
    const double s = deviceScale(p);
    // Three sigmas hold nearly all of a Gaussian, and one more device pixel leaves room for the
    // antialiased edge.
    const double pad = 3 * sigma + 1 / s;
    Offscreen mask(path.boundingRect().adjusted(-pad, -pad, pad, pad), s, QImage::Format_Alpha8);
    if (mask.isNull())
        return;
    {
        // The scope ends the painter before the blur touches the image's bits.
        QPainter mp;
        mask.begin(mp);
        mp.fillPath(path, Qt::black);
    }
    // Sigma is in local units, and mask.scale may be lower than s for a very large path. Decal,
    // because beyond the mask there is nothing to extend.
    gaussianBlur(mask.image, sigma * mask.scale, sigma * mask.scale, BlurEdge::Decal);
    QImage tinted(mask.image.size(), QImage::Format_ARGB32_Premultiplied);
    // Premultiplied once here, so scaling all four channels by the coverage below gives valid
    // premultiplied pixels.
    const QRgb pm = qPremultiply(color.rgba());
    for (int y = 0; y < tinted.height(); ++y) {
        const uchar* a = mask.image.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const uint k = a[x];
            out[x] = k == 0 ? 0
                            : qRgba(qRed(pm) * k / 255, qGreen(pm) * k / 255, qBlue(pm) * k / 255,
                                    qAlpha(pm) * k / 255);
        }
    }
    // The copy carries over the mask's rectangle and scale, so the tinted image is drawn exactly
    // where the mask was.
    Offscreen out = mask;
    out.image = tinted;
    out.draw(p);
}

QImage reducedFor(const QImage& image, const QSizeF& devicePixels) {
    if (image.isNull())
        return image;
    const int w = std::max(1, int(std::ceil(devicePixels.width())));
    const int h = std::max(1, int(std::ceil(devicePixels.height())));
    // Both sides must exceed the target by more than a quarter. For 100 by 80 device pixels, a 126
    // by 101 image is reduced, while one of 125 by 500 comes back as it is. The reduced size is
    // exactly w by h, whatever the aspect ratio.
    if (image.width() > w * 5 / 4 && image.height() > h * 5 / 4)
        return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void paintPlaceholder(QPainter& p, const QRectF& rect) {
    if (rect.isEmpty())
        return;
    p.save();
    p.fillRect(rect, QColor(0xF0, 0xF1, 0xF3));
    // Every measure of the icon derives from this side, so it keeps its proportions at any size.
    // In a 200 by 100 rectangle the side is 32 and the frame 32 by 25.6, centred.
    const double side = std::min(rect.width(), rect.height()) * 0.32;
    const QRectF icon(rect.center().x() - side / 2, rect.center().y() - side * 0.4, side, side * 0.8);
    const QColor ink(0xC4, 0xC7, 0xCC);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, side * 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(icon, side * 0.08, side * 0.08);
    QPainterPath hills;
    hills.moveTo(icon.left() + side * 0.1, icon.bottom() - side * 0.1);
    hills.lineTo(icon.left() + side * 0.38, icon.top() + side * 0.38);
    hills.lineTo(icon.left() + side * 0.58, icon.bottom() - side * 0.26);
    hills.lineTo(icon.left() + side * 0.7, icon.top() + side * 0.48);
    hills.lineTo(icon.right() - side * 0.1, icon.bottom() - side * 0.1);
    hills.closeSubpath();
    p.fillPath(hills, ink);
    // Without a pen the circle keeps its exact radius; the frame's pen would widen it.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(icon.right() - side * 0.26, icon.top() + side * 0.22), side * 0.08, side * 0.08);
    p.restore();
}

} // namespace RenderPaint
