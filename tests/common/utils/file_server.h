#pragma once
// A small HTTP server on 127.0.0.1 for download tests: serves bodies by path, answers 404 for
// anything else, and can stall after the headers or trickle a body slowly.
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class FileServer : public QTcpServer {
public:
    QMap<QByteArray, QByteArray> files;
    QSet<QByteArray> stall;               // send the headers and half the body, then nothing
    QSet<QByteArray> trickle;             // send the body 1 KB every 20 ms
    QMap<QByteArray, QByteArray> headers; // more header lines of a path's answer ("Name: value\r\n")
    QList<QByteArray> heads;              // the head of every request, in order
    int requests = 0;

    FileServer() {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
            }
        });
    }
    QString url(const QByteArray& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QString::fromUtf8(path));
    }

private:
    void serve(QTcpSocket* s) {
        m_buffers[s] += s->readAll();
        if (!m_buffers[s].contains("\r\n\r\n"))
            return;
        const QByteArray req = m_buffers.take(s);
        ++requests;
        heads << req.left(req.indexOf("\r\n\r\n"));
        const QByteArray target = req.split(' ').value(1);
        const QByteArray path = target.split('?').value(0);
        if (!files.contains(path)) {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            s->disconnectFromHost();
            return;
        }
        const QByteArray body = files.value(path);
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n" + headers.value(path) + "\r\n");
        if (stall.contains(path)) {
            s->write(body.left(body.size() / 2));
            return; // and never the rest
        }
        if (trickle.contains(path)) {
            auto* timer = new QTimer(s);
            auto offset = std::make_shared<qsizetype>(0);
            connect(timer, &QTimer::timeout, s, [s, body, offset, timer] {
                s->write(body.mid(*offset, 1024));
                *offset += 1024;
                if (*offset >= body.size()) {
                    timer->stop();
                    s->disconnectFromHost();
                }
            });
            timer->start(20);
            return;
        }
        s->write(body);
        s->disconnectFromHost();
    }
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
