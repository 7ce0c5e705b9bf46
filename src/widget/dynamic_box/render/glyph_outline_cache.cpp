#include "widget/dynamic_box/render/glyph_outline_cache.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QRawFont>

#include <cstring>
#include <list>
#include <unordered_map>

namespace {
qint64 outlineBytes(const QPainterPath& path) {
    // The elements and the path's own record, roughly.
    return qint64(path.elementCount()) * qint64(sizeof(QPainterPath::Element)) + 96;
}

// Mixes the bits so that neighbouring glyph indexes of one face spread over the shards.
quint64 spread(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}
} // namespace

struct GlyphOutlineCache::Shard {
    struct Entry {
        quint64 key;
        QPainterPath path;
        qint64 bytes;
    };
    mutable QMutex mutex;
    std::list<Entry> order; // most recently used first
    std::unordered_map<quint64, std::list<Entry>::iterator> index;
    qint64 bytes = 0;
};

struct GlyphOutlineCache::Faces {
    QMutex mutex;
    QHash<QByteArray, quint64> ids;
};

GlyphOutlineCache& GlyphOutlineCache::instance() {
    // Every glyph of the seed fonts at a few sizes takes a few megabytes; 64 MB holds the
    // glyphs of many cards at once.
    static GlyphOutlineCache cache(64ll * 1024 * 1024);
    return cache;
}

GlyphOutlineCache::GlyphOutlineCache(qint64 budgetBytes)
    : m_shards(new Shard[kShards])
    , m_shardBudget(std::max<qint64>(budgetBytes / kShards, 1))
    , m_faces(new Faces) {}

GlyphOutlineCache::~GlyphOutlineCache() {
    delete[] m_shards;
    delete m_faces;
}

GlyphOutlineCache::Shard* GlyphOutlineCache::shardOf(quint64 key) const {
    return &m_shards[spread(key) % kShards];
}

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
    QMutexLocker lock(&m_faces->mutex);
    auto it = m_faces->ids.constFind(key);
    if (it != m_faces->ids.constEnd())
        return *it;
    const quint64 id = quint64(m_faces->ids.size()) + 1;
    m_faces->ids.insert(key, id);
    return id;
}

QPainterPath GlyphOutlineCache::outline(const QRawFont& font, quint64 face, quint32 glyph) {
    const quint64 key = (face << 32) ^ glyph;
    Shard* shard = shardOf(key);
    {
        QMutexLocker lock(&shard->mutex);
        auto it = shard->index.find(key);
        if (it != shard->index.end()) {
            shard->order.splice(shard->order.begin(), shard->order, it->second);
            return it->second->path;
        }
    }
    // Outside the lock: another thread may make the same outline meanwhile, which costs only time.
    const QPainterPath made = font.pathForGlyph(glyph);
    const qint64 size = outlineBytes(made);
    QMutexLocker lock(&shard->mutex);
    if (shard->index.find(key) != shard->index.end() || size > m_shardBudget)
        return made;
    shard->order.push_front({key, made, size});
    shard->index.emplace(key, shard->order.begin());
    shard->bytes += size;
    while (shard->bytes > m_shardBudget && !shard->order.empty()) {
        const Shard::Entry& last = shard->order.back();
        shard->bytes -= last.bytes;
        shard->index.erase(last.key);
        shard->order.pop_back();
    }
    return made;
}

int GlyphOutlineCache::count() const {
    int n = 0;
    for (int i = 0; i < kShards; ++i) {
        QMutexLocker lock(&m_shards[i].mutex);
        n += int(m_shards[i].index.size());
    }
    return n;
}

qint64 GlyphOutlineCache::bytes() const {
    qint64 n = 0;
    for (int i = 0; i < kShards; ++i) {
        QMutexLocker lock(&m_shards[i].mutex);
        n += m_shards[i].bytes;
    }
    return n;
}

void GlyphOutlineCache::clear() {
    for (int i = 0; i < kShards; ++i) {
        QMutexLocker lock(&m_shards[i].mutex);
        m_shards[i].order.clear();
        m_shards[i].index.clear();
        m_shards[i].bytes = 0;
    }
}
