#include "widget/dynamic_box/render/render_context.h"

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
