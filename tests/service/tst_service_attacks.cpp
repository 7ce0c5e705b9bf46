// The service against clients that try to hold it or make it work for nothing: drip-fed heads, huge
// header blocks, ambiguous or compressed bodies, bodies for no route, costly pictures and traces,
// storage past the quota, QR tickets and SMS answers that tell too much.
#include "raw_socket.h"
#include "service_process.h"
#include "space_upload.h"
#include "test_kit.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testkit::answerOn;
using testkit::closedWithin;
using testkit::connectTo;
using testkit::Json;
using testkit::pngOf;
using testkit::Reply;
using testkit::sendAll;
using testkit::ServiceProcess;

// Sends a running service wasteful, malformed or oversized requests and checks that it refuses or
// limits them while ordinary requests still get answers. initTestCase runs first and leaves one
// service, one token and one user id that the later slots share, so what one slot uploads or asks
// for counts for the same user and address in the next. Malformed HTTP goes out over raw sockets.
// Pictures are first stored through key and put, then a second request names the stored key to
// have them traced or scaled. Only the quota test starts a service of its own.
class ServiceAttackTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    std::string m_token;
    // Part of every storage key, so key() gives usable paths only after initTestCase has set it.
    int64_t m_uid = 0;

    // The name enters the key only through its MD5, so its own ending has no effect:
    // "host-image.svg" is still stored under a key ending in ".png" unless ext says otherwise.
    std::string key(const std::string& name, const std::string& ext = ".png") const {
        return testkit::spaceKey(m_uid, name, ext);
    }
    // Declares image/png whatever the bytes are, so the SVG and GIF tests also upload under a
    // false type. False means that either the signing or the PUT failed.
    bool put(const std::string& key, const std::string& bytes) {
        return testkit::uploadObject(m_service, m_token, key, bytes, "image/png");
    }
    // Needs no token. It asks for an envelope code of 0, so a missing answer (code -1) counts as
    // not alive.
    bool alive() { return m_service.api("GET", "/v1/settings").code() == 0; }

