// Network pictures from a hostile server: a huge file is cut at the cap while it arrives, and a
// small file that declares a huge picture is never decoded.
#include "test_kit.h"

#include "widget/network_image_cache.h"

#include <QBuffer>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Answers one GET with 100 MB of "picture", announced or chunked, as fast as the client takes it.
class FloodServer {
public:
    explicit FloodServer(bool chunked) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this, chunked] { serve(chunked); });
    }
    ~FloodServer() {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/huge.png").arg(m_port)); }
    qint64 sent() const { return m_sent; }

private:
    void serve(bool chunked) {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        char buf[4096];
        ::recv(fd, buf, sizeof buf, 0);
        const qint64 total = qint64(100) << 20;
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
        head += chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                        : "Content-Length: " + std::to_string(total) + "\r\n\r\n";
        bool ok = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
        const std::string piece(1 << 20, 'p');
        const std::string chunk = "100000\r\n" + piece + "\r\n";
        while (ok && m_sent < total) {
            const std::string& out = chunked ? chunk : piece;
            ok = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) == ssize_t(out.size());
            if (ok)
                m_sent += qint64(piece.size());
        }
        ::close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};
} // namespace

class TestNetworkImageCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aHugePictureIsCutAtTheCap_data() {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("announced") << false;
        QTest::newRow("chunked") << true;
    }
    void aHugePictureIsCutAtTheCap() {
        QFETCH(bool, chunked);
        std::signal(SIGPIPE, SIG_IGN);
        FloodServer server(chunked);
        QObject receiver;
        bool done = false;
        QByteArray got = "unset";
        NetworkImageCache::instance().fetch(server.url(), &receiver, [&](const QByteArray& bytes) {
            got = bytes;
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 30000));
        QVERIFY(got.isEmpty());
        // Cut near 32 MB (what sockets hold aside), never the whole 100 MB.
        QVERIFY2(server.sent() < (qint64(48) << 20), QByteArray::number(server.sent()).constData());
    }

    void aSmallFileDeclaringAHugePictureIsNotDecoded() {
        // 29 bytes of GIF that declare 5600 x 5600.
        QByteArray gif("GIF89a\xE0\x15\xE0\x15\0\0\0", 13);
        gif.append("\x2C\0\0\0\0\xE0\x15\xE0\x15\0\x02\x02\x44\x01\0\x3B", 16);
        QVERIFY(NetworkImageCache::decodeBounded(gif).isNull());
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
        QCOMPARE(NetworkImageCache::decodeBounded(png).size(), QSize(8, 8));
    }
};

MIVORA_TEST(TestNetworkImageCache)
#include "tst_network_image_cache.moc"
