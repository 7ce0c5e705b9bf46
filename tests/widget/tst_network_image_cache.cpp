// Network pictures from a hostile server: a huge file is cut at the cap while it arrives, an
// address that is not http(s) is never opened, and a small file that declares a huge picture is
// never decoded.
#include "test_kit.h"

#include "local_http_server.h"
#include "widget/network_image_cache.h"
#include "widget/ui_thumbnail_item.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr qint64 kFloodBytes = qint64(100) << 20;
constexpr int kStallSeconds = 20;

// Answers one GET with 100 MB of "picture", announced or chunked, at about 100 MB/s (a fast link).
// Qt's chunked reader reads for as long as the socket holds anything, and the abort waits behind
// that read: a loopback sender on two loaded cores can outpace it for the whole 100 MB, which no
// real link does.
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
    // The client closed the connection: a send failed (a client that only stopped reading
    // would leave it blocked until its time-out).
    bool cut() const {
        const int end = m_end;
        return end == EPIPE || end == ECONNRESET;
    }
    // How the sending ended, for a failure's message.
    QByteArray outcome() const {
        const int end = m_end;
        if (end == 0)
            return "still sending";
        if (end == -2)
            return "sent it all";
        if (end == -1)
            return QByteArray("the client stopped reading for ") + QByteArray::number(kStallSeconds) + " s";
        return QByteArray("send failed with errno ") + QByteArray::number(end);
    }

private:
    void serve(bool chunked) {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        // A client that only stops reading leaves the sender blocked: the time-outs end that.
        const timeval wait{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        char buf[4096];
        ::recv(fd, buf, sizeof buf, 0);
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
        head += chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                        : "Content-Length: " + std::to_string(kFloodBytes) + "\r\n\r\n";
        const std::string piece(1 << 20, 'p');
        const std::string chunk = "100000\r\n" + piece + "\r\n";
        const std::string& out = chunked ? chunk : piece;
        bool ok = sendAll(fd, head);
        for (qint64 n = 0; ok && n < kFloodBytes; n += qint64(piece.size())) {
            ok = sendAll(fd, out);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ok)
            m_end = -2;
        ::close(fd);
    }

    bool sendAll(int fd, const std::string& out) {
        // A busy machine can keep the client from reading for a few seconds: only a long stall
        // means it stopped reading without closing.
        int stalls = 0;
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++stalls < kStallSeconds)
                continue;
            if (n < 0) {
                m_end = errno == EAGAIN || errno == EWOULDBLOCK ? -1 : errno;
                return false;
            }
            stalls = 0;
            done += size_t(n);
            m_sent += n;
        }
        return true;
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<qint64> m_sent{0};
    // How the sending ended: 0 still sending, -1 the client stalled, -2 all sent, else errno.
    std::atomic<int> m_end{0};
    std::thread m_thread;
};

// A thumbnail that notes what it showed at each paint.
class PaintedThumbnail : public UiThumbnailItem {
public:
    PaintedThumbnail(const QString& url, QWidget* parent, bool together)
        : UiThumbnailItem(url, 1, 100, 4, parent) {
        setRepaintsTogether(together);
    }
    Phase painted = Phase::idle; // at the last paint

protected:
    void paintEvent(QPaintEvent* e) override {
        UiThumbnailItem::paintEvent(e);
        painted = phase();
    }
};

// The most a TCP connection's receive and send buffers may grow to on this machine (their third
// figure); machines differ by tens of megabytes.
qint64 socketBuffersMax() {
    qint64 total = 0;
    for (const char* path : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
        QFile file(QString::fromLatin1(path));
        const QList<QByteArray> figures =
            file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ') : QList<QByteArray>();
        total += figures.size() == 3 ? figures[2].toLongLong() : qint64(16) << 20;
    }
    return total;
}

// A small JPEG whose frame header says size: the decoder would scale it down as it reads, so
// only a cap on the declared size keeps it from decoding (and inventing) the whole picture.
QByteArray hugeJpeg(QSize size) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    const int sof = int(jpeg.indexOf(QByteArray("\xFF\xC0", 2)));
    if (sof < 0)
        return {};
    jpeg[sof + 5] = char(size.height() >> 8);
    jpeg[sof + 6] = char(size.height() & 0xff);
    jpeg[sof + 7] = char(size.width() >> 8);
    jpeg[sof + 8] = char(size.width() & 0xff);
    return jpeg;
}

