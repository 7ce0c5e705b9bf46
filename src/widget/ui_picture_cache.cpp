/*
 * Keeps decoded, scaled and drawn pictures in one store shared by the whole process. A getter
 * builds a key, looks it up, and on a miss makes the picture and stores it. The mutex is held for
 * the lookup and for the insert but not for the work between, so two threads may make the same
 * picture and the later one replaces the earlier. Key prefixes keep packaged files, scaled copies,
 * drawn SVGs and downloaded data apart.
 */
#include "widget/ui_picture_cache.h"

#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QCache>
#include <QMutex>
#include <QSvgRenderer>
#include <functional>

namespace {
struct PictureStore {
    QMutex mutex;
    // The budget is shared by the kinds of picture; svgSizes is limited by number of entries
    // instead.
    QCache<QString, QImage> images{UiPictureCache::kMaxKiB}; // cost in KiB
    // an SVG's natural size by key; a missing size means it does not parse
    QCache<QString, std::optional<QSize>> svgSizes{4096};
};

PictureStore& store() {
    static PictureStore s;
    return s;
}

bool lookup(const QString& key, QImage& out) {
    PictureStore& s = store();
    QMutexLocker lock(&s.mutex);
    if (const QImage* hit = s.images.object(key)) {
        // Copied while locked, because an insert from another thread may evict and delete the
        // cached object. The copy shares its pixels.
        out = *hit;
        return true;
    }
    return false;
}

// A 64 × 64 image of 4 bytes a pixel costs 16. QCache owns the new object and deletes it at once
// if it exceeds the whole budget; the caller's image is unaffected.
void keep(const QString& key, const QImage& img) {
    PictureStore& s = store();
    QMutexLocker lock(&s.mutex);
    // a null picture is kept too (cost 1), so a missing asset is not looked for again
    s.images.insert(key, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes() / 1024));
}

// Key "a:x.svg" at 48 × 48 in opaque red with ratio 2 becomes "s:a:x.svg@48x48#ffff0000/2"; tint
// and ratio are left out when absent or 1.
QString svgKey(const QString& key, QSize px, const std::optional<QColor>& tint, qreal dpr) {
    QString k = QStringLiteral("s:") + key + QLatin1Char('@') + QString::number(px.width()) +
                QLatin1Char('x') + QString::number(px.height());
    if (tint)
        k += QLatin1Char('#') + QString::number(tint->rgba(), 16);
    if (dpr != 1)
        k += QLatin1Char('/') + QString::number(dpr);
    return k;
}

std::optional<QSize> sizeOf(const QString& key, const std::function<QByteArray()>& bytes) {
    PictureStore& s = store();
    {
        // The lock ends with this block, so parsing does not hold up other threads.
        QMutexLocker lock(&s.mutex);
        if (const std::optional<QSize>* hit = s.svgSizes.object(key))
            return *hit;
    }
    const QSvgRenderer r(bytes());
    std::optional<QSize> size;
    if (r.isValid())
        size = r.defaultSize().isEmpty() ? QSize() : r.defaultSize();
    QMutexLocker lock(&s.mutex);
    // A failed parse is stored as well, so the same broken SVG is not parsed on each paint.
    s.svgSizes.insert(key, new std::optional<QSize>(size));
    return size;
}

// bytes is called only on a miss and only during this call, which is why callers can capture by
// reference.
QImage drawn(const QString& key, QSize px, const std::optional<QColor>& tint, qreal dpr,
             const std::function<QByteArray()>& bytes) {
    const QString k = svgKey(key, px, tint, dpr);
    QImage img;
    if (lookup(k, img))
        return img;
    img = UiLoadImage::renderSvg(bytes(), px, tint);
    // marked before it is shared: marking a shared image afterwards would copy its pixels
    if (!img.isNull())
        img.setDevicePixelRatio(dpr);
    keep(k, img);
    return img;
}
} // namespace

QImage UiPictureCache::asset(const QString& path) {
    const QString k = QStringLiteral("a:") + path;
    QImage img;
    if (lookup(k, img))
        return img;
    img = QImage::fromData(UiAssets::bytes(path));
    keep(k, img);
    return img;
}

QImage UiPictureCache::assetScaled(const QString& path, QSize px) {
    const QString k = QStringLiteral("z:") + path + QLatin1Char('@') + QString::number(px.width()) +
                      QLatin1Char('x') + QString::number(px.height());
    QImage img;
    if (lookup(k, img))
        return img;
    // asset() takes the mutex itself, so it must not be held here.
    const QImage natural = asset(path);
    img = natural.isNull() || px.isEmpty() || natural.size() == px
              ? natural
              : natural.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    keep(k, img);
    return img;
}

std::optional<QSize> UiPictureCache::svgSize(const QString& path) {
    return sizeOf(QStringLiteral("a:") + path, [&path] { return UiAssets::bytes(path); });
}

QImage UiPictureCache::svg(const QString& path, QSize px, std::optional<QColor> tint, qreal dpr) {
    return drawn(QStringLiteral("a:") + path, px, tint, dpr, [&path] { return UiAssets::bytes(path); });
}

// Once a key is stored the bytes are not compared again, so a key has to stand for the same data
// for as long as its entry lives.
std::optional<QSize> UiPictureCache::svgDataSize(const QString& key, const QByteArray& bytes) {
    return sizeOf(QStringLiteral("d:") + key, [&bytes] { return bytes; });
}

QImage UiPictureCache::svgData(const QString& key, const QByteArray& bytes, QSize px,
                               std::optional<QColor> tint) {
    return drawn(QStringLiteral("d:") + key, px, tint, 1, [&bytes] { return bytes; });
}

// Images already handed out stay valid, since they hold their own share of the pixels.
void UiPictureCache::clear() {
    PictureStore& s = store();
    QMutexLocker lock(&s.mutex);
    s.images.clear();
    s.svgSizes.clear();
}
