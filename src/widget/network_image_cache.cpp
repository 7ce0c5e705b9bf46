/*
 * Serves pictures over HTTP by splitting each request between the thread this object lives on and
 * a worker thread that owns the network manager. A public call goes through request(), which files
 * the callback in m_pending under a new id and queues a Get. On the worker, drain() starts the
 * queued gets, and each finished reply ends in answer(), which posts back and takes the callback
 * out by id. The queue crosses threads under m_queueLock, while m_pending, m_nextId and m_memory
 * have no lock and must stay on the object's own thread.
 */
#include "widget/network_image_cache.h"

#include "common/base/work_pools.h"
#include "common/http/capped_reply.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

NetworkImageCache& NetworkImageCache::instance() {
    // Never deleted, so no destructor stops the thread; the post routine registered in the
    // constructor calls stop() when the application object goes down.
    static NetworkImageCache* c = new NetworkImageCache;
    return *c;
}

NetworkImageCache::NetworkImageCache()
    : m_thread(new QThread)
    , m_worker(new QObject)
    , m_nam(new QNetworkAccessManager(m_worker)) {
    m_dir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network_images");
    auto* disk = new QNetworkDiskCache(m_nam);
    disk->setCacheDirectory(m_dir);
    disk->setMaximumCacheSize(200LL * 1024 * 1024);
    m_nam->setCache(disk);
    m_thread->setObjectName(QStringLiteral("network images"));
    // A parentless object can change threads and takes its children along, so the manager and the
    // disk cache move with it.
    m_worker->moveToThread(m_thread);
    // the manager and its cache go with the thread's end, on that thread
    QObject* worker = m_worker;
    // The m_thread object itself belongs to the creating thread, so without the direct connection
    // the delete would be queued to there.
    connect(
        m_thread, &QThread::finished, m_thread, [worker] { delete worker; }, Qt::DirectConnection);
    m_thread->start();
    qAddPostRoutine([] { instance().stop(); });
}

// The wait comes first so that no worker code runs while the members are reset. Later requests see
// the null m_worker and are refused, and answers still on their way find no pending entry and are
// dropped.
void NetworkImageCache::stop() {
    m_thread->quit();
    m_thread->wait();
    m_worker = nullptr; // deleted as the thread ended
    m_pending.clear();
    QMutexLocker guard(&m_queueLock);
    m_queue.clear();
}

QString NetworkImageCache::diskCacheDir() const {
    return m_dir;
}

void NetworkImageCache::fetch(const QUrl& url, QObject* receiver,
                              std::function<void(const QByteArray&)> done) {
    request(url, false, receiver, [done = std::move(done)](const Answer& a) { done(a.bytes); });
}

QImage NetworkImageCache::cached(const QUrl& url) const {
    if (QImage* img = m_memory.object(url.toString()))
        return *img;
    return {};
}

void NetworkImageCache::load(const QUrl& url, QObject* receiver, std::function<void(const QImage&)> done) {
    // A hit is still delivered through the event loop, so done never runs inside load(), and the
    // receiver is checked again at delivery.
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
    // The picture enters m_memory inside this callback, so nothing is kept when the receiver died
    // first. The cost is in KiB and at least 1: 4000 x 4000 pixels at 4 bytes cost 62500, which
    // still fits the limit of 65536.
    request(url, true, receiver, [this, key, done = std::move(done)](const Answer& a) {
        if (!a.image.isNull())
            m_memory.insert(key, new QImage(a.image), std::max<qsizetype>(1, a.image.sizeInBytes() / 1024));
        done(a.image);
    });
}

void NetworkImageCache::fetchThen(const QUrl& url, QObject* receiver, Work work) {
    request(
        url, false, receiver,
        [](const Answer& a) {
            if (a.then)
                a.then();
        },
        std::move(work));
}

void NetworkImageCache::answer(quint64 id, Answer a) {
    QMetaObject::invokeMethod(
        this,
        [this, id, a = std::move(a)] {
            // Taking the entry out means an id is answered at most once; an unknown id yields an
            // empty Pending with a null receiver.
            const Pending p = m_pending.take(id);
            if (p.receiver && p.done)
                p.done(a);
        },
        Qt::QueuedConnection);
}

void NetworkImageCache::request(const QUrl& url, bool decode, QObject* receiver,
                                std::function<void(const Answer&)> done, Work work) {
    const quint64 id = ++m_nextId;
    m_pending.emplace(id, Pending{receiver, std::move(done)});
    const QString scheme = url.scheme().toLower();
    if (!m_worker || !url.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // refused before any fetch: the work gets no bytes, and there is nothing for the pool to do
        Answer refused;
        if (work)
            refused.then = work({});
        answer(id, std::move(refused));
        return;
    }
    bool first = false;
    {
        QMutexLocker guard(&m_queueLock);
        // The push that finds the queue empty wakes the worker. Twelve requests made before
        // drain() runs cause one wake-up, and since drain() empties the queue under the same lock,
        // the next push wakes it again.
        first = m_queue.empty();
        m_queue.push_back(Get{url, decode, id, std::move(work)});
    }
    if (first)
        QMetaObject::invokeMethod(
            m_worker, [this] { drain(); }, Qt::QueuedConnection);
}

void NetworkImageCache::drain() {
    std::vector<Get> gets;
    {
        QMutexLocker guard(&m_queueLock);
        // Swapping keeps the lock short: request() isn't held up while the gets are started.
        gets.swap(m_queue);
    }
    for (const Get& g : gets)
        get(g.url, g.decode, g.id, g.work);
}

void NetworkImageCache::get(const QUrl& url, bool decode, quint64 id, const Work& work) {
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_nam->get(req);
    // Any user's avatar address reaches other users' clients: the file is capped while it arrives
    // and the whole fetch has a deadline, however slowly it trickles.
    std::shared_ptr<CappedBody> body = readCapped(reply, kMaxBytes);
    // With reply as the context, the timer dies with it. An abort also emits finished, so a
    // timeout takes the same path below as other errors and ends in empty bytes.
    QTimer::singleShot(kDeadlineMs, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, m_worker, [this, reply, decode, id, body, work] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply without a status attribute reads as 0 and is accepted if it has no error.
        const bool ok =
            reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
        QByteArray bytes;
        if (ok)
            bytes = takeCappedBody(reply, *body, kMaxBytes);
        // The work runs on the pool so it doesn't hold up other replies on this thread, and it is
        // called with empty bytes after a failure too.
        if (work) {
            WorkPools::cpu()->start([this, id, work, bytes = std::move(bytes)] {
                Answer a;
                a.then = work(bytes);
                answer(id, std::move(a));
            });
            return;
        }
        Answer a;
        a.bytes = std::move(bytes);
        if (decode && !a.bytes.isEmpty())
            a.image = decodeBounded(a.bytes);
        answer(id, std::move(a));
    });
}

QImage NetworkImageCache::decodeBounded(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A small file can declare a huge picture: the header decides before anything is decoded.
    reader.setAllocationLimit(int(kMaxPixels * 8 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    // Multiplied in 64 bits so that huge declared sides can't overflow. 4000 x 4000 just passes,
    // 5000 x 4000 is refused, and so is a picture whose size the reader can't tell.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    return reader.read();
}
