#include "widget/dynamic_box/render/png_encoder.h"
#include "common/base/work_pools.h"

#include <QSaveFile>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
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

// Straight RGBA of one row; `Up` filter against the previous row.
void rgbaRow(const QImage& image, int y, uchar* out) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // QImage::width() is a call the loop would make for every pixel
    const int w = image.width();
    for (int x = 0; x < w; ++x) {
        const QRgb p = qUnpremultiply(in[x]);
        out[4 * x] = uchar(qRed(p));
        out[4 * x + 1] = uchar(qGreen(p));
        out[4 * x + 2] = uchar(qBlue(p));
        out[4 * x + 3] = uchar(qAlpha(p));
    }
}

void encodeStrip(const QImage& image, Strip& s, int level) {
    const int w = image.width();
    const qsizetype rowBytes = qsizetype(w) * 4;
    const size_t n = size_t(rowBytes);
    std::vector<uchar> prev(n, 0), cur(n), raw(n + 1);
    if (s.firstRow > 0)
        rgbaRow(image, s.firstRow - 1, prev.data());
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Deflated straight into the chunk (length, type, data, CRC); its bytes are not cleared first,
    // so only the pages the data reaches are ever touched.
    const uLong bound = deflateBound(&z, uLong((rowBytes + 1) * s.rows)) + 64;
    QByteArray& out = s.chunk;
    out.resize(qsizetype(8 + bound + 4));
    auto* base = reinterpret_cast<uchar*>(out.data());
    std::memcpy(base + 4, "IDAT", 4);
    z.next_out = base + 8;
    z.avail_out = uInt(bound);
    uLong adler = adler32(0, nullptr, 0);
    for (int r = 0; r < s.rows; ++r) {
        const int y = s.firstRow + r;
        rgbaRow(image, y, cur.data());
        const bool up = y > 0;
        raw[0] = up ? 2 : 0;
        for (qsizetype i = 0; i < rowBytes; ++i)
            raw[size_t(i) + 1] = up ? uchar(cur[size_t(i)] - prev[size_t(i)]) : cur[size_t(i)];
        adler = adler32(adler, raw.data(), uInt(raw.size()));
        z.next_in = raw.data();
        z.avail_in = uInt(raw.size());
        const bool end = r == s.rows - 1;
        deflate(&z, end ? (s.last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
        std::swap(prev, cur);
    }
    const quint32 length = quint32(bound - z.avail_out);
    deflateEnd(&z);
    s.adler = adler;
    s.rawLength = qint64(rowBytes + 1) * s.rows;
    qToBigEndian(length, base);
    qToBigEndian(quint32(crc32(0, base + 4, uInt(length + 4))), base + 8 + length);
    out.truncate(qsizetype(8 + length + 4));
}

// The file in pieces: signature and header, one chunk per strip, the stream's end.
std::vector<QByteArray> encodeParts(const QImage& source, int level) {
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
    QtConcurrent::blockingMap(WorkPools::cpu(), strips, [&](Strip& s) { encodeStrip(image, s, level); });

    std::vector<QByteArray> parts;
    parts.reserve(strips.size() + 2);
    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    putU32(ihdr, quint32(image.width()));
    putU32(ihdr, quint32(h));
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    putChunk(head, "IHDR", ihdr);
    putChunk(head, "IDAT", QByteArray("\x78\x01", 2)); // zlib header: deflate, 32K window
    parts.push_back(std::move(head));
    uLong adler = adler32(0, nullptr, 0);
    for (Strip& s : strips) {
        adler = adler32_combine(adler, s.adler, z_off_t(s.rawLength));
        parts.push_back(std::move(s.chunk));
    }
    QByteArray tail;
    QByteArray sum;
    putU32(sum, quint32(adler));
    putChunk(tail, "IDAT", sum);
    putChunk(tail, "IEND", {});
    parts.push_back(std::move(tail));
    return parts;
}

} // namespace

QByteArray PngEncoder::encode(const QImage& image, int level) {
    if (image.isNull())
        return {};
    const std::vector<QByteArray> parts = encodeParts(image, level);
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
    const std::vector<QByteArray> parts = encodeParts(image, level);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray& part : parts)
        if (f.write(part) != part.size())
            return false;
    return f.commit();
}
