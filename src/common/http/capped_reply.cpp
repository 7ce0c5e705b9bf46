#include "common/http/capped_reply.h"

#include <QNetworkReply>

#include <algorithm>

namespace {
// What the network thread may hold ahead of the reader.
constexpr qint64 kReadAhead = qint64(1) << 20;

// Appends what is there, one byte past the cap at most; true while within the cap.
bool takeAvailable(QNetworkReply* reply, QByteArray& bytes, qint64 cap) {
    const qint64 room = cap + 1 - bytes.size();
    bytes += reply->bytesAvailable() <= room ? reply->readAll() : reply->read(room);
    return bytes.size() <= cap;
}
} // namespace

std::shared_ptr<CappedBody> readCapped(QNetworkReply* reply, qint64 cap) {
    auto body = std::make_shared<CappedBody>();
    const qint64 readAhead = std::min(cap, kReadAhead);
    // The network thread learns the limit only once the request has reached it, and again after a
    // redirect: a limit set earlier is not passed on. So it is set now, once the queued start of
    // the request has run, and with every new head.
    auto limit = [reply, readAhead] { reply->setReadBufferSize(readAhead); };
    limit();
    QMetaObject::invokeMethod(reply, limit, Qt::QueuedConnection);
    auto over = [reply, body] {
        if (body->overCap)
            return;
        body->overCap = true;
        body->bytes.clear();
        // Not from inside the reply's own signal: finishing there would reenter its listeners.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, limit, over] {
        limit();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            over();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, cap, over] {
        // Past the cap nothing more is taken: the peer is held back until the abort.
        if (body->overCap)
            return;
        if (!takeAvailable(reply, body->bytes, cap))
            over();
    });
    return body;
}

QByteArray takeCappedBody(QNetworkReply* reply, CappedBody& body, qint64 cap) {
    if (!body.overCap && !takeAvailable(reply, body.bytes, cap))
        body.overCap = true;
    if (body.overCap)
        return {};
    return std::move(body.bytes);
}
