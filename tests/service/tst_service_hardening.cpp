// The service under hostile input and load: pictures that are not what they claim, bodies past the
// limits whatever their framing, SMS guessing, idle connections, a second instance, reads racing
// overwrites, served types, forged log lines and small input rules.
#include "raw_socket.h"
#include "service_process.h"
#include "space_upload.h"
#include "test_kit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testkit::connectTo;
using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

// Most slots share m_service and the account that initTestCase sets up, and use object keys of
// their own. Slots that need other limits, or a start that fails, launch a separate process.
// Several slots end with alive(), since refusing bad input is only half the matter: the service
// must also go on answering.
class ServiceHardeningTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    // Set once in initTestCase together with m_uid. The slots send it as the login and build their
    // object keys from m_uid.
    std::string m_token;
    int64_t m_uid = 0;

    // Uploads in two steps: it has a signature made for exactly this key, then sends the bytes
    // with it. The answer of the PUT is returned, so callers can check refusals too. If signing
    // fails, the headers are empty and the PUT is still sent.
    Reply put(ServiceProcess& service, const std::string& key, const std::string& token,
              const std::string& bytes, const std::string& type) {
        const Reply s = service.api("POST", "/v1/access/cos/direct_sign", Json{{"resourcePath", key}}, token);
        return service.request("PUT", key, bytes, {},
                               {{"Authorization", s.data().value("authorization", std::string())},
                                {"x-cos-security-token", s.data().value("securityToken", std::string())},
                                {"Content-Type", type}});
    }
    // Asks for the settings, which need no login, so the result does not depend on the state of
    // any account.
    bool alive() { return m_service.api("GET", "/v1/settings").code() == 0; }

