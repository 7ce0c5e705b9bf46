/*
 * Turns a glyph outline, filled or stroked, into an 8-bit coverage image that later draws can
 * reuse. place() splits the device position into a whole pixel and a 1/64-pixel fraction, and only
 * the fraction enters the cache key, so text moved by whole pixels finds the same sprite. On a
 * miss it draws the outline, stores the result in the sharded LRU and returns it with its device
 * position.
 */
#include "widget/dynamic_box/render/glyph_sprite_cache.h"

#include "widget/dynamic_box/render/glyph_outline_cache.h"
#include "widget/dynamic_box/render/sharded_lru.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {
constexpr int kSubpixels = 64;
constexpr qint64 kMaxSpritePixels = 512 * 512;

// The outline itself is not part of the key, so face and glyph must identify it, pixel size
// included. Doubles are compared exactly: the slightest change of scale or angle makes another
// sprite.
struct SpriteKey {
    quint64 face;
    quint32 glyph;
    qint32 fx, fy; // sub-pixel origin in 1/64 pixel
    double width, m11, m12, m21, m22;
    bool operator==(const SpriteKey& o) const {
        return face == o.face && glyph == o.glyph && fx == o.fx && fy == o.fy && width == o.width &&
               m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22;
    }
};

struct SpriteKeyHash {
    std::size_t operator()(const SpriteKey& k) const {
        std::size_t h = std::hash<quint64>{}(k.face * 0x9E3779B97F4A7C15ULL ^ k.glyph);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2); };
        // Both fractions lie in 0..63, so the shift keeps them apart: fx 3 and fy 5 give 773.
        mix(std::size_t(k.fx) << 8 | std::size_t(k.fy));
        for (double v : {k.width, k.m11, k.m12, k.m21, k.m22})
            mix(std::hash<double>{}(v));
        return h;
    }
};

struct Sprite {
    QImage coverage;
    QPoint offset; // of pixel (0, 0) from the whole pixel the origin falls in
};
} // namespace

struct GlyphSpriteCache::Data {
    explicit Data(qint64 budget)
        : sprites(budget) {}
    ShardedLru<SpriteKey, Sprite, SpriteKeyHash> sprites;
};

GlyphSpriteCache& GlyphSpriteCache::instance() {
    // A glyph of 60 pixels filled and stroked takes about 8 KB: 32 MB keep a few thousand.
    static GlyphSpriteCache cache(32ll * 1024 * 1024);
    return cache;
}

GlyphSpriteCache::GlyphSpriteCache(qint64 budgetBytes)
    : d(std::make_unique<Data>(budgetBytes)) {}

GlyphSpriteCache::~GlyphSpriteCache() = default;

GlyphSpriteCache::Placed GlyphSpriteCache::place(quint64 face, quint32 glyph, const QPainterPath& outline,
                                                 const QTransform& toDevice, double strokeWidth) {
    const double x = std::floor(toDevice.dx()), y = std::floor(toDevice.dy());
    // Rounding can reach 64, which carries into the whole pixel: 10.995 gives 64, hence pixel 11
    // and fraction 0. Since floor rounds down, -0.25 becomes pixel -1 and fraction 48.
    int fx = int(std::lround((toDevice.dx() - x) * kSubpixels));
    int fy = int(std::lround((toDevice.dy() - y) * kSubpixels));
    const QPoint whole(int(x) + fx / kSubpixels, int(y) + fy / kSubpixels);
    fx %= kSubpixels;
    fy %= kSubpixels;
    const SpriteKey key{face,           glyph,         fx, fy, strokeWidth, toDevice.m11(), toDevice.m12(),
                        toDevice.m21(), toDevice.m22()};
    if (auto hit = d->sprites.find(key))
        return {hit->coverage, whole + hit->offset};

    const QTransform local(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(),
                           double(fx) / kSubpixels, double(fy) / kSubpixels);
    // A miter reaches at most its limit times half the width beyond the outline.
    const double reach = strokeWidth > 0 ? 2 * strokeWidth : 0;
    // Control points enclose their curves, so this needs no flattening. The reach is added in
    // outline units, before the transform scales it; the extra pixel leaves room for antialiased
    // edges.
    const QRect r = local.mapRect(outline.controlPointRect().adjusted(-reach, -reach, reach, reach))
                        .toAlignedRect()
                        .adjusted(-1, -1, 1, 1);
    // Nothing is stored here, so an oversized glyph is measured again on each call. The limit is
    // on area: 1024 x 256 still passes.
    if (r.isEmpty() || qint64(r.width()) * r.height() > kMaxSpritePixels)
        return {};
    Sprite made{QImage(r.size(), QImage::Format_Alpha8), r.topLeft()};
    made.coverage.fill(0);
    {
        // The block ends the painter before the image is copied into the cache.
        QPainter p(&made.coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(local * QTransform::fromTranslate(-r.left(), -r.top()));
        // The painter keeps its form of a path in the path: this thread's own copy takes it.
        const QPainterPath own = GlyphOutlineCache::ownCopy(outline);
        if (strokeWidth > 0) {
            QPen pen(Qt::black, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(4);
            p.strokePath(own, pen);
        } else {
            p.fillPath(own, Qt::black);
        }
    }
    d->sprites.insert(key, made, made.coverage.sizeInBytes() + 64);
    return {made.coverage, whole + made.offset};
}

int GlyphSpriteCache::count() const {
    return d->sprites.count();
}

qint64 GlyphSpriteCache::bytes() const {
    return d->sprites.bytes();
}

void GlyphSpriteCache::clear() {
    d->sprites.clear();
}