private Q_SLOTS:
    void initTestCase() {
        // Without this, writing to a socket the service has already closed would end the whole
        // test process instead of returning an error.
        std::signal(SIGPIPE, SIG_IGN);
        // The short head deadline keeps the drip test quick. Its 6000 ms limit is three times this
        // value, so change both together.
        QVERIFY(m_service.start({"--head-timeout", "2"}));
        m_token = m_service.login("13900000001");
        m_uid = m_service.api("GET", "/v1/users/me", nullptr, m_token).data().value("id", int64_t(0));
        QVERIFY(m_uid > 0);
    }

    void dripFedHeadsHoldNothing() {
        // 300 connections from one address that never finish their head: an idle connection holds no
        // worker, and past the per-address cap the oldest of them go.
        std::vector<int> drips;
        for (int i = 0; i < 300; ++i) {
            const int fd = connectTo(m_service.port());
            QVERIFY(fd >= 0);
            // No blank line follows, so the head stays unfinished, and each later "a" only
            // lengthens the X-Drip value.
            QVERIFY(sendAll(fd, "GET /api/v1/settings HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: a"));
            drips.push_back(fd);
        }
        // Newcomers from that address are served all the same.
        int served = 0;
        for (int i = 0; i < 30; ++i)
            served += alive();
        QCOMPARE(served, 30);
        // A byte now and then does not keep a head alive past its deadline (2 s here): each head
        // gets a byte every quarter second until it is cut, for at most three deadlines.
        std::vector<bool> closed(drips.size(), false);
        int cut = 0;
        const QDeadlineTimer limit(6000);
        while (cut < int(drips.size()) && !limit.hasExpired()) {
            // The result of send is ignored on purpose: a connection the service has already
            // dropped gives an error here, and the check below is what counts it.
            for (size_t i = 0; i < drips.size(); ++i)
                if (!closed[i])
                    ::send(drips[i], "a", 1, MSG_NOSIGNAL);
            QTest::qWait(250);
            for (size_t i = 0; i < drips.size(); ++i)
                if (!closed[i] && closedWithin(drips[i], 0)) {
                    // Marking the connection keeps it from being counted twice and from being
                    // written to again.
                    closed[i] = true;
                    ++cut;
                }
        }
        for (int fd : drips)
            ::close(fd);
        // Counts connections dropped by the per-address cap and those cut by the deadline alike.
        // The sockets are closed before this check because a failing QCOMPARE returns at once and
        // would leave them open.
        QCOMPARE(cut, 300);
        QVERIFY(alive());
    }

    void headerBlocksPastTheLimitsAreRefused_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("lineBytes");
        // Many short lines come to under 5 KB in all, so this row tests the number of lines. The
        // next one tests size with only four long lines.
        QTest::newRow("200 lines") << 200 << 10;
        QTest::newRow("20 KB in a few lines") << 4 << 5000;
        QTest::newRow("60 KB") << 12 << 5000;
    }
    void headerBlocksPastTheLimitsAreRefused() {
        QFETCH(int, lines);
        QFETCH(int, lineBytes);
        const int fd = connectTo(m_service.port());
        QVERIFY(fd >= 0);
        std::string head = "GET /api/v1/settings HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (int i = 0; i < lines; ++i)
            head += "X-Line-" + std::to_string(i) + ": " + std::string(size_t(lineBytes), 'v') + "\r\n";
        // The result is not checked: the service may refuse and close before the whole block has
        // been sent.
        sendAll(fd, head + "\r\n");
        const std::string answer = answerOn(fd);
        ::close(fd);
        // A refusal, or a plain close when the block does not even fit the connection's memory.
        QVERIFY2(answer.empty() || answer.rfind("HTTP/1.1 431", 0) == 0, answer.c_str());
        QVERIFY(alive());
    }

    void ambiguousOrCompressedBodiesAreRefusedUnread_data() {
        // The heads lack their closing blank line; the test adds a last header and that line
        // itself.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("length and chunked")
            << QByteArray("POST /api/v1/feedback HTTP/1.1\r\nHost: x\r\n"
                          "Content-Length: 10\r\nTransfer-Encoding: chunked\r\n")
            << QByteArray("400");
        QTest::newRow("gzip body") << QByteArray("POST /api/v1/feedback HTTP/1.1\r\nHost: x\r\n"
                                                 "Content-Length: 995000\r\nContent-Encoding: gzip\r\n")
                                   << QByteArray("415");
        QTest::newRow("no route, 300 MB announced")
            << QByteArray("POST /api/v1/nope HTTP/1.1\r\nHost: x\r\nContent-Length: 314572800\r\n")
            << QByteArray("400"); // past the body limit
        // Small enough to pass the body limit that stops the row above, so the missing route
        // decides the answer.
        QTest::newRow("no route, 900 KB") << QByteArray("POST /api/v1/nope HTTP/1.1\r\nHost: x\r\n"
                                                        "Content-Length: 900000\r\n")
                                          << QByteArray("404");
        // A chunked body announces no length, so the answer is 411 and not the 404 of the row
        // above.
        QTest::newRow("no route, chunked") << QByteArray("POST /api/v1/nope HTTP/1.1\r\nHost: x\r\n"
                                                         "Transfer-Encoding: chunked\r\n")
                                           << QByteArray("411");
        // The path has the form of a real storage key, so the refusal comes from the missing
        // signature and not from a malformed address.
        QTest::newRow("upload without a signature")
            << QByteArray("PUT /space/0123456789abcdef0123456789abcdef/1" + QByteArray(32, 'a') +
                          ".png HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n")
            << QByteArray("403");
    }
    void ambiguousOrCompressedBodiesAreRefusedUnread() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, status);
        const int fd = connectTo(m_service.port());
        QVERIFY(fd >= 0);
        // Only the head and a first piece of the body go out: the answer must not wait for the rest.
        QVERIFY(sendAll(fd, head.toStdString() + "Content-Type: application/json\r\n\r\n" +
                                std::string(4096, 'a')));
        const std::string answer = answerOn(fd);
        ::close(fd);
        // rfind with position 0 matches only at the start, so this compares the status line and
        // nothing later in the answer.
        QVERIFY2(answer.rfind("HTTP/1.1 " + status.toStdString(), 0) == 0, answer.c_str());
        QVERIFY(answer.find("\"message\"") != std::string::npos);
        QVERIFY(alive());
    }

    void tracingReadsRasterMasksOnly() {
        // An SVG whose picture is a file of the host: never decoded, whatever its name.
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" height=\"64\">"
                                "<image href=\"/etc/hostname.png\" xlink:href=\"/etc/hostname.png\" "
                                "width=\"64\" height=\"64\"/></svg>";
        const std::string svgKey = key("host-image.svg");
        QVERIFY(put(svgKey, svg));
        Reply r = m_service.api("POST", "/v1/process/png_to_svg", Json{{"imageUrl", svgKey}}, m_token);
        QCOMPARE(r.code(), 400);
        QVERIFY(r.isEnvelope());

        // A checkerboard: small file, millions of edges, refused before tracing.
        QImage board(1024, 1024, QImage::Format_Mono);
        // Neighbouring pixels always differ: 2 x 1024 x 1023 gives about 2.1 million borders
        // between them, while the regular pattern compresses well.
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                board.setPixel(x, y, (x + y) & 1);
        const std::string boardKey = key("checkerboard");
        QVERIFY(put(boardKey, pngOf(board)));
        r = m_service.api("POST", "/v1/process/png_to_svg", Json{{"imageUrl", boardKey}}, m_token);
        QCOMPARE(r.code(), 400);
        // The SVG above is answered with 400 too, so the message is what proves that this refusal
        // is about complexity.
        QVERIFY2(QString::fromStdString(r.message()).contains("过于复杂"), r.message().c_str());

        // A plain mask still traces.
        QImage mask(200, 200, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        // The temporary painter ends with this statement, so the drawing is finished before pngOf
        // saves the image.
        QPainter(&mask).fillRect(40, 40, 100, 80, Qt::black);
        const std::string maskKey = key("mask");
        QVERIFY(put(maskKey, pngOf(mask)));
        r = m_service.api("POST", "/v1/process/png_to_svg", Json{{"imageUrl", maskKey}}, m_token);
        QCOMPARE(r.code(), 0);
        QVERIFY(r.data().get<std::string>().find("<path d=\"M") != std::string::npos);
    }

    void parallelTracesGetBusyAnswers() {
        // Many round shapes: allowed, but each trace takes a moment.
        QImage dots(1024, 1024, QImage::Format_ARGB32);
        // 24 x 24 gives 576 separate ellipses. They are 30 wide and 26 high on a 42.5 pixel grid,
        // so they never touch, and the last one ends at 998.5 + 15 = 1013.5, inside the picture.
        dots.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&dots);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::black);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    p.drawEllipse(QPointF(x * 42.5 + 21, y * 42.5 + 21), 15, 13);
        }
        const std::string dotsKey = key("dots");
        QVERIFY(put(dotsKey, pngOf(dots)));
        std::vector<std::thread> threads;
        // The threads only count. A QCOMPARE inside the lambda would return from the lambda alone,
        // not from the test.
        std::atomic<int> traced{0}, busy{0}, other{0};
        for (int i = 0; i < 12; ++i)
            threads.emplace_back([&] {
                const Reply r =
                    m_service.api("POST", "/v1/process/png_to_svg", Json{{"imageUrl", dotsKey}}, m_token);
                if (r.code() == 0)
                    ++traced;
                else if (r.code() == 429)
                    ++busy;
                else
                    ++other;
            });
        // Joining comes before any check, because a failing check returns and destroying a
        // joinable std::thread ends the process.
        for (auto& t : threads)
            t.join();
        QCOMPARE(other.load(), 0);
        QVERIFY(traced > 0);
        // Holds only if some traces overlap, which is why the shapes must take a while to trace.
        // On failure the message shows how many were traced.
        QVERIFY2(busy > 0, std::to_string(traced).c_str());
        QVERIFY(alive());
    }

    void picturesPastThePixelBudgetAreRefusedFromTheirHeader() {
        // 29 bytes of GIF that declare 5600 x 5600.
        QByteArray gif("GIF89a", 6);
        // Width and height are stored low byte first: E0 15 is 0x15E0, which is 5600. That
        // declares 31,360,000 pixels.
        const char dims[] = {char(0xE0), char(0x15), char(0xE0), char(0x15), 0, 0, 0};
        gif.append(dims, sizeof dims);
        // The length is given because the data contains zero bytes, at which a plain string append
        // would stop.
        gif.append("\x2C\0\0\0\0\xE0\x15\xE0\x15\0\x02\x02\x44\x01\0\x3B", 16);
        const std::string gifKey = key("bomb", ".gif");
        // Storing the file succeeds; the refusal is expected only when a scaled version is
        // requested.
        QVERIFY(put(gifKey, gif.toStdString()));
        const Reply r = m_service.request("GET", gifKey + "?imageView2/2/w/100/format/png");
        QCOMPARE(r.status, 400);
        QVERIFY(r.isEnvelope());
        QVERIFY(alive());
    }

    void storageCountsEveryByteAgainstTheQuota() {
        // Needs its own service because the quota is a start flag, and a small one would get in
        // the way of the other tests' uploads.
        ServiceProcess other;
        QVERIFY(other.start({"--asset-quota", "3000000"}));
        const std::string token = other.login("13900000002");
        const int64_t uid = other.api("GET", "/v1/users/me", nullptr, token).data().value("id", int64_t(0));
        const auto keyOf = [uid](const std::string& name, const std::string& ext) {
            return testkit::spaceKey(uid, name, ext);
        };
        // An overwrite of a registered asset is counted at its new size.
        const std::string assetKey = keyOf("/a.png", ".png");
        QVERIFY(testkit::uploadObject(other, token, assetKey, pngOf(QImage(4, 4, QImage::Format_RGB32)),
                                      "image/png"));
        QCOMPARE(other
                     .api("POST", "/v1/space_assets",
                          Json{{"type", "space_asset_image"},
                               {"collectionId", -1},
                               {"fileName", "a.png"},
                               {"fileUrl", assetKey},
                               {"coverUrl", assetKey},
                               {"title", "a"},
                               {"description", ""},
                               {"extension", Json::object()}},
                          token)
                     .code(),
                 0);
        QImage larger(300, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                larger.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
        const std::string bigger = pngOf(larger);
        QVERIFY(testkit::uploadObject(other, token, assetKey, bigger, "image/png"));
        // Equal to the new size alone: the bytes of the overwritten picture are no longer counted.
        QCOMPARE(other.api("GET", "/v1/space_assets/stats", nullptr, token).data()["assetSize"],
                 int64_t(bigger.size()));

        // Bytes put count whether registered or not: 3,000,000 in all for this user.
        const std::string million(1000000, 'q');
        QVERIFY(
            testkit::uploadObject(other, token, keyOf("/b1", ".bin"), million, "application/octet-stream"));
        QVERIFY(
            testkit::uploadObject(other, token, keyOf("/b2", ".bin"), million, "application/octet-stream"));
        // The space already holds 2,000,000 bytes plus the picture, so another million would pass
        // the quota by exactly the picture's size.
        QVERIFY(
            !testkit::uploadObject(other, token, keyOf("/b3", ".bin"), million, "application/octet-stream"));
        // The refused upload must leave no object behind.
        QCOMPARE(other.request("GET", keyOf("/b3", ".bin")).status, 404);
        // Fills the space to exactly 3,000,000, which is still accepted. With a picture of 200,000
        // bytes this would be 800,000. The picture must stay below 1,000,000 bytes, or the
        // unsigned subtraction wraps round.
        const std::string rest(3000000 - 2000000 - bigger.size(), 'r');
        QVERIFY(testkit::uploadObject(other, token, keyOf("/b4", ".bin"), rest, "application/octet-stream"));
        // A full space cannot even sign a new key.
        const Reply s = other.api("POST", "/v1/access/cos/direct_sign",
                                  Json{{"resourcePath", keyOf("/b5", ".bin")}}, token);
        // Asks for the signature directly, since uploadObject returns the same false for a refused
        // signature and a refused PUT.
        QCOMPARE(s.code(), 400);
        QVERIFY(QString::fromStdString(s.message()).contains("素材空间不足"));
    }

    void qrTicketsAreLimitedPerAddress() {
        // Relies on no other slot in this class opening this page, since all of them share the
        // service and the address. A served page is no JSON envelope, so its code() is -1 and it
        // is not counted as limited.
        int opened = 0, limited = 0;
        for (int i = 0; i < 11; ++i) {
            const Reply r =
                m_service.request("GET", "/connect/qrconnect?appid=wx1&response_type=code&state=s&"
                                         "redirect_uri=http%3A%2F%2F127.0.0.1%2Fcb");
            opened += r.status == 200;
            limited += r.code() == 429;
        }
        QCOMPARE(opened, 10);
        QCOMPARE(limited, 1);
    }

    void aWaitAnswerTellsNothingOfOthers() {
        // Someone logs in with a phone; another account asking to bind that phone sees no trace of it.
        const std::string phone = "13900000077";
        QVERIFY(!m_service.sendCode(phone, "login_or_register").empty());
        // The reference answer, for a number that no other slot uses.
        const std::string fresh =
            m_service
                .api("POST", "/v1/auth/phone/code",
                     Json{{"phone", "13900000078"}, {"action", "bind_new_phone"}}, m_token)
                .raw;
        const std::string asked = m_service
                                      .api("POST", "/v1/auth/phone/code",
                                           Json{{"phone", phone}, {"action", "bind_new_phone"}}, m_token)
                                      .raw;
        // Compares the raw bytes, so a different message or a remaining wait time would also show.
        QCOMPARE(asked, fresh);
        // Two identical refusals would pass the comparison above; this makes sure that the request
        // was accepted.
        QCOMPARE(Json::parse(asked).value("code", -1), 0);
    }
};

MIVORA_TEST(ServiceAttackTest)
#include "tst_service_attacks.moc"
