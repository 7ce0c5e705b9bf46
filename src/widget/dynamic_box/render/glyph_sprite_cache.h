#pragma once
// Glyphs rasterised in device pixels, filled or stroked, by face, glyph, the linear part of their
// transform to the device, stroke width and the sixty-fourth of a pixel their origin falls on.
// A text's coverage is laid together from these: a card of many texts in one font and size
// rasterises each glyph once. Thread-safe; the least recently used go beyond the byte budget.
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QTransform>

#include <memory>

class GlyphSpriteCache {
public:
    // The cache every text painter uses.
    static GlyphSpriteCache& instance();

    explicit GlyphSpriteCache(qint64 budgetBytes);
    ~GlyphSpriteCache();
    GlyphSpriteCache(const GlyphSpriteCache&) = delete;
    GlyphSpriteCache& operator=(const GlyphSpriteCache&) = delete;

    // Alpha8 coverage whose pixel (0, 0) lies on device pixel topLeft.
    struct Placed {
        QImage coverage;
        QPoint topLeft;
    };
    // The glyph's outline (glyph units, from GlyphOutlineCache) through toDevice, filled when
    // strokeWidth is 0, else stroked centred on the outline at that width (glyph units, flat
    // caps, miter joins of limit 4). The origin moves to the nearest 1/64 of a pixel. A null
    // coverage where a glyph is too large to keep: the caller draws it itself.
    Placed place(quint64 face, quint32 glyph, const QPainterPath& outline, const QTransform& toDevice,
                 double strokeWidth);

    int count() const;
    qint64 bytes() const;
    void clear();

private:
    struct Data;
    std::unique_ptr<Data> d;
};