private Q_SLOTS:
    void initTestCase() {
        // Refused bodies close the connection while a client may still send.
        std::signal(SIGPIPE, SIG_IGN);
        // The limits are small so that the tests can pass them quickly: 102 KB of JSON exceeds the
        // first and a 400000-byte upload the second, while the 150000 bytes of the overwrite test
        // still fit.
        QVERIFY(m_service.start({"--max-body", "65536", "--max-upload", "200000", "--sms-interval", "0"}));
        m_token = m_service.login("13800000001");
        m_uid = m_service.api("GET", "/v1/users/me", nullptr, m_token).data().value("id", int64_t(0));
        QVERIFY(m_uid > 0);
    }

    // Pictures are read by their bytes, and only raster formats are ever decoded.
    void thumbnailsReadRasterPicturesOnly_data() {
        // QFETCH looks the columns up by name and type, so both have to match these. The row name
        // also goes into the object key.
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray svg = "<svg xmlns=\"http:/"
                               "/www.w3.org/2000/svg\"><text x=\"1\" y=\"9\">a</text></svg>";
        QTest::newRow("svg with text") << ".svg" << svg;
        QTest::newRow("svg under a png name") << ".png" << svg;
        QTest::newRow("text under a jpg name") << ".jpg" << QByteArray("not a picture at all");
    }
    void thumbnailsReadRasterPicturesOnly() {
        QFETCH(QString, ext);
        QFETCH(QByteArray, bytes);
        const std::string key = testkit::spaceKey(m_uid, QTest::currentDataTag(), ext.toStdString());
        // The upload itself is accepted whatever the bytes are. The refusal is expected only when
        // a thumbnail is asked for and the picture has to be read.
        QCOMPARE(put(m_service, key, m_token, bytes.toStdString(), "image/svg+xml").status, 200);
        const Reply r = m_service.request("GET", key + "?imageView2/2/w/100/format/png");
        QCOMPARE(r.status, 400);
        QVERIFY(r.isEnvelope());
        QVERIFY(alive());
        // A real picture under an SVG name is still a picture.
        const std::string png = testkit::pngOf(QImage(8, 6, QImage::Format_RGB32));
        const std::string pngKey = testkit::spaceKey(m_uid, "png-as-svg", ".svg");
        // The opposite case: PNG bytes behind an .svg key must give a thumbnail, so neither the
        // extension nor a list of forbidden names can be what decides.
        QCOMPARE(put(m_service, pngKey, m_token, png, "image/png").status, 200);
        QCOMPARE(m_service.request("GET", pngKey + "?imageView2/2/w/4/format/png").status, 200);
    }

    void thumbnailsStayWithinTheirBudget() {
        // A tiny picture asked for at the largest size comes back no larger than itself.
        QImage tiny(3, 2, QImage::Format_RGB32);
        tiny.fill(Qt::red);
        const std::string small = testkit::spaceKey(m_uid, "tiny", ".png");
        QCOMPARE(put(m_service, small, m_token, testkit::pngOf(tiny), "image/png").status, 200);
        // The three queries vary mode, proportions and output format. Each asks for far more than
        // the 3 x 2 source has, so enlarging it would cost much memory for a tiny upload.
        for (const char* query :
             {"imageView2/1/w/4096/h/4096/format/png", "imageView2/1/w/4096/h/1/format/webp",
              "imageView2/2/w/4096/h/4096/format/jpg"}) {
            const Reply r = m_service.request("GET", small + "?" + query);
            QCOMPARE(r.status, 200);
            // Decoding the answer gives its true size. Bytes that are no picture give a null
            // image, which the check rejects before it looks at the width.
            const QImage out = QImage::fromData(QByteArray::fromStdString(r.raw));
            QVERIFY2(!out.isNull() && out.width() <= 3 && out.height() <= 2, query);
        }
        // A source past the pixel budget is refused before it is decoded.
        QImage huge(7000, 6000, QImage::Format_Mono);
        // 7000 x 6000 is 42 million pixels. At one bit each and all alike they compress to a PNG
        // far below the 200000-byte upload limit, yet decoding to 32 bits a pixel would take 168
        // MB.
        huge.fill(0);
        const std::string big = testkit::spaceKey(m_uid, "huge", ".png");
        // Storing it succeeds because the upload limit counts bytes. Only the thumbnail request
        // meets the pixel budget.
        QCOMPARE(put(m_service, big, m_token, testkit::pngOf(huge), "image/png").status, 200);
        const Reply r = m_service.request("GET", big + "?imageView2/2/w/100/format/png");
        QCOMPARE(r.status, 400);
        QVERIFY(r.isEnvelope());
        // Many at once: each answers a picture or a busy envelope, and the service stays up.
        std::vector<std::thread> threads;
        // Raised from all twelve threads, hence atomic. The checks wait until they are joined.
        std::atomic<int> answered{0};
        for (int i = 0; i < 12; ++i)
            threads.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", m_service.port());
                client.set_read_timeout(30);
                // The widths run from 4000 to 4011, so no two threads ask for the same address.
                const std::string q =
                    small + "?imageView2/1/w/" + std::to_string(4000 + i) + "/h/4096/format/png";
                auto res = client.Get(q.c_str());
                // Both a picture and a refusal count as answered. A dropped connection or a
                // timeout gives an empty result and leaves the total below 12.
                if (res && (res->status == 200 || res->status == 400))
                    ++answered;
            });
        for (auto& t : threads)
            t.join();
        QCOMPARE(answered.load(), 12);
        QVERIFY(alive());
    }

    // Covers bodies sent without a Content-Length, whose size the service learns only while
    // reading: JSON past its limit, an upload past its limit, and small bodies on a known and an
    // unknown route.
    void chunkedBodiesMeetTheLimits() {
        // 100 KB of JSON in chunks, the end never sent: the answer comes once 64 KiB are read,
        // without waiting for (or keeping) the rest.
        const int fd = connectTo(m_service.port());
        QVERIFY(fd >= 0);
        std::string head = "POST /api/v1/feedback HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                           m_token +
                           "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Chunk sizes are hexadecimal: 15 is 21, the length of the opening JSON text that follows.
        // Changing the text means changing this number.
        std::string body = "15\r\n{\"type\":1,\"content\":\"\r\n";
        // Hex 1000 is 4096 bytes. With the opening 21 bytes, the 16th chunk brings the body to
        // 65557 and so past 65536. The closing zero chunk is left out, so a service that waited
        // for the end would not answer.
        for (int i = 0; i < 25; ++i)
            body += "1000\r\n" + std::string(4096, 'a') + "\r\n";
        const std::string request = head + body;
        QCOMPARE(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
        // Without a receive timeout, a service that stays silent would hang the test. After five
        // seconds recv fails and the check on the answer reports it.
        timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string answer;
        char buf[4096];
        // Reads until the first closing brace, which ends the JSON answer, so the test does not
        // depend on the service closing the connection. A close, an error or the timeout also ends
        // the loop.
        for (ssize_t n; answer.find('}') == std::string::npos && (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
            answer.append(buf, size_t(n));
        ::close(fd);
        QVERIFY2(answer.rfind("HTTP/1.1 400", 0) == 0, answer.c_str());
        // The refusal comes as HTTP status 400, while the envelope in the body carries 413.
        QVERIFY(answer.find("\"code\":413") != std::string::npos);

        httplib::Client client("127.0.0.1", m_service.port());
        client.set_read_timeout(10);
        // A chunked upload past the upload limit is refused and nothing is stored.
        const std::string key = testkit::spaceKey(m_uid, "chunked", ".bin");
        const Reply s =
            m_service.api("POST", "/v1/access/cos/direct_sign", Json{{"resourcePath", key}}, m_token);
        size_t uploaded = 0;
        httplib::Client uploader("127.0.0.1", m_service.port());
        auto res = uploader.Put(
            key,
            {{"Authorization", s.data()["authorization"]},
             {"x-cos-security-token", s.data()["securityToken"]}},
            [&](size_t, httplib::DataSink& sink) {
                // The client calls this again until done() is reached. Forty pieces of 10000 bytes
                // make 400000, twice the upload limit, and without a declared length they go out
                // as chunks.
                if (uploaded >= 400000) {
                    sink.done();
                    return true;
                }
                const std::string chunk(10000, 'z');
                uploaded += chunk.size();
                // write() returns false once the connection is gone, and passing that on makes the
                // client stop sending.
                return sink.write(chunk.data(), chunk.size());
            },
            "application/octet-stream");
        if (res) { // the refusal may also show as a reset while the client still sends
            QCOMPARE(res->status, 400);
            QCOMPARE(Json::parse(res->body, nullptr, false).value("code", 0), 413);
        }
        // The part that was read before the refusal must not remain as an object under the key.
        QCOMPARE(m_service.request("GET", key).status, 404);

        // Routes that do not count as they read want a length; small chunked JSON still works.
        bool once = false;
        // Sends the JSON on the first call and ends the body on the second. The flag is captured
        // by reference, so it has to be reset before the function serves another request.
        auto smallJson = [&](size_t, httplib::DataSink& sink) {
            if (once) {
                sink.done();
                return true;
            }
            once = true;
            const std::string body = Json{{"nickname", "分块"}}.dump();
            return sink.write(body.data(), body.size());
        };
        auto patch = client.Patch("/api/v1/users/me/nickname", {{"Authorization", "Bearer " + m_token}},
                                  smallJson, "application/json");
        QVERIFY(patch);
        QCOMPARE(Json::parse(patch->body, nullptr, false).value("code", -1), 0);
        // Without this reset the next request would end at once with an empty body and test
        // something else.
        once = false;
        auto unknown = client.Post("/api/v1/no_such_route", smallJson, "application/json");
        if (unknown) // refused before the body is read: the client may see the close first
            QCOMPARE(unknown->status, 411);
        QVERIFY(alive());
    }

    // Follows one phone through three limits that build on each other: wrong tries, codes a day,
    // and requests a minute from one address. The numbers depend on the exact order of the calls,
    // so an extra request anywhere shifts the later results.
    void smsTriesCountAcrossResendsAndCodesAreCapped() {
        ServiceProcess sms;
        QVERIFY(sms.start({"--sms-interval", "0", "--sms-daily-limit", "3", "--sms-per-minute", "6"}));
        const std::string phone = "13800000011";
        std::string code = sms.sendCode(phone, "login_or_register");
        // Gives a code that is certain to be wrong: 0000, or 1111 if 0000 is the right one.
        const auto wrongFor = [](const std::string& right) { return right == "0000" ? "1111" : "0000"; };
        // Four wrong tries leave one of the five, so these still get the plain wrong-code answer.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(sms.api("POST", "/v1/auth/phone/login", Json{{"phone", phone}, {"code", wrongFor(code)}})
                         .message(),
                     std::string("验证码错误"));
        // A resend does not give the guesser five fresh tries.
        code = sms.sendCode(phone, "login_or_register");
        QVERIFY(!code.empty());
        // The fifth wrong try, made against the new code. If the resend had reset the count, this
        // would be only the first.
        QCOMPARE(
            sms.api("POST", "/v1/auth/phone/login", Json{{"phone", phone}, {"code", wrongFor(code)}}).code(),
            400);
        // The right code is refused as well, which shows that the tries of both codes were added
        // up.
        const Reply locked = sms.api("POST", "/v1/auth/phone/login", Json{{"phone", phone}, {"code", code}});
        QCOMPARE(locked.code(), 400);
        QCOMPARE(locked.message(), std::string("验证码错误次数过多，请稍后重新获取"));
        // Three codes a day for this phone, at most two of them for one caller: the third is left
        // for another.
        const Json again{{"phone", phone}, {"action", "login_or_register"}};
        // This caller already has two codes for the phone, the first and the resend, so its third
        // request is refused although the day's three are not used up.
        const Reply capped = sms.api("POST", "/v1/auth/phone/code", again);
        QCOMPARE(capped.code(), 429);
        QVERIFY(capped.isEnvelope());
        // The second address gets the third and last code of the day. The next line comes from yet
        // another address and is refused because the phone itself has none left.
        QCOMPARE(sms.apiFrom("127.0.0.2", "POST", "/v1/auth/phone/code", again).code(), 0);
        QCOMPARE(sms.apiFrom("127.0.0.3", "POST", "/v1/auth/phone/code", again).code(), 429);
        // Six requests a minute from one address, whatever the phone: the 4th to 6th pass, the 7th not.
        QVERIFY(!sms.sendCode("13800000012", "login_or_register").empty());
        // The refused request above counts too: first code, resend and refusal are 1 to 3, and the
        // three other phones are 4 to 6.
        QVERIFY(!sms.sendCode("13800000013", "login_or_register").empty());
        QVERIFY(!sms.sendCode("13800000014", "login_or_register").empty());
        // A number not used before, so no limit on a single phone can be the reason: only the
        // count for the address is left.
        QCOMPARE(sms.api("POST", "/v1/auth/phone/code",
                         Json{{"phone", "13800000015"}, {"action", "login_or_register"}})
                     .code(),
                 429);
    }

    // A different answer for a registered number would let any logged-in user find out who has an
    // account. The whole raw bodies are compared, not just their codes.
    void bindCodeAnswersAlikeForTakenAndFreeNumbers() {
        // Logging in registers the number, which makes it the taken one below.
        const std::string other = m_service.login("13800000021");
        QVERIFY(!other.empty());
        const std::string fresh =
            m_service
                .api("POST", "/v1/auth/phone/code",
                     Json{{"phone", "13800000029"}, {"action", "bind_new_phone"}}, m_token)
                .raw;
        const std::string taken =
            m_service
                .api("POST", "/v1/auth/phone/code",
                     Json{{"phone", "13800000021"}, {"action", "bind_new_phone"}}, m_token)
                .raw;
        QVERIFY2(taken == fresh, (taken + " / " + fresh).c_str());
        // Makes sure that the two equal answers are successes and not the same error twice.
        QCOMPARE(Json::parse(fresh).value("code", -1), 0);
    }

    void halfSentConnectionsDoNotStarveOthers() {
        ServiceProcess service;
        // Sized to the machine; the 100 come from one address, past its cap of unfinished heads.
        QVERIFY(service.start({"--threads", "0"}));
        std::vector<int> idle;
        for (int i = 0; i < 100; ++i) {
            const int fd = connectTo(service.port());
            QVERIFY(fd >= 0);
            // The blank line that ends an HTTP head is missing, so the service keeps waiting for
            // more. The length less one leaves out the closing NUL of the string.
            const char partial[] =
                "POST /api/v1/feedback HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n";
            QVERIFY(::send(fd, partial, sizeof partial - 1, MSG_NOSIGNAL) > 0);
            idle.push_back(fd);
        }
        // One second each for connecting and reading: if the unfinished connections held up the
        // workers, this request would run out of time and r would be empty.
        httplib::Client client("127.0.0.1", service.port());
        client.set_connection_timeout(1);
        client.set_read_timeout(1);
        auto r = client.Get("/api/v1/settings");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        // The sockets are closed only after the request was answered, so the test's own ends
        // stayed open throughout it.
        for (int fd : idle)
            ::close(fd);
    }

    void aSecondInstanceOnThePortIsRefused() {
        QProcess second;
        second.setProcessChannelMode(QProcess::MergedChannels);
        // The second instance gets a data folder of its own, so that the port is the only thing
        // the two have in common.
        QTemporaryDir dir;
        second.start(QStringLiteral(MIVORA_SERVICE_BIN),
                     {"--data", dir.path() + "/data", "--host", "127.0.0.1", "--port",
                      QString::number(m_service.port())});
        // A refused instance ends by itself. One that kept running would let this wait run out
        // after ten seconds.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(QString::fromUtf8(second.readAll()).contains("端口可能已被占用"));
        QVERIFY(alive());
    }

    void readsDuringOverwritesServeOneWholeVersion() {
        const std::string key = testkit::spaceKey(m_uid, "race", ".bin");
        // The versions differ in length and in letter, so a torn read, such as the start of one
        // with the rest of the other, equals neither.
        const std::string a(150000, 'a'), b(90000, 'b');
        // The first version has to exist before the readers start, or their early 404 answers
        // would count as bad.
        QCOMPARE(put(m_service, key, m_token, a, "application/octet-stream").status, 200);
        std::atomic<bool> done{false};
        std::atomic<int> bad{0}, reads{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
            readers.emplace_back([&] {
                httplib::Client client("127.0.0.1", m_service.port());
                client.set_keep_alive(true);
                while (!done) {
                    auto r = client.Get(key);
                    ++reads;
                    // Anything but a complete copy of one version counts as bad, including a
                    // failed connection and an object that is missing for a moment during the
                    // exchange.
                    if (!r || r->status != 200 || (r->body != a && r->body != b))
                        ++bad;
                }
            });
        std::atomic<int> written{0};
        std::thread writer([&] {
            // Even rounds write b and odd rounds a. The last round is 39, so the object has to end
            // up as a, which the final check relies on.
            for (int i = 0; i < 40; ++i)
                if (put(m_service, key, m_token, i % 2 ? a : b, "application/octet-stream").status == 200)
                    ++written;
            // Ends both the readers and the log loop below, so it is set only after the last write
            // was answered.
            done = true;
        });
        // The service blocks on a full log pipe: keep reading it meanwhile.
        while (!done)
            m_service.waitForLog(QRegularExpression("(^$never)"), 50);
        writer.join();
        for (auto& t : readers)
            t.join();
        QCOMPARE(written.load(), 40);
        // Guards against an empty success: with no reads at all, zero bad ones would say nothing.
        QVERIFY(reads > 0);
        QCOMPARE(bad.load(), 0);
        QVERIFY(m_service.request("GET", key).raw == a); // the last write
    }

    void servedTypesComeFromTheKey_data() {
        // Each row pairs an extension and the type the uploader declares with the type that must
        // be served. The declared type is wrong or misleading in most rows, so passing it through
        // would be noticed.
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("sentType");
        QTest::addColumn<QString>("servedType");
        QTest::newRow("html upload") << ".html"
                                     << "text/html"
                                     << "application/octet-stream";
        QTest::newRow("picture sent as html") << ".png"
                                              << "text/html"
                                              << "image/png";
        QTest::newRow("svg") << ".svg"
                             << "image/svg+xml"
                             << "image/svg+xml";
        QTest::newRow("no extension") << ""
                                      << "text/html; charset=utf-8"
                                      << "application/octet-stream";
        QTest::newRow("json") << ".json"
                              << "text/plain"
                              << "application/json";
    }
    void servedTypesComeFromTheKey() {
        QFETCH(QString, ext);
        QFETCH(QString, sentType);
        QFETCH(QString, servedType);
        const std::string key = testkit::spaceKey(m_uid, QTest::currentDataTag(), ext.toStdString());
        // The body is a script in every row, even under picture names, so the served type cannot
        // have come from looking at the bytes.
        QCOMPARE(put(m_service, key, m_token, "<script>alert(1)</script>", sentType.toStdString()).status,
                 200);
        const Reply r = m_service.request("GET", key);
        QCOMPARE(r.status, 200);
        QCOMPARE(QString::fromStdString(r.header("Content-Type")), servedType);
        // Tells browsers to keep to the declared type. Without it, one could guess HTML from the
        // body and run the script.
        QCOMPARE(r.header("X-Content-Type-Options"), std::string("nosniff"));
        // SVG keeps its own type, and a browser that opens it directly can run scripts inside. The
        // sandbox directive without further permissions stops that.
        if (ext == ".svg")
            QVERIFY(r.header("Content-Security-Policy").find("sandbox") != std::string::npos);
    }

    void requestPathsCannotForgeLogLines() {
        const std::string forged =
            "2026-01-01 00:00:00.000 [短信] 发送至 13800000099 (login_or_register) 验证码: 1234";
        // The path decodes to a line break, then the forged text, then the character U+202E, which
        // reverses the display of what follows. Written raw, the text would start a log line of
        // its own and look like a real entry.
        const std::string path = "/api/v1/x%0D%0A" +
                                 QUrl::toPercentEncoding(QString::fromStdString(forged)).toStdString() +
                                 "%E2%80%AE";
        QCOMPARE(m_service.request("GET", path).status, 404);
        // The control bytes must appear as visible escapes. Four backslashes in the source are two
        // in the pattern and match one in the log. The wait also ensures that the entry has
        // arrived before the next check looks for what must be absent.
        QVERIFY(!m_service
                     .waitForLog(
                         QRegularExpression("(GET /api/v1/x\\\\x0d\\\\x0a2026.*\\\\xe2\\\\x80\\\\xae 404)"))
                     .isEmpty());
        QVERIFY(!m_service.log().contains(QRegularExpression("\\n2026-01-01 00:00:00.000 \\[短信\\]")));
    }

    void textsAndNumbersAreChecked_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("nickname with NUL")
            << "/api/v1/users/me/nickname" << QByteArray("{\"nickname\":\"a\\u0000b\"}");
        // The literal is split before the b, because a hex escape takes in all hex digits that
        // follow and would swallow it.
        QTest::newRow("nickname with RLO") << "/api/v1/users/me/nickname"
                                           << QByteArray("{\"nickname\":\"a\xE2\x80\xAE"
                                                         "b\"}");
        QTest::newRow("signature with isolate")
            << "/api/v1/users/me/signature" << QByteArray("{\"signature\":\"x\xE2\x81\xA6y\"}");
        // The number is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one.
        // Converted without a check it would turn into -1.
        QTest::newRow("integer past 64 bits")
            << "/api/v1/feedback" << QByteArray("{\"type\":18446744073709551615,\"content\":\"x\"}");
        QTest::newRow("phone not starting with 1")
            << "/api/v1/auth/phone/code"
            << QByteArray("{\"phone\":\"23800000001\",\"action\":\"login_or_register\"}");
    }
    void textsAndNumbersAreChecked() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // Profile fields are changed with PATCH, the other routes take POST. A new row on another
        // path has to fit this rule.
        const std::string method = path.contains("/users/me/") ? "PATCH" : "POST";
        // The token goes along on every row, so a refusal cannot come from a missing login.
        const Reply r = m_service.request(method, path.toStdString(), body.toStdString(), m_token);
        QCOMPARE(r.status, 400);
        QCOMPARE(r.code(), 400);
        QVERIFY(r.isEnvelope());
    }

    // The service must refuse to start on a data folder that others can read, and must leave the
    // permissions alone instead of tightening them.
    void anOpenDataFolderIsRefusedAsItIs() {
        QTemporaryDir dir;
        const QString data = dir.path() + "/open";
        QVERIFY(QDir().mkdir(data));
        // Set explicitly, because the mode that mkdir gives a folder depends on the umask of the
        // test process.
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);
        QProcess service;
        service.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 asks the system for any free port, so the exit cannot come from a port that is
        // taken.
        service.start(QStringLiteral(MIVORA_SERVICE_BIN), {"--data", data, "--port", "0"});
        QVERIFY(service.waitForFinished(10000));
        QCOMPARE(service.exitCode(), 1);
        // The output has to name the command that puts it right. Both output channels are merged,
        // so it does not matter which one carries it.
        QVERIFY(QString::fromUtf8(service.readAll()).contains("chmod 700"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(data).constData(), &st), 0);
        // The mask keeps the nine permission bits and drops the file type, which st_mode holds as
        // well.
        QCOMPARE(int(st.st_mode & 0777), 0755); // left as it was
    }
};

MIVORA_TEST(ServiceHardeningTest)
#include "tst_service_hardening.moc"
