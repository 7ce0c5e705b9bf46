#pragma once
// Packaged pictures (icons, empty states, placeholders) decoded, or drawn at a size, once per run:
// every control that shows one takes the same image instead of decoding or drawing it again on
// each build and paint. Safe from any thread; bounded in memory.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

class UiPictureCache {
public:
    static constexpr qsizetype kMaxKiB = 24 * 1024;

    // The packaged picture at path, decoded (null when there is none).
    static QImage asset(const QString& path);
    // The same scaled smoothly to px device pixels.
    static QImage assetScaled(const QString& path, QSize px);
    // The packaged SVG at path: its natural size (empty when it gives none), or nothing when it
    // does not parse.
    static std::optional<QSize> svgSize(const QString& path);
    // The packaged SVG at path drawn at px device pixels (its natural size when px is empty),
    // optionally recoloured source-in, marked with the device pixel ratio dpr.
    static QImage svg(const QString& path, QSize px, std::optional<QColor> tint = std::nullopt,
                      qreal dpr = 1);
    // SVG bytes from elsewhere (a download) drawn the same way, kept under key.
    static std::optional<QSize> svgDataSize(const QString& key, const QByteArray& bytes);
    static QImage svgData(const QString& key, const QByteArray& bytes, QSize px,
                          std::optional<QColor> tint = std::nullopt);
    // Forgets everything (tests).
    static void clear();
};
