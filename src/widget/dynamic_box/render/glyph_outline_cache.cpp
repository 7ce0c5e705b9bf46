#include "widget/dynamic_box/render/glyph_outline_cache.h"

#include "widget/dynamic_box/render/sharded_lru.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QRawFont>

struct GlyphOutlineCache::Data {
    explicit Data(qint64 budget)
        : outlines(budget) {}
    ShardedLru<quint64, QPainterPath> outlines; // (face << 32) | glyph
    QMutex facesMutex;
    QHash<QByteArray, quint64> faces;
};

GlyphOutlineCache& GlyphOutlineCache::instance() {
    // Every glyph of the seed fonts at a few sizes takes a few megabytes; 64 MB holds the
    // glyphs of many cards at once.
    static GlyphOutlineCache cache(64ll * 1024 * 1024);
    return cache;
}

GlyphOutlineCache::GlyphOutlineCache(qint64 budgetBytes)
    : d(std::make_unique<Data>(budgetBytes)) {}

GlyphOutlineCache::~GlyphOutlineCache() = default;

quint64 GlyphOutlineCache::faceId(const QRawFont& font) {
    // Names the file by its header table (checksum, creation and change dates) besides the names
    // Qt reports, so two files that call themselves alike stay apart; the weight and style asked
    // for tell a synthesised bold or italic from the plain face.
    QByteArray key = font.familyName().toUtf8();
    key += '\0';
    key += font.styleName().toUtf8();
    key += '\0';
    key += font.fontTable("head");
    const double size = font.pixelSize();
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    const qint32 extra[] = {qint32(font.weight()), qint32(font.style()), qint32(font.hintingPreference())};
    key.append(reinterpret_cast<const char*>(extra), sizeof extra);
    QMutexLocker lock(&d->facesMutex);
    auto it = d->faces.constFind(key);
    if (it != d->faces.constEnd())
        return *it;
    const quint64 id = quint64(d->faces.size()) + 1;
    d->faces.insert(key, id);
    return id;
}

QPainterPath GlyphOutlineCache::outline(const QRawFont& font, quint64 face, quint32 glyph) {
    const quint64 key = (face << 32) | glyph;
    if (auto hit = d->outlines.find(key))
        return *hit;
    // Another thread may make the same outline meanwhile, which costs only time.
    QPainterPath made = font.pathForGlyph(glyph);
    // Worked out now, while no other thread sees the path: reading them later writes nothing.
    made.boundingRect();
    made.controlPointRect();
    // The elements and the path's own record, roughly.
    const qint64 bytes = qint64(made.elementCount()) * qint64(sizeof(QPainterPath::Element)) + 96;
    d->outlines.insert(key, made, bytes);
    return made;
}

QPainterPath GlyphOutlineCache::ownCopy(const QPainterPath& shared) {
    QPainterPath own;
    own.setFillRule(shared.fillRule());
    own.addPath(shared);
    return own;
}

int GlyphOutlineCache::count() const {
    return d->outlines.count();
}

qint64 GlyphOutlineCache::bytes() const {
    return d->outlines.bytes();
}

void GlyphOutlineCache::clear() {
    d->outlines.clear();
}
