#pragma once
// The media files tests make: pictures, and clips with ffmpeg.
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testkit {

// A PNG in dir named name.png: its left half a, its right half b, so that a wrong place or scale
// shows.
inline QString writeHalvesPicture(const QTemporaryDir& dir, const QString& name, QColor a, QColor b,
                                  QSize size = {400, 300}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(a);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            img.setPixelColor(x, y, b);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    img.save(path);
    return path;
}

// ffmpeg's arguments for a small clip into path: the lavfi sources video and audio (filters put
// between them and the encoders), H.264 and AAC, as long as the shorter source.
inline QStringList lavfiClipArgs(const QString& video, const QString& audio, const QString& path,
                                 const QStringList& filters = {}) {
    return QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio} +
           filters + QStringList{"-c:v",    "libx264", "-preset", "ultrafast", "-pix_fmt",
                                 "yuv420p", "-c:a",    "aac",     "-shortest", path};
}

} // namespace testkit
