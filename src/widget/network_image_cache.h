#pragma once
// Network pictures: fetched once through a disk cache under the app's cache folder, kept decoded
// in memory so a second use of the same address is immediate. Requests, the disk cache and the
// decoding run on a thread of their own; answers come back on the user-interface thread.
#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <vector>

class QNetworkAccessManager;
class QThread;

class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    static NetworkImageCache& instance();

    static constexpr qint64 kMaxBytes = qint64(32) << 20; // of one picture's file
    static constexpr qint64 kMaxPixels = 16'000'000;      // of one decoded picture
    static constexpr int kDeadlineMs = 60 * 1000;         // of one fetch, however it trickles

    // The picture in bytes, refused from its header when past the pixel budget.
    static QImage decodeBounded(const QByteArray& bytes);

    // The raw bytes of url (empty on failure), delivered while receiver lives.
    void fetch(const QUrl& url, QObject* receiver, std::function<void(const QByteArray&)> done);
    // The decoded picture (null on failure or when the bytes are no picture).
    void load(const QUrl& url, QObject* receiver, std::function<void(const QImage&)> done);
    // The raw bytes of url (empty on failure) handed to work on the cpu pool straight from the
    // loader's thread, and what work returns run on the user-interface thread while receiver
    // lives: a picture to be cut or decoded makes one stop fewer than fetch and a pool job. An
    // address that is never fetched hands work its empty bytes at once, on this thread.
    using Work = std::function<std::function<void()>(const QByteArray& bytes)>;
    void fetchThen(const QUrl& url, QObject* receiver, Work work);
    // A picture already decoded in this run, without a fetch.
    QImage cached(const QUrl& url) const;
    QString diskCacheDir() const;
    void clearMemory() { m_memory.clear(); }

private:
    struct Answer {
        QByteArray bytes;
        QImage image;
        std::function<void()> then; // fetchThen's work done
    };
    struct Pending {
        QPointer<QObject> receiver;
        std::function<void(const Answer&)> done;
    };

    NetworkImageCache();
    // On the user-interface thread: asks the worker for url, decoded there when decode is set.
    void request(const QUrl& url, bool decode, QObject* receiver, std::function<void(const Answer&)> done,
                 Work work = {});
    // On the worker thread: the gets queued since the last drain.
    void drain();
    // On the worker thread.
    void get(const QUrl& url, bool decode, quint64 id, const Work& work);
    // From any thread: hands answer to the request's receiver on the user-interface thread.
    void answer(quint64 id, Answer a);
    void stop();

    QThread* m_thread;
    QObject* m_worker;            // lives on m_thread and owns m_nam
    QNetworkAccessManager* m_nam; // used on m_thread only
    QHash<quint64, Pending> m_pending;
    // A grid asks for a dozen pictures in one go: they reach the worker in one wake-up, not one each.
    struct Get {
        QUrl url;
        bool decode = false;
        quint64 id = 0;
        Work work;
    };
    QMutex m_queueLock;
    std::vector<Get> m_queue; // under m_queueLock
    quint64 m_nextId = 0;
    QCache<QString, QImage> m_memory{64 * 1024}; // cost in KiB
    QString m_dir;
};
