#include "common/utils/download_util.h"

#include "common/base/log_categories.h"
#include "common/base/work_pools.h"
#include "common/utils/encrypt_util.h"
#include "common/utils/file_utils.h"
#include "common/utils/zip_unpacker.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QWaitCondition>
#include <QtConcurrent>
#include <atomic>
#include <memory>
#include <vector>

namespace {
std::atomic<int> g_inactivityMs{30 * 1000};

DioError makeError(DioErrorType type, const QString& message, const QString& url) {
    DioError e;
    e.type = type;
    e.error = e.message = message;
    e.requestOptions.path = url;
    return e;
}

DownloadResult failed(DioErrorType type, const QString& message, const QString& url, int status = 0) {
    DownloadResult r;
    r.error = makeError(type, message, url);
    r.statusCode = status;
    return r;
}

struct FetchState {
    bool timedOut = false;
    bool writeFailed = false;
};

// An archive's bytes handed to its entry stream on the io pool, in the order they came: writing
// the font out while the rest arrives takes nothing from the thread that receives the download.
class StreamFeed : public std::enable_shared_from_this<StreamFeed> {
public:
    explicit StreamFeed(std::shared_ptr<ZipEntryStream> stream)
        : m_stream(std::move(stream)) {}

    // On the receiving thread.
    void push(const QByteArray& chunk) {
        QMutexLocker guard(&m_lock);
        if (m_closed)
            return;
        m_chunks.push_back(chunk);
        if (m_scheduled)
            return;
        m_scheduled = true;
        guard.unlock();
        const std::shared_ptr<StreamFeed> self = shared_from_this();
        WorkPools::io()->start([self] { self->drain(); });
    }

    // Once nothing more comes, on any thread: feeds what is left here, after a drain under way.
    void finish() {
        QMutexLocker guard(&m_lock);
        m_closed = true;
        while (m_draining)
            m_idle.wait(&m_lock);
        std::vector<QByteArray> rest;
        rest.swap(m_chunks);
        guard.unlock();
        for (const QByteArray& c : rest)
            m_stream->feed(c.constData(), c.size());
    }

    // The download failed: what is queued is dropped.
    void cancel() {
        QMutexLocker guard(&m_lock);
        m_closed = true;
        m_chunks.clear();
    }

private:
    void drain() {
        QMutexLocker guard(&m_lock);
        m_draining = true;
        // closed: finish takes the rest, in order, once this batch is written
        while (!m_closed && !m_chunks.empty()) {
            std::vector<QByteArray> batch;
            batch.swap(m_chunks);
            guard.unlock();
            for (const QByteArray& c : batch)
                m_stream->feed(c.constData(), c.size());
            guard.relock();
        }
        m_draining = false;
        m_scheduled = false;
        m_idle.wakeAll();
    }

