#include "widget/network_image_cache.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>

NetworkImageCache& NetworkImageCache::instance() {
    static NetworkImageCache* c = new NetworkImageCache;
    return *c;
}

NetworkImageCache::NetworkImageCache()
    : m_nam(new QNetworkAccessManager(this)) {
    m_dir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network_images");
    auto* disk = new QNetworkDiskCache(m_nam);
    disk->setCacheDirectory(m_dir);
    disk->setMaximumCacheSize(200LL * 1024 * 1024);
    m_nam->setCache(disk);
}

QString NetworkImageCache::diskCacheDir() const {
    return m_dir;
}

void NetworkImageCache::fetch(const QUrl& url, QObject* receiver,
                              std::function<void(const QByteArray&)> done) {
    QPointer<QObject> guard(receiver);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QMetaObject::invokeMethod(
            this,
            [guard, done] {
                if (guard)
                    done({});
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_nam->get(req);
    connect(reply, &QNetworkReply::finished, this, [reply, guard, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok =
            reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
        const QByteArray bytes = ok ? reply->readAll() : QByteArray();
        if (guard)
            done(bytes);
    });
}

QImage NetworkImageCache::cached(const QUrl& url) const {
    if (QImage* img = m_memory.object(url.toString()))
        return *img;
    return {};
}

void NetworkImageCache::load(const QUrl& url, QObject* receiver, std::function<void(const QImage&)> done) {
    if (QImage hit = cached(url); !hit.isNull()) {
        QPointer<QObject> guard(receiver);
        QMetaObject::invokeMethod(
            this,
            [guard, done, hit] {
                if (guard)
                    done(hit);
            },
            Qt::QueuedConnection);
        return;
    }
    const QString key = url.toString();
    fetch(url, receiver, [this, key, done](const QByteArray& bytes) {
        QImage img;
        if (!bytes.isEmpty())
            img.loadFromData(bytes);
        if (!img.isNull())
            m_memory.insert(key, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes() / 1024));
        done(img);
    });
}
