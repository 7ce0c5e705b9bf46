/*
 * Answers HTTP requests on the loopback interface from a map held in memory, and makes small
 * pictures to fill that map. A test sets files, fetches url() and may then read requests.
 * Accepting and answering run in signal handlers, so the server's thread needs a running event
 * loop.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for picture downloads in tests.
#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

class LocalHttpServer : public QTcpServer {
public:
    QMap<QByteArray, QByteArray> files; // path → body; anything else answers 404
    int requests = 0;

    LocalHttpServer() {
        // Port 0 lets the system pick a free port; url() reads it back with serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray req = s->readAll();
                    if (!req.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    // "GET /a.png HTTP/1.1" splits into three parts and part 1 is the path,
                    // leading slash included, so keys in files need that slash too.
                    const QByteArray path = req.split(' ').value(1);
                    const bool found = files.contains(path);
                    const QByteArray body = found ? files.value(path) : QByteArray("not found");
                    s->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                             QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the pending bytes are written, so the body is not cut off.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    static QByteArray png(QSize size, QColor color) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(color);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return out;
    }

    // 29 bytes of GIF that declare a picture of the given size.
    static QByteArray tinyGif(QSize size) {
        QByteArray gif("GIF89a", 6);
        // Low byte first: 300 is appended as 0x2C, 0x01.
        auto le16 = [&gif](int v) {
            gif.append(char(v & 0xff));
            gif.append(char((v >> 8) & 0xff));
        };
        le16(size.width());
        le16(size.height());
        // The explicit length keeps the zero bytes, at which a plain C string would end.
        gif.append("\0\0\0", 3);
        gif.append("\x2C\0\0\0\0", 5); // one image over the whole screen
        le16(size.width());
        le16(size.height());
        gif.append("\0\x02\x02\x44\x01\0\x3B", 7);
        return gif;
    }
};
