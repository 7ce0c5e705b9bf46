/*
 * Decodes one picture on a worker pool and reports the outcome through loaded. request decides
 * whether a decode is needed, start numbers it and picks the local or network route, and finish
 * stores the result. The generation number links the steps: a result that no longer carries the
 * newest number is dropped.
 */
#include "page/tool/collage/view/collage_picture_loader.h"

#include "common/base/work_pools.h"
#include "page/tool/collage/render/collage_renderer.h"
#include "widget/network_image_cache.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

namespace {

bool isCollageUrl(const QString& path) {
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}

QImage collageBoundedCopy(const QImage& image, const QSize& bound) {
    // Pictures are shrunk but not enlarged: 4000x3000 in a 1000x1000 bound becomes 1000x750, while
    // 300x200 is returned as it is.
    if (image.width() <= bound.width() && image.height() <= bound.height())
        return image;
    return image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

CollagePictureLoader::CollagePictureLoader(QObject* parent)
    : QObject(parent) {}

void CollagePictureLoader::request(const QString& path, const QSize& bound) {
    if (path.isEmpty() || bound.isEmpty())
        return;
    if (path != m_path) {
        m_path = path;
        // Cleared at once, so the old picture is not shown under the new path; start() then sees a
        // null image and sets the phase to loading, even after a failure.
        m_image = QImage();
        m_full = false;
        m_bound = bound;
        start();
        return;
    }
    // A failed path is not tried again on repeated requests; asking for another path is what ends
    // the failed phase.
    if (m_phase == Phase::failed || m_full)
        return;
    // decoded pictures carry twice the drawn size: decode again only once that is outgrown
    if (bound.width() <= m_bound.width() * 2 && bound.height() <= m_bound.height() * 2)
        return;
    // With a recorded bound of 400x400, a request for 800x800 has returned above, while 801x800
    // gets here.
    m_bound = bound;
    start();
}

void CollagePictureLoader::start() {
    const quint64 generation = ++m_generation;
    if (m_image.isNull())
        m_phase = Phase::loading;
    const QString path = m_path;
    const QSize bound = m_bound;
    QPointer<CollagePictureLoader> self(this);
    auto decodeOnPool = [self, generation](QFuture<QImage> future) {
        auto* watcher = new QFutureWatcher<QImage>(self);
        QObject::connect(watcher, &QFutureWatcher<QImage>::finished, self, [self, watcher, generation] {
            watcher->deleteLater();
            if (self)
                self->finish(generation, watcher->result());
        });
        // Set after the connection, so the finished signal of a quick decode cannot be missed.
        watcher->setFuture(std::move(future));
    };
    if (isCollageUrl(path)) {
        NetworkImageCache::instance().load(
            QUrl(path), this, [self, generation, bound, decodeOnPool](const QImage& img) {
                // A stale download is dropped before it costs a scaling job.
                if (!self || generation != self->m_generation)
                    return;
                if (img.isNull()) {
                    self->finish(generation, img);
                    return;
                }
                decodeOnPool(QtConcurrent::run(WorkPools::cpu(),
                                               [img, bound] { return collageBoundedCopy(img, bound); }));
            });
        return;
    }
    decodeOnPool(QtConcurrent::run(WorkPools::io(),
                                   [path, bound] { return CollageRenderer::loadLocal(path, bound); }));
}

void CollagePictureLoader::finish(quint64 generation, const QImage& image) {
    if (generation != m_generation)
        return;
    // When a larger decode fails, the earlier picture and its ready phase stay.
    if (image.isNull()) {
        if (m_image.isNull())
            m_phase = Phase::failed;
        Q_EMIT loaded();
        return;
    }
    // Smaller than the bound on both sides means nothing was scaled down: 300x200 in 1000x1000 is
    // full, 1000x750 is not.
    m_full = image.width() < m_bound.width() && image.height() < m_bound.height();
    m_image = image;
    m_phase = Phase::ready;
    Q_EMIT loaded();
}
