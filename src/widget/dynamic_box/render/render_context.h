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

#include <memory>
#include <optional>

// Decoded pictures by source key (a remote key or a local path), shared by every copy of a context.
// Thread-safe; decoded images are implicitly shared, so a hit copies no pixels.
class RenderImageCache {
public:
    QImage find(const QString& key) const;
    void insert(const QString& key, const QImage& image);
    void remove(const QString& key);
    void clear();
    int count() const;

private:
    mutable QReadWriteLock m_lock;
    QHash<QString, QImage> m_images;
};

struct RenderContext {
    // Device pixels per document unit (1.0 draws the card at its own size).
    double scale = 1.0;
    // Used where a document colour is missing or does not parse.
    QColor fallbackColor = QColor(0x19, 0x65, 0xE5);
    // Document font family name -> the family Qt registered for that font file.
    QHash<QString, QString> fontFamilies;
    std::shared_ptr<RenderImageCache> images = std::make_shared<RenderImageCache>();

    // A document colour text ("#rrggbb"); a missing or malformed one gives fallbackColor.
    QColor color(const QString& text) const { return ColorUtil::hexToColor(text, fallbackColor); }
    QColor color(const std::optional<QString>& text) const { return text ? color(*text) : fallbackColor; }

    // The family to ask Qt for; unknown names pass through (Qt then falls back on its own).
    QString resolveFamily(const QString& documentFamily) const {
        return fontFamilies.value(documentFamily, documentFamily);
    }
};
