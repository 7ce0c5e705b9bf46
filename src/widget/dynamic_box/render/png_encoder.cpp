#include "widget/dynamic_box/render/png_encoder.h"
#include "common/base/work_pools.h"
#include "widget/dynamic_box/render/deflate_writer.h"

#include <QFuture>
#include <QMutex>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

void putU32(QByteArray& out, quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void putChunk(QByteArray& out, const char* type, const QByteArray& data) {
    putU32(out, quint32(data.size()));
    QByteArray body(type, 4);
    body += data;
    out += body;
    putU32(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

struct Strip {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    QByteArray chunk; // a whole IDAT chunk
    uLong adler = 1;
    qint64 rawLength = 0;
};

// Straight RGBA bytes of a premultiplied pixel, as a little-endian word; for an opaque image
// (Bytes 3) the pixel is already straight and its fourth byte is written over.
template <int Bytes> inline quint32 pixelBytes(QRgb premultiplied) {
    const QRgb p = Bytes == 4 ? qUnpremultiply(premultiplied) : premultiplied;
    return qToLittleEndian((p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16));
}

// Bytewise a - b of four bytes at once.
inline quint32 subBytes(quint32 a, quint32 b) {
    return ((a | 0x80808080u) - (b & 0x7f7f7f7fu)) ^ ((a ^ ~b) & 0x80808080u);
}

// Whether every pixel of the row is opaque.
bool opaqueRow(const QRgb* in, int w) {
    QRgb all = 0xffffffffu;
    for (int x = 0; x < w; ++x)
        all &= in[x];
    return qAlpha(all) == 255;
}

// The strip's rows as PNG filters them: a filter byte (`Up`, none on the first row), then each
// byte less the one above it. Straight alpha. Writes one byte past the rows. As RGB (Bytes 3) it
// gives up at a row that is not opaque, or once `stop` is set.
template <int Bytes>
bool filterRows(const QImage& image, const Strip& s, uchar* raw, const std::atomic<bool>& stop) {
    // QImage::width() is a call the loop would make for every pixel
    const int w = image.width();
    thread_local std::vector<quint32> above, row;
    above.assign(size_t(w), 0);
    row.resize(size_t(w));
    if (s.firstRow > 0) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(s.firstRow - 1));
        for (int x = 0; x < w; ++x)
            above[size_t(x)] = pixelBytes<Bytes>(in[x]);
    }
    for (int r = 0; r < s.rows; ++r) {
        const int y = s.firstRow + r;
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (Bytes == 3 && (stop.load(std::memory_order_relaxed) || !opaqueRow(in, w)))
            return false;
        *raw++ = y > 0 ? 2 : 0;
        quint32* const cur = row.data();
        const quint32* const prev = above.data();
        for (int x = 0; x < w; ++x) {
            const quint32 v = pixelBytes<Bytes>(in[x]);
            cur[x] = v;
            const quint32 d = subBytes(v, prev[x]);
            std::memcpy(raw + Bytes * x, &d, 4);
        }
        raw += Bytes * size_t(w);
        std::swap(above, row);
    }
    return true;
}

// False when written as RGB and a pixel is not opaque (or `stop` was set).
bool encodeStrip(const QImage& image, Strip& s, int level, bool opaque, const std::atomic<bool>& stop) {
    const size_t rawLength = (size_t(image.width()) * (opaque ? 3 : 4) + 1) * size_t(s.rows);
    thread_local std::vector<uchar> raw;
    raw.resize(rawLength + 4);
    if (opaque ? !filterRows<3>(image, s, raw.data(), stop) : !filterRows<4>(image, s, raw.data(), stop))
        return false;
    s.adler = adler32(adler32(0, nullptr, 0), raw.data(), uInt(rawLength));
    s.rawLength = qint64(rawLength);

    // Deflated straight into the chunk (length, type, data, CRC); its bytes are not cleared first,
    // so only the pages the data reaches are ever touched.
    QByteArray& out = s.chunk;
    size_t length = 0;
    if (level == 1) {
        // Our own deflate: about three times zlib's fastest level at a few per cent more bytes.
        out.resize(qsizetype(8 + DeflateWriter::bound(rawLength) + 4));
        length =
            DeflateWriter::compress(raw.data(), rawLength, reinterpret_cast<uchar*>(out.data()) + 8, s.last);
    } else {
        z_stream z{};
        deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        const uLong bound = deflateBound(&z, uLong(rawLength)) + 64;
        out.resize(qsizetype(8 + bound + 4));
        z.next_in = raw.data();
        z.avail_in = uInt(rawLength);
        z.next_out = reinterpret_cast<uchar*>(out.data()) + 8;
        z.avail_out = uInt(bound);
        deflate(&z, s.last ? Z_FINISH : Z_SYNC_FLUSH);
        length = size_t(bound - z.avail_out);
        deflateEnd(&z);
    }
    auto* base = reinterpret_cast<uchar*>(out.data());
    std::memcpy(base + 4, "IDAT", 4);
    qToBigEndian(quint32(length), base);
    qToBigEndian(quint32(crc32(0, base + 4, uInt(length + 4))), base + 8 + length);
    out.truncate(qsizetype(8 + length + 4));
    return true;
}

// The signature, the header and the zlib stream's header.
QByteArray fileHead(const QImage& image, bool opaque) {
    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    putU32(ihdr, quint32(image.width()));
    putU32(ihdr, quint32(image.height()));
    ihdr.append(char(8)).append(char(opaque ? 2 : 6)).append(char(0)).append(char(0)).append(char(0));
    putChunk(head, "IHDR", ihdr);
    putChunk(head, "IDAT", QByteArray("\x78\x01", 2)); // zlib header: deflate, 32K window
    return head;
}

// The stream's checksum and the file's end.
QByteArray fileTail(const std::vector<Strip>& strips) {
    uLong adler = adler32(0, nullptr, 0);
    for (const Strip& s : strips)
        adler = adler32_combine(adler, s.adler, z_off_t(s.rawLength));
    QByteArray tail;
    QByteArray sum;
    putU32(sum, quint32(adler));
    putChunk(tail, "IDAT", sum);
    putChunk(tail, "IEND", {});
    return tail;
}

using Put = std::function<bool(const QByteArray&)>;

// Encodes the strips on the pool and hands the file's pieces to put() in order on this thread,
// each strip's chunk as soon as it and every strip before it are done, so the writing overlaps
// the encoding. False when an RGB try meets a pixel that is not opaque (the pieces put so far are
// then void), or when put() fails (`failed` is set).
bool encodePass(const QImage& image, std::vector<Strip>& strips, int level, bool opaque, const Put& put,
                bool& failed) {
    std::atomic<bool> translucent = false;
    QMutex mutex;
    QWaitCondition ready;
    std::vector<char> done(strips.size(), 0);
    const auto encodeAndTell = [&](Strip& s) {
        if (!encodeStrip(image, s, level, opaque, translucent))
            translucent.store(true, std::memory_order_relaxed);
        QMutexLocker lock(&mutex);
        done[size_t(&s - strips.data())] = 1;
        ready.wakeAll();
    };
    QThreadPool* pool = WorkPools::cpu();
    QFuture<void> running;
    if (pool->contains(QThread::currentThread()))
        QtConcurrent::blockingMap(pool, strips, encodeAndTell); // a job of the pool could wait forever
    else
        running = QtConcurrent::map(pool, strips, encodeAndTell);
    failed = !put(fileHead(image, opaque));
    for (size_t i = 0; i < strips.size() && !failed; ++i) {
        {
            QMutexLocker lock(&mutex);
            while (!done[i] && !translucent.load())
                ready.wait(&mutex);
        }
        if (translucent.load())
            break;
        failed = !put(std::exchange(strips[i].chunk, {}));
    }
    if (failed || translucent.load())
        translucent.store(true); // the strips still to come give up at once
    if (running.isValid())
        running.waitForFinished();
    return failed || !translucent.load();
}

// The whole file through put(); restart() empties what put() received, for when an RGB try has
// to be written again as RGBA.
bool encodeTo(const QImage& source, int level, const Put& put, const std::function<bool()>& restart) {
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    level = std::clamp(level, 0, 9);
    const int h = image.height();
    const int rowsPerStrip = std::max(16, (1 << 18) / std::max(1, image.width() * 4));
    std::vector<Strip> strips;
    for (int y = 0; y < h; y += rowsPerStrip) {
        Strip s;
        s.firstRow = y;
        s.rows = std::min(rowsPerStrip, h - y);
        strips.push_back(s);
    }
    strips.back().last = true;
    // An opaque image (most cards have a background) goes out as RGB, a quarter fewer bytes to
    // filter and deflate. The strips try RGB first, each checking its rows as it goes; a pixel that
    // is not opaque stops them all and they are written again as RGBA. A clear corner skips the try.
    const QRgb* const top = reinterpret_cast<const QRgb*>(image.constScanLine(0));
    const QRgb* const bottom = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1));
    const bool tryRgb = qAlpha(top[0]) == 255 && qAlpha(bottom[image.width() - 1]) == 255;
    bool failed = false;
    const bool rgb = tryRgb && encodePass(image, strips, level, true, put, failed);
    if (failed)
        return false;
    if (!rgb && ((tryRgb && !restart()) || !encodePass(image, strips, level, false, put, failed) || failed))
        return false;
    return put(fileTail(strips));
}

} // namespace

QByteArray PngEncoder::encode(const QImage& image, int level) {
    if (image.isNull())
        return {};
    // The pieces kept as they come and joined once at the end: growing one array piece by piece
    // would copy the megabytes already in it again at each growth.
    std::vector<QByteArray> parts;
    const auto put = [&parts](const QByteArray& part) {
        parts.push_back(part);
        return true;
    };
    const auto restart = [&parts] {
        parts.clear();
        return true;
    };
    if (!encodeTo(image, level, put, restart))
        return {};
    qsizetype size = 0;
    for (const QByteArray& part : parts)
        size += part.size();
    QByteArray out;
    out.reserve(size);
    for (const QByteArray& part : parts)
        out += part;
    return out;
}

bool PngEncoder::write(const QImage& image, const QString& path, int level) {
    if (image.isNull())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const auto put = [&f](const QByteArray& part) { return f.write(part) == part.size(); };
    const auto restart = [&f] { return f.seek(0) && f.resize(0); };
    return encodeTo(image, level, put, restart) && f.commit();
}