    std::shared_ptr<ZipEntryStream> m_stream;
    QMutex m_lock;
    QWaitCondition m_idle;
    std::vector<QByteArray> m_chunks;
    bool m_scheduled = false; // a drain is queued or running
    bool m_draining = false;  // a drain is running
    bool m_closed = false;
};

// Every download of a thread goes through one client: its connections stay open between files and
// its one connection thread serves them all. A client of its own per file made a batch of files
// (a template's fonts and pictures) several times slower than the same files through one client.
// Fonts have a client of their own: sharing one, a batch's pictures all finished only after its
// large font archive.
QNetworkAccessManager* downloadClient(bool fonts) {
    static thread_local QPointer<QNetworkAccessManager> clients[2];
    QPointer<QNetworkAccessManager>& client = clients[fonts ? 1 : 0];
    if (client)
        return client;
    client = new QNetworkAccessManager;
    QThread* thread = QThread::currentThread();
    if (QCoreApplication* app = QCoreApplication::instance(); app && thread == app->thread())
        client->setParent(app);
    else
        QObject::connect(thread, &QThread::finished, client.data(), &QObject::deleteLater);
    return client;
}

bool isWebUrl(const QUrl& u) {
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// One GET on a client of its own; the body goes to sink as it arrives.
QCoro::Task<DownloadResult> fetch(QString url, CancellationToken token, DownloadUtil::Progress progress,
                                  std::function<bool(const QByteArray&)> sink, bool font = false) {
    const QUrl u(url);
    if (!isWebUrl(u))
        co_return failed(DioErrorType::unknown, QStringLiteral("下载地址无效"), url);
    if (token.isCancelled())
        co_return failed(DioErrorType::cancel, DownloadUtil::kCancelled, url);

    // The reply may finish inside one of its own signals or the timer's; what those signals belong
    // to must outlive this frame, so it goes with deleteLater.
    auto later = [](QObject* o) { o->deleteLater(); };
    QNetworkRequest req(u);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // files share the client, never its cookies
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    std::unique_ptr<QNetworkReply, decltype(later)> owned(downloadClient(font)->get(req), later);
    QNetworkReply* reply = owned.get();

    auto state = std::make_shared<FetchState>();
    std::unique_ptr<QTimer, decltype(later)> idle(new QTimer, later);
    idle->setSingleShot(true);
    QObject::connect(idle.get(), &QTimer::timeout, reply, [state, reply] {
        state->timedOut = true;
        reply->abort();
    });
    const int idleMs = g_inactivityMs.load();
    idle->start(idleMs);
    auto okStatus = [reply] {
        const int s = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return s >= 200 && s < 300;
    };
    QTimer* timer = idle.get();
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [=] {
        timer->start(idleMs);
        if (!okStatus()) {
            reply->readAll(); // an error page is not the file
            return;
        }
        if (!sink(reply->readAll())) {
            state->writeFailed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [=](qint64 received, qint64 total) {
        timer->start(idleMs);
        if (progress && okStatus())
            progress(received, total > 0 ? total : -1);
    });
    QPointer<QNetworkReply> weak(reply);
    token.onCancel([weak] {
        if (weak)
            QMetaObject::invokeMethod(
                weak.data(),
                [weak] {
                    if (weak)
                        weak->abort();
                },
                Qt::QueuedConnection);
    });

    if (!reply->isFinished())
        co_await reply;
    idle->stop();
    QObject::disconnect(idle.get(), nullptr, nullptr, nullptr);
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    const bool timedOut = state->timedOut;
    const bool writeFailed = state->writeFailed;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (token.isCancelled())
        co_return failed(DioErrorType::cancel, DownloadUtil::kCancelled, url, status);
    if (timedOut)
        co_return failed(DioErrorType::receiveTimeout, DownloadUtil::kTimedOut, url, status);
    if (writeFailed)
        co_return failed(DioErrorType::unknown, QStringLiteral("文件写入失败"), url, status);
    if (status != 0 && !(status >= 200 && status < 300))
        co_return failed(DioErrorType::badResponse, QStringLiteral("下载失败（HTTP %1）").arg(status), url,
                         status);
    if (reply->error() != QNetworkReply::NoError) {
        const QString text = QStringLiteral("下载失败：") + reply->errorString();
        DownloadResult r = failed(DioErrorType::connectionError, text, url, status);
        r.error->socketError = true;
        co_return r;
    }
    if (!sink(reply->readAll()))
        co_return failed(DioErrorType::unknown, QStringLiteral("文件写入失败"), url, status);
    DownloadResult r;
    r.statusCode = status;
    co_return r;
}
} // namespace

void DownloadUtil::setInactivityTimeoutMs(int ms) {
    g_inactivityMs = ms > 0 ? ms : 30 * 1000;
}

int DownloadUtil::inactivityTimeoutMs() {
    return g_inactivityMs.load();
}

QCoro::Task<DownloadResult> DownloadUtil::downloadFile(QString url, QString savePath,
                                                       CancellationToken cancelToken, Progress progress) {
    qCDebug(lcDownload).noquote() << "savePath==========================" + savePath;
    QDir().mkpath(QFileInfo(savePath).absolutePath());
    // the old file, if any, stays until the new one is complete
    auto out = std::make_shared<QSaveFile>(savePath);
    if (!out->open(QIODevice::WriteOnly))
        co_return failed(DioErrorType::unknown, QStringLiteral("文件写入失败"), url);
    // named before the co_await: GCC 12 destroys a capturing lambda written inside it twice
    const std::function<bool(const QByteArray&)> writeChunk = [out](const QByteArray& chunk) {
        return chunk.isEmpty() || out->write(chunk) == chunk.size();
    };
    DownloadResult r = co_await fetch(url, cancelToken, progress, writeChunk);
    if (!r.ok()) {
        out->cancelWriting();
        co_return r;
    }
    // the commit waits for the disk: off this thread, which serves the other downloads meanwhile
    const std::function<bool()> commit = [out] { return out->commit(); };
    QFuture<bool> committing = QtConcurrent::run(WorkPools::io(), commit);
    if (!co_await std::move(committing))
        co_return failed(DioErrorType::unknown, QStringLiteral("文件写入失败"), url, r.statusCode);
    co_return r;
}

QCoro::Task<DownloadResult> DownloadUtil::downloadBytes(QString url, CancellationToken cancelToken) {
    auto body = std::make_shared<QByteArray>();
    const std::function<bool(const QByteArray&)> keepChunk = [body](const QByteArray& chunk) {
        body->append(chunk);
        return true;
    };
    DownloadResult r = co_await fetch(url, cancelToken, {}, keepChunk);
    if (r.ok())
        r.bytes = std::move(*body);
    co_return r;
}

namespace {
QCoro::Task<std::optional<QString>> loadInto(QString url, QString path) {
    if (QFileInfo::exists(path))
        co_return path;
    const DownloadResult r = co_await DownloadUtil::downloadFile(url, path);
    if (!r.ok()) {
        QFile::remove(path);
        co_return std::nullopt;
    }
    co_return path;
}
} // namespace

QCoro::Task<std::optional<QString>> DownloadUtil::loadImageFileAtURL(QString url) {
    const QString path =
        FileUtils::getImageCacheDirectoryPath() + EncryptUtil::encodeMd5(url) + QStringLiteral(".svg");
    co_return co_await loadInto(url, path);
}

QCoro::Task<std::optional<QString>> DownloadUtil::loadVideoFileAtURL(QString url) {
    const QString path =
        FileUtils::getVideoDirectoryPath() + EncryptUtil::encodeMd5(url) + QStringLiteral(".mp4");
    co_return co_await loadInto(url, path);
}

QCoro::Task<DownloadResult> DownloadUtil::downloadFontFile(QString url, QString fileName, QString family,
                                                           Progress progress, CancellationToken cancelToken,
                                                           bool isDownLoadTheme) {
    Q_UNUSED(fileName);
    const QString dir =
        isDownLoadTheme ? FileUtils::getAppThemeFontDirectoryPath() : FileUtils::getFontDirectoryPath();
    auto body = std::make_shared<QByteArray>();
    // an archive's font is written while the rest arrives; the bytes stay too, for a font the
    // archive turns out not to name first
    std::shared_ptr<ZipEntryStream> ahead = FileUtils::fontZipStream(dir, family);
    const auto feed = std::make_shared<StreamFeed>(ahead);
    const std::function<bool(const QByteArray&)> keepChunk = [body, feed](const QByteArray& chunk) {
        if (body->size() + chunk.size() > kMaxFontBytes)
            return false;
        body->append(chunk);
        if (!chunk.isEmpty())
            feed->push(chunk);
        return true;
    };
    DownloadResult r = co_await fetch(url, cancelToken, progress, keepChunk, true);
    if (!r.ok()) {
        feed->cancel();
        co_return r;
    }

    // an archive by its bytes or by the extension of the address's path
    const bool archive = ZipUnpacker::isZipData(*body) ||
                         QUrl(url).path().endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
    const std::function<QString()> place = [body, ahead, feed, archive, dir, family]() -> QString {
        feed->finish();
        if (archive) {
            QBuffer buffer(body.get());
            buffer.open(QIODevice::ReadOnly);
            return FileUtils::unFontZip(&buffer, dir, family, ahead.get()).error;
        }
        // a bare font file is registered by family, so it takes the family's name
        QDir().mkpath(dir);
        QSaveFile out(dir + FileUtils::safeFileName(family) + QStringLiteral(".ttf"));
        if (!out.open(QIODevice::WriteOnly) || out.write(*body) != body->size() || !out.commit())
            return QStringLiteral("文件写入失败");
        return {};
    };
    QFuture<QString> placing = QtConcurrent::run(WorkPools::io(), place);
    const QString error = co_await std::move(placing);
    if (!error.isEmpty())
        co_return failed(DioErrorType::unknown, error, url, r.statusCode);
    co_return r;
}
