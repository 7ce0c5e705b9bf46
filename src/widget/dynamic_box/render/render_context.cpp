#include "widget/dynamic_box/render/render_context.h"

#include <QImageReader>

QImage RenderImageCache::find(const QString& key) const {
    QReadLocker lock(&m_lock);
    return m_images.value(key);
}

void RenderImageCache::insert(const QString& key, const QImage& image) {
    QWriteLocker lock(&m_lock);
    m_images.insert(key, image);
}

void RenderImageCache::remove(const QString& key) {
    QWriteLocker lock(&m_lock);
    m_images.remove(key);
}

void RenderImageCache::clear() {
    QWriteLocker lock(&m_lock);
    m_images.clear();
}

int RenderImageCache::count() const {
    QReadLocker lock(&m_lock);
    return int(m_images.size());
}

QImage RenderContext::picture(const QString& path) const {
    if (path.isEmpty())
        return {};
    if (images) {
        const QImage hit = images->find(path);
        if (!hit.isNull())
            return hit;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (images)
        images->insert(path, image);
    return image;
}