QImage loadNow(const QUrl& url) {
    QObject receiver;
    bool done = false;
    QImage got(1, 1, QImage::Format_RGB32);
    NetworkImageCache::instance().load(url, &receiver, [&](const QImage& img) {
        got = img;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        qWarning("no answer for %s", qPrintable(url.toString()));
    return got;
}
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
        const auto why = [&server] {
            return QByteArray(server.outcome() + ", " + QByteArray::number(server.sent()) + " bytes sent");
        };
        QTRY_VERIFY2_WITH_TIMEOUT(server.cut(), why().constData(), (kStallSeconds + 10) * 1000);
        // Cut near 32 MB; what the loopback socket's two buffers may hold, the reader's read-ahead
        // and the piece being sent come on top.
        const qint64 bound = chunked ? NetworkImageCache::kMaxBytes + socketBuffersMax() + (qint64(4) << 20)
                                     : qint64(8) << 20; // the announced size alone refuses it
        QVERIFY2(server.sent() < bound, QByteArray::number(server.sent()).constData());
    }

    // Only http(s) addresses are fetched, even when the other kind names a real picture.
    void otherAddressesAreRefused_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:");
        QTest::newRow("data") << QStringLiteral("data:");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:1/a.png");
        QTest::newRow("no scheme") << QStringLiteral("/a.png");
    }
    void otherAddressesAreRefused() {
        QFETCH(QString, address);
        const QByteArray png = LocalHttpServer::png(QSize(4, 4), Qt::red);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("a.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        file.close();
        QUrl url(address);
        if (address == QLatin1String("file:"))
            url = QUrl::fromLocalFile(file.fileName());
        else if (address == QLatin1String("data:"))
            url = QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        else if (address == QLatin1String("/a.png"))
            url = QUrl(file.fileName());
        QVERIFY(loadNow(url).isNull());
    }

    void decodingKeepsToThePixelBudget_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size"); // empty: refused
        QByteArray png = LocalHttpServer::png(QSize(8, 8), Qt::red);
        QTest::newRow("small png") << png << QSize(8, 8);
        // both declared far past the budget; the first would not pass the allocation limit
        // either, the second only the header check stops
        QTest::newRow("gif 5600 x 5600") << LocalHttpServer::tinyGif(QSize(5600, 5600)) << QSize();
        QTest::newRow("gif 4100 x 4100") << LocalHttpServer::tinyGif(QSize(4100, 4100)) << QSize();
        QTest::newRow("gif 64000 x 2") << LocalHttpServer::tinyGif(QSize(64000, 2)) << QSize(64000, 2);
        QTest::newRow("no picture") << QByteArray("not a picture") << QSize();
    }
    void decodingKeepsToThePixelBudget() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QImage img = NetworkImageCache::decodeBounded(bytes);
        if (size.isEmpty())
            QVERIFY(img.isNull());
        else
            QCOMPARE(img.size(), size);
    }

    // A thumbnail cuts its picture from the bytes itself: one declaring a huge picture stays the
    // placeholder, a small one is shown.
    void aThumbnailRefusesAHugeDeclaredPicture() {
        LocalHttpServer server;
        server.files["/small.png"] = LocalHttpServer::png(QSize(40, 40), Qt::blue);
        server.files["/huge.jpg"] = hugeJpeg(QSize(20000, 20000));
        QVERIFY(!server.files["/huge.jpg"].isEmpty());
        UiThumbnailItem small(server.url("/small.png"), 1, 100, 4);
        UiThumbnailItem huge(server.url("/huge.jpg"), 1, 100, 4);
        for (UiThumbnailItem* t : {&small, &huge}) {
            t->resize(100, 100);
            t->show();
        }
        QTRY_COMPARE(small.phase(), UiThumbnailItem::Phase::loaded);
        QTRY_COMPARE(huge.phase(), UiThumbnailItem::Phase::placeholder);
    }

    // A thumbnail whose picture arrives while it has no size yet (a list shows it before placing
    // it) is cut once it gets one, instead of staying in its loading state.
    void aPictureThatArrivesBeforeTheSizeIsCutOnceSized() {
        LocalHttpServer server;
        server.files["/early.png"] = LocalHttpServer::png(QSize(40, 40), Qt::blue);
        UiThumbnailItem item(server.url("/early.png"), 1, 100, 4);
        item.resize(0, 0);
        item.show();
        QTRY_COMPARE(server.requests, 1);
        QTest::qWait(300); // the bytes land with nothing to cut for
        QCOMPARE(item.phase(), UiThumbnailItem::Phase::loading);
        item.resize(100, 100);
        QTRY_COMPARE(item.phase(), UiThumbnailItem::Phase::loaded);
    }

    // Each receiver still alive gets its own answer once, in the order the answers come and never
    // from inside the request; one gone by then gets none (its callback would use a freed object).
    void everyAnswerReachesItsReceiverOnce() {
        LocalHttpServer server;
        server.files["/a.png"] = LocalHttpServer::png(QSize(4, 2), Qt::blue);
        NetworkImageCache& cache = NetworkImageCache::instance();
        cache.clearMemory();
        QObject receiver;
        QStringList got;
        auto ask = [&](const QString& name, const QUrl& url, QObject* to) {
            cache.load(url, to, [&got, name](const QImage& img) {
                got << name + QLatin1Char(':') + QString::number(img.width());
            });
        };
        auto* gone = new QObject;
        ask(QStringLiteral("refused"), QUrl(QStringLiteral("ftp://127.0.0.1:1/a.png")), &receiver);
        ask(QStringLiteral("gone"), QUrl(QStringLiteral("ftp://127.0.0.1:1/b.png")), gone);
        ask(QStringLiteral("missing"), QUrl(server.url("/none.png")), &receiver);
        delete gone;
        QCOMPARE(got, QStringList()); // never from inside the call
        QTRY_COMPARE(got, QStringList({QStringLiteral("refused:0"), QStringLiteral("missing:0")}));
        got.clear();
        ask(QStringLiteral("picture"), QUrl(server.url("/a.png")), &receiver);
        QTRY_COMPARE(got, QStringList({QStringLiteral("picture:4")}));
        QTest::qWait(50);
        QCOMPARE(got.size(), 1);
    }

    // Pictures that come close together repaint their items in one go: every item still there
    // shows its picture with nothing else asking for a repaint, whether it repaints with the others
    // or at once, and one deleted while its repaint waits is simply left out. An address that is
    // never fetched ends in the placeholder the same way.
    void everyArrivedPictureIsPainted() {
        LocalHttpServer server;
        QWidget window;
        window.resize(500, 120);
        std::vector<PaintedThumbnail*> items;
        for (int i = 0; i < 4; ++i) {
            const QByteArray path = "/p" + QByteArray::number(i) + ".png";
            server.files[path] = LocalHttpServer::png(QSize(40, 40), Qt::blue);
            items.push_back(new PaintedThumbnail(server.url(path.constData()), &window, i != 3));
        }
        items.push_back(new PaintedThumbnail(QStringLiteral("ftp://127.0.0.1:1/p.png"), &window, true));
        for (size_t i = 0; i < items.size(); ++i)
            items[i]->setGeometry(int(i) * 100, 0, 100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(items[0]->phase() == UiThumbnailItem::Phase::loaded);
        delete items[0]; // its repaint may still be waiting
        for (size_t i = 1; i < 4; ++i)
            QTRY_VERIFY2(items[i]->painted == UiThumbnailItem::Phase::loaded, qPrintable(QString::number(i)));
        QTRY_VERIFY(items[4]->painted == UiThumbnailItem::Phase::placeholder);
    }

    // The same through the network: the small picture arrives, the huge one is refused.
    void aServedPictureKeepsToTheBudget() {
        LocalHttpServer server;
        server.files["/small.png"] = LocalHttpServer::png(QSize(6, 3), Qt::blue);
        server.files["/huge.gif"] = LocalHttpServer::tinyGif(QSize(5600, 5600));
        QCOMPARE(loadNow(QUrl(server.url("/small.png"))).size(), QSize(6, 3));
        QVERIFY(loadNow(QUrl(server.url("/huge.gif"))).isNull());
    }
};

MIVORA_TEST(TestNetworkImageCache)
#include "tst_network_image_cache.moc"
