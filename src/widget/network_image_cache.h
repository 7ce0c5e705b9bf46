#pragma once
// Network pictures: fetched once through a disk cache under the app's cache folder, kept decoded
// in memory so a second use of the same address is immediate.
#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    static NetworkImageCache& instance();

    // The raw bytes of url (empty on failure), delivered while receiver lives.
    void fetch(const QUrl& url, QObject* receiver, std::function<void(const QByteArray&)> done);
    // The decoded picture (null on failure or when the bytes are no picture).
    void load(const QUrl& url, QObject* receiver, std::function<void(const QImage&)> done);
    // A picture already decoded in this run, without a fetch.
    QImage cached(const QUrl& url) const;
    QString diskCacheDir() const;
    void clearMemory() { m_memory.clear(); }

private:
    NetworkImageCache();
    QNetworkAccessManager* m_nam;
    QCache<QString, QImage> m_memory{64 * 1024}; // cost in KiB
    QString m_dir;
};
