#pragma once
// A reply's body taken as it arrives, up to a cap. The network thread holds little ahead of what
// was taken, so a peer that sends without end is stopped near the cap instead of filling memory.
#include <QByteArray>
#include <QtGlobal>
#include <memory>

class QNetworkReply;

struct CappedBody {
    QByteArray bytes;
    bool overCap = false; // the reply was aborted, or is about to be, for passing the cap
};

// Reads reply into the returned body while it arrives. Past cap bytes (announced or received) the
// reply is aborted on the next turn of its thread and overCap is set. Call right after the request
// is made; after finished, takeCappedBody collects what is left.
std::shared_ptr<CappedBody> readCapped(QNetworkReply* reply, qint64 cap);
// The whole body once reply finished; empty with overCap set when it passed the cap.
QByteArray takeCappedBody(QNetworkReply* reply, CappedBody& body, qint64 cap);
