#pragma once
// Everything drawing a card needs besides the element and the painter. Passed by value into the
// element painters, so the canvas, exports and previews draw alike and may do so on worker threads;
// nothing in here reads the session or the window's scale.
#include "common/utils/color_util.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QReadWriteLock>
#include <QString>

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

class RenderLayerCache;

// Frames of the live video elements (the canvas's video controllers). Called from the drawing
// thread; implementations guard their own state.
class VideoFrameProvider {
public:
    virtual ~VideoFrameProvider() = default;
    // The selected cover picture of the element's video; null while none is selected.
    virtual QImage cover(qint64 elementId) const = 0;
    // The current playing frame (whole frame); null when the video is not playing.
    virtual QImage liveFrame(qint64 elementId) const = 0;
    // The pending top-left crop corner as fractions of the frame, when the controller has one.
    virtual std::optional<QPointF> pendingCropTopLeft(qint64 elementId) const = 0;
};

// Decoded pictures by source key (a remote key or a local path), shared by every copy of a context.
// Thread-safe; decoded images are implicitly shared, so a hit copies no pixels.
class RenderImageCache {
public:
    QImage find(const QString& key) const;
    void insert(const QString& key, const QImage& image);
    void remove(const QString& key);
    void clear();
    int count() const;
    // The image under key, made by make() when there is none: once however many threads ask at
    // the same time (the others wait for it). A null image is not kept.
    QImage findOrMake(const QString& key, const std::function<QImage()>& make);
    // Whether a thread is making the image under key now (findOrMake would wait for it).
    bool beingMade(const QString& key) const;

private:
    struct Making;
    mutable QReadWriteLock m_lock;
    QHash<QString, QImage> m_images;
    QHash<QString, std::shared_ptr<Making>> m_making;
};

struct RenderContext {
    // Device pixels per document unit (1.0 draws the card at its own size).
    double scale = 1.0;
    // Used where a document colour is missing or does not parse.
    QColor fallbackColor = QColor(0x19, 0x65, 0xE5);
    // Document font family name -> the family Qt registered for that font file.
    QHash<QString, QString> fontFamilies;
    std::shared_ptr<RenderImageCache> images = std::make_shared<RenderImageCache>();
    // Rasterised elements by content; null draws every element afresh.
    std::shared_ptr<RenderLayerCache> layers;
    // Live video frames; null draws video elements from their cover only (static box).
    std::shared_ptr<const VideoFrameProvider> videos;

    // A document colour text ("#rrggbb"); a missing or malformed one gives fallbackColor.
    QColor color(const QString& text) const { return ColorUtil::hexToColor(text, fallbackColor); }
    QColor color(const std::optional<QString>& text) const { return text ? color(*text) : fallbackColor; }

    // The family to ask Qt for; unknown names pass through (Qt then falls back on its own).
    QString resolveFamily(const QString& documentFamily) const {
        return fontFamilies.value(documentFamily, documentFamily);
    }
    // The decoded picture of a local file (decoded once, then shared); null when it does not
    // decode.
    QImage picture(const QString& path) const;
};
