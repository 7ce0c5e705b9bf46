#pragma once
// Glyph outlines by font, pixel size and glyph index, shared by every thread that lays text out.
// FreeType runs its hinting interpreter for each outline it is asked for; asking once per glyph
// and size keeps a layout down to shaping. Thread-safe; the least recently used outlines go
// beyond the byte budget.
#include <QPainterPath>
#include <QtGlobal>

#include <memory>

class QRawFont;

class GlyphOutlineCache {
public:
    // The cache every layout uses.
    static GlyphOutlineCache& instance();

    explicit GlyphOutlineCache(qint64 budgetBytes);
    ~GlyphOutlineCache();
    GlyphOutlineCache(const GlyphOutlineCache&) = delete;
    GlyphOutlineCache& operator=(const GlyphOutlineCache&) = delete;

    // A number for the font file, style and pixel size of a raw font, the same for every run of
    // that font in any thread; asked once per glyph run.
    quint64 faceId(const QRawFont& font);
    // The outline of glyph in font (faceId from faceId(font)), at the font's pixel size with its
    // origin on the baseline. Shared between threads: its bounds are worked out before it is
    // handed out, and a painter is given a copy of its own (see ownCopy()).
    QPainterPath outline(const QRawFont& font, quint64 faceId, quint32 glyph);
    // A copy with elements of its own: a painter caches its form of a path inside the path's
    // shared data, which threads drawing one shared outline would write at once.
    static QPainterPath ownCopy(const QPainterPath& shared);

    int count() const;
    qint64 bytes() const;
    void clear();

private:
    struct Data;
    std::unique_ptr<Data> d;
};
