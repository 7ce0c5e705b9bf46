#pragma once
// PNG writing for exports: rows are filtered and deflated in parallel strips, each strip its own
// IDAT chunk, so a large card encodes in a fraction of a single-threaded writer's time. Any PNG
// reader decodes the result (one zlib stream split at byte-aligned flush points).
#include <QByteArray>
#include <QImage>
#include <QString>

class PngEncoder {
public:
    // level: compression level 0 to 9. 1, the fast one for exports, is our own deflate (a few per
    // cent larger than zlib's level 1 at about three times its speed); the others are zlib's.
    static QByteArray encode(const QImage& image, int level = 1);
    // Writes atomically (a temporary file renamed into place).
    static bool write(const QImage& image, const QString& path, int level = 1);
};
