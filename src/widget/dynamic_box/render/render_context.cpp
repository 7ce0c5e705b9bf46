#include "widget/dynamic_box/render/render_context.h"

#include "common/base/work_pools.h"

#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QWaitCondition>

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

struct RenderImageCache::Making {
    QMutex mutex;
    QWaitCondition ready;
    bool done = false;
    QImage image;
    bool inFrame = false; // the making thread is one of WorkPools::frame()'s
};

bool RenderImageCache::beingMade(const QString& key) const {
    QReadLocker lock(&m_lock);
    return m_making.contains(key);
}

QImage RenderImageCache::findOrMake(const QString& key, const std::function<QImage()>& make) {
    const QImage hit = find(key);
    if (!hit.isNull())
        return hit;
    std::shared_ptr<Making> making;
    bool mine = false;
    const bool inFrame = WorkPools::inFrame();
    {
        QWriteLocker lock(&m_lock);
        const QImage again = m_images.value(key);
        if (!again.isNull())
            return again;
        making = m_making.value(key);
        if (!making) {
            // Taken by the thread that makes it, never before: a job still queued behind the
            // waiting ones could not finish.
            making = std::make_shared<Making>();
            making->inFrame = inFrame;
            m_making.insert(key, making);
            mine = true;
        }
    }
    if (!mine && inFrame && !making->inFrame) {
        // A maker from outside the frame pool hands its conversions to that pool: with all its
        // threads waiting here, it would never finish. Make a copy instead.
        return make();
    }
    if (!mine) {
        QMutexLocker lock(&making->mutex);
        while (!making->done)
            making->ready.wait(&making->mutex);
        return making->image;
    }
    const QImage image = make();
    {
        QWriteLocker lock(&m_lock);
        if (!image.isNull())
            m_images.insert(key, image);
        m_making.remove(key);
    }
    QMutexLocker lock(&making->mutex);
    making->image = image;
    making->done = true;
    making->ready.wakeAll();
    return image;
}

namespace {
QImage decodePicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader;
    // Before its own readers Qt asks every format plugin whether it reads the file, loading each
    // plugin's library on the first picture (tens of milliseconds); a PNG goes to Qt's own reader.
    if (file.peek(8) == QByteArrayLiteral("\x89PNG\r\n\x1a\n")) {
        reader.setDevice(&file);
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    } else {
        file.close();
        reader.setFileName(path);
    }
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}
} // namespace

QImage RenderContext::picture(const QString& path) const {
    if (path.isEmpty())
        return {};
    if (!images)
        return decodePicture(path);
    return images->findOrMake(path, [&path] { return decodePicture(path); });
}
