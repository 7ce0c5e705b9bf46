/*
 * Tests the upload of a file to object storage at three levels. The first class runs CosUploadDio
 * against a local server that plays both the signing endpoint and the storage, so one test can see
 * the sign request and the PUT that follows. The second sends a large body slowly to check the
 * time-outs. The third starts the service as a separate process, logs in, uploads and reads the
 * object back. The object key depends on the user id in the global state, so that is set before
 * each upload.
 */
#include "net_fixture.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/http/cos_upload_dio.h"
#include "common/utils/encrypt_util.h"
#include "common/utils/picked_files.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// Lets the enum travel in a QVariant, which the data column of this type needs.
Q_DECLARE_METATYPE(ResourceType)

namespace {
const QString kU123 = QStringLiteral("202cb962ac59075b964b07152d234b70"); // md5 of "123"
const QString kU0 = QStringLiteral("cfcd208495d565ef66e7dff9f98764da");   // md5 of "0"

// Creates the folder on each call, so it exists again after a cleanup removed it. Files to upload
// are written here because the uploader accepts files from the app's cache.
QString cacheDir() {
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/upload_test");
    QDir().mkpath(dir);
    return dir;
}
// Fills the file with the repeating letters a to z and returns the same bytes for comparison; a
// size of 28 ends in "ab". The pattern makes lost or shifted data visible, which a constant fill
// would not.
QByteArray writeFile(const QString& path, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return bytes;
}
// An empty id stands for nobody logged in. GlobalBloc must already be registered, so call this
// after creating NetEnv.
void setUser(std::optional<qint64> id) {
    UserModelEntity u;
    u.id = id;
    GlobalBloc::to().state().userInfo = u;
}
} // namespace

// A local server that signs and takes the PUT; what it answers is set per test.
class TstCosUploadDio : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::string m_signBody; // "{host}" is replaced by the server's host and port
    int m_signStatus = 200;
    int m_putStatus = 200;
    size_t m_putReplyBytes = 0;

    // Call this after creating NetEnv, whose constructor empties the registry and would drop the
    // ApiService put here. The handler reads the reply members when a request arrives, so a test
    // may still change them after this call and before the upload.
    void serve() {
        m_server = std::make_unique<TestServer>([this](const httplib::Request& req, httplib::Response& res) {
            if (req.method == "POST" && req.path == "/api/v1/access/cos/direct_sign") {
                // Works on a copy, so the placeholder is still there for the next sign request.
                std::string body = m_signBody;
                if (auto at = body.find("{host}"); at != std::string::npos)
                    body.replace(at, 6, "127.0.0.1:" + std::to_string(m_server->port()));
                reply(res, m_signStatus, body);
            } else if (req.method == "PUT") {
                res.status = m_putStatus;
                if (m_putReplyBytes > 0)
                    res.set_content(std::string(m_putReplyBytes, 'x'), "text/plain");
                // Gives the client somewhere to go, so that the 302 row can show the redirect is
                // reported and not followed.
                if (m_putStatus == 302)
                    res.set_header("Location", "/elsewhere");
            } else {
                reply(res, 404, R"({"code":9,"message":"无此接口"})");
            }
        });
        qputenv("MIVORA_API_HOST", m_server->url().toUtf8());
        Get::put<ApiService>(std::make_unique<ApiService>());
    }
    // Picks the recorded requests of one method and keeps their order, so that sign requests and
    // uploads can be counted apart.
    std::vector<TestServer::Seen> seen(const std::string& method) {
        std::vector<TestServer::Seen> out;
        for (auto& s : m_server->seen())
            if (s.method == method)
                out.push_back(s);
        return out;
    }

private Q_SLOTS:
    void init() {
        // Each test starts from a complete signature and a storage that accepts; a test changes
        // just the part it is about.
        m_signBody =
            R"({"code":0,"data":{"cosHost":"{host}","authorization":"AUTH 1","securityToken":"tok"}})";
        m_signStatus = 200;
        m_putStatus = 200;
        m_putReplyBytes = 0;
    }
    void cleanup() {
        m_server.reset();
        qunsetenv("MIVORA_API_HOST");
        // Some storageAddress rows set this variable. Left in place, it would override the plain
        // http that the local server needs in later tests.
        qunsetenv("MIVORA_COS_SCHEME");
        QDir(cacheDir()).removeRecursively();
    }

    void keyFromKindUserAndPath_data() {
        QTest::addColumn<ResourceType>("type");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // "#" stands for the md5 of the path

        // A key is the kind's folder, the md5 of the user id, then a file name made of the user
        // id, the md5 of the path and the extension. The system folder has no user part.
        const QString users = "/users/" + kU123 + "/123#.png", space = "/space/" + kU123 + "/123#.png",
                      system = QStringLiteral("/system/template/123#.png"),
                      moment = "/moment/" + kU123 + "/123#.png";
        const QString png = QStringLiteral("/home/u/图片/a b.png");
        // Walks the enum by value, so the order of its members matters here: 0 to 6 give users, 7
        // to 10 space, 11 to 15 system and 16 to 18 moment. A member inserted in the middle shifts
        // these ranges.
        for (int position = 0; position <= 18; ++position) {
            const QString& expected = position <= 6    ? users
                                      : position <= 10 ? space
                                      : position <= 15 ? system
                                                       : moment;
            QTest::addRow("position %d", position)
                << ResourceType(position) << qint64(123) << png << expected;
        }
        QTest::newRow("no extension") << ResourceType::asset_file << qint64(123)
                                      << QStringLiteral("/a/README") << "/space/" + kU123 + "/123#";
        QTest::newRow("last dot counts") << ResourceType::asset_file << qint64(123)
                                         << QStringLiteral("/a/f.tar.gz") << "/space/" + kU123 + "/123#.gz";
        // Neither dot makes an extension: one belongs to the folder name and the other starts the
        // file name.
        QTest::newRow("dot file") << ResourceType::avatar << qint64(123) << QStringLiteral("/a.b/.hidden")
                                  << "/users/" + kU123 + "/123#";
        // -1 is turned into an empty id by the test, and the key then uses 0 for both the folder's
        // md5 and the file name's prefix.
        QTest::newRow("logged out") << ResourceType::moment_image << qint64(-1) << QStringLiteral("/a/m.jpg")
                                    << "/moment/" + kU0 + "/0#.jpg";
    }
    void keyFromKindUserAndPath() {
        QFETCH(ResourceType, type);
        QFETCH(qint64, userId);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        NetEnv env;
        setUser(userId < 0 ? std::nullopt : std::optional<qint64>(userId));
        const QString key = CosUploadDio::getResourcePath(path, type);
        // The md5 covers the whole path, not just the file name, so equal names in different
        // folders get different keys.
        QCOMPARE(key, expected.replace('#', EncryptUtil::encodeMd5(path)));
        QCOMPARE(CosUploadDio::getResourcePath(path, type), key); // same file, same key
    }

    void storageAddress_data() {
        QTest::addColumn<QString>("cosHost");
        QTest::addColumn<QByteArray>("scheme");
        QTest::addColumn<QString>("expected");
        // The question mark in the key has to become %3F. Left as it is, it would start a query
        // and cut the object's name short.
        QTest::newRow("remote host") << "cos.example.com" << QByteArray()
                                     << "https://cos.example.com/space/k%3F.png";
        QTest::newRow("loopback v4") << "127.0.0.1:8787" << QByteArray()
                                     << "http://127.0.0.1:8787/space/k%3F.png";
        // The host is matched without regard to case and comes out in lower case, so this still
        // counts as loopback and gets http.
        QTest::newRow("localhost") << "LocalHost:9" << QByteArray() << "http://localhost:9/space/k%3F.png";
        QTest::newRow("loopback v6") << "[::1]:8787" << QByteArray() << "http://[::1]:8787/space/k%3F.png";
        QTest::newRow("setting wins")
            << "127.0.0.1:8787" << QByteArray("https") << "https://127.0.0.1:8787/space/k%3F.png";
        // The setting is read without regard to case, and it overrides the https that a remote
        // host gets by default.
        QTest::newRow("setting http")
            << "cos.example.com" << QByteArray("HTTP") << "http://cos.example.com/space/k%3F.png";
        // A setting other than http or https is ignored, and the default for the host applies.
        QTest::newRow("odd setting") << "cos.example.com" << QByteArray("ftp")
                                     << "https://cos.example.com/space/k%3F.png";
        // The host comes from the sign reply and must be a bare host with an optional port. A
        // path, a user name or nothing at all gives an empty URL.
        QTest::newRow("host with a path") << "evil.example/x" << QByteArray() << QString();
        QTest::newRow("host with a user") << "me@cos.example.com" << QByteArray() << QString();
        QTest::newRow("no host") << "" << QByteArray() << QString();
    }
    void storageAddress() {
        QFETCH(QString, cosHost);
        QFETCH(QByteArray, scheme);
        QFETCH(QString, expected);
        // Rows without a scheme leave the variable unset, which is how the default is tested.
        if (!scheme.isEmpty())
            qputenv("MIVORA_COS_SCHEME", scheme);
        const QUrl url = CosUploadDio::storageUrl(cosHost, QStringLiteral("/space/k?.png"));
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    }

    void putAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("error");
        QTest::newRow("200") << 200 << "a.png"
                             << "image/png" << QString();
        QTest::newRow("201") << 201 << "a.mp4"
                             << "video/mp4" << QString();
        QTest::newRow("204 no extension") << 204 << "a"
                                          << "application/octet-stream" << QString();
        // known file names without an extension are not guessed from the name
        QTest::newRow("README") << 200 << "README"
                                << "application/octet-stream" << QString();
        QTest::newRow("Makefile") << 200 << "Makefile"
                                  << "application/octet-stream" << QString();
        QTest::newRow("302 not followed") << 302 << "a.png"
                                          << "image/png"
                                          << "上传失败 HTTP status 302";
        QTest::newRow("403") << 403 << "a.png"
                             << "image/png"
                             << "上传失败 HTTP status 403";
        QTest::newRow("500") << 500 << "a.png"
                             << "image/png"
                             << "上传失败 HTTP status 500";
    }
    void putAnswer() {
        QFETCH(int, status);
        QFETCH(QString, fileName);
        QFETCH(QString, contentType);
        QFETCH(QString, error);
        NetEnv env;
        serve();
        setUser(123);
        m_putStatus = status;
        const QString path = cacheDir() + '/' + fileName;
        const QByteArray bytes = writeFile(path, 300 * 1024);

        QList<std::pair<qint64, qint64>> progress;
        QStringList successes;
        // The wait runs the event loop until the upload ends, so both callbacks have finished with
        // the local lists by the time these are checked.
        const CosUploadResult r = testkit::waitFor(CosUploadDio::upload(
            path, ResourceType::asset_image,
            [&](qint64 s, qint64 t) {
                progress.append({s, t});
            },
            [&](const QString& key) { successes << key; }));

        const QString key = CosUploadDio::getResourcePath(path, ResourceType::asset_image);
        QCOMPARE(r.error, error);
        QCOMPARE(r.ok(), error.isEmpty());
        // The success callback gets the key exactly once on a 2xx answer and is not called on a
        // failure.
        QCOMPARE(successes, error.isEmpty() ? QStringList{key} : QStringList{});
        QVERIFY(env.toasts.isEmpty()); // silent

        const auto sign = seen("POST");
        QCOMPARE(sign.size(), size_t(1));
        // The path that was signed has to be the path that is uploaded to, so the same key is
        // checked here and on the PUT below.
        QCOMPARE(QString::fromStdString(sign[0].body), QStringLiteral(R"({"resourcePath":"%1"})").arg(key));
        const auto puts = seen("PUT");
        QCOMPARE(puts.size(), size_t(1));
        const auto& put = puts[0];
        QCOMPARE(QString::fromStdString(put.path), key);
        QCOMPARE(put.body.size(), size_t(bytes.size()));
        QVERIFY(put.body == bytes.toStdString());
        auto header = [&put](const char* name) {
            auto it = put.headers.find(name);
            return it == put.headers.end() ? QString() : QString::fromStdString(it->second);
        };
        QCOMPARE(header("Authorization"), QStringLiteral("AUTH 1"));
        QCOMPARE(header("x-cos-security-token"), QStringLiteral("tok"));
        QCOMPARE(header("Content-Type"), contentType);
        QCOMPARE(header("Content-Length"), QString::number(bytes.size()));
        // The port is part of the Host header because it is not the default one for http.
        QCOMPARE(header("Host"), QStringLiteral("127.0.0.1:%1").arg(m_server->port()));
        // The plain client: none of the shared client's common headers.
        QCOMPARE(put.headers.count("appId"), size_t(0));
        QCOMPARE(put.headers.count("sign"), size_t(0));

        QVERIFY(!progress.isEmpty());
        // The last report has to be complete: 300 * 1024 bytes give 307200 of 307200.
        QCOMPARE(progress.last(), (std::pair<qint64, qint64>(bytes.size(), bytes.size())));
        // Equal neighbours are allowed, but the count must not go backwards.
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i].first >= progress[i - 1].first);
    }

    // A storage reply is tiny: a host that answers with megabytes is not read into memory.
    void aHugePutReplyFails() {
        NetEnv env;
        serve();
        setUser(123);
        // The status stays 200, so the 4 MiB reply is the one thing that can make this upload
        // fail.
        m_putReplyBytes = 4 * 1024 * 1024;
        const QString path = cacheDir() + QStringLiteral("/a.png");
        writeFile(path, 1024);
        const CosUploadResult r = testkit::waitFor(CosUploadDio::upload(path, ResourceType::asset_image));
        QVERIFY(!r.ok());
        // Just the start is compared, since the message goes on after these words.
        QVERIFY2(r.error.startsWith(QStringLiteral("上传失败 reply larger than")), qPrintable(r.error));
    }

    void signatureFailureSendsNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("failure code") << 200 << QByteArray(R"({"code":403,"message":"无权上传到该路径"})");
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":0,"data":null})");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
        QTest::newRow("server error") << 502 << QByteArray("");
        // The reply is a success with host and authorization but no securityToken; all three are
        // needed.
        QTest::newRow("no token") << 200
                                  << QByteArray(
                                         R"({"code":0,"data":{"cosHost":"{host}","authorization":"a"}})");
        // The fields are complete here, but the host carries a path and so gives no usable storage
        // address. This has to be found before the PUT and reported like a failed signature.
        QTest::newRow("host with a path")
            << 200
            << QByteArray(
                   R"({"code":0,"data":{"cosHost":"x.example/y","authorization":"a","securityToken":"t"}})");
    }
    void signatureFailureSendsNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        NetEnv env;
        serve();
        setUser(123);
        m_signStatus = status;
        m_signBody = body.toStdString();
        const QString path = cacheDir() + QStringLiteral("/a.png");
        writeFile(path, 10);
        bool succeeded = false;
        const CosUploadResult r = testkit::waitFor(
            CosUploadDio::upload(path, ResourceType::avatar, {}, [&](const QString&) { succeeded = true; }));
        QCOMPARE(r.error, QStringLiteral("getStsDirectSign fail"));
        QVERIFY(!succeeded);
        // One sign request and no PUT: a failed signature is neither retried nor skipped over.
        QCOMPARE(seen("POST").size(), size_t(1));
        QCOMPARE(seen("PUT").size(), size_t(0));
        QVERIFY(env.toasts.isEmpty());
    }

    // Only the app's cache files and files the user picked leave the machine.
    void onlyCacheOrPickedFilesAreSent_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("sent");
        QTest::newRow("cache") << "cache" << false << true;
        QTest::newRow("elsewhere") << "elsewhere" << false << false;
        QTest::newRow("elsewhere, picked") << "elsewhere" << true << true;
        // The link itself lies in the cache, but its target does not, and the target decides.
        QTest::newRow("link in the cache to elsewhere") << "link" << false << false;
        // The folder's path is the cache path with an "x" added, so "/c" becomes "/cx". A plain
        // comparison of the beginning of the path would take it for the cache.
        QTest::newRow("cache folder's look-alike") << "lookalike" << false << false;
    }
    void onlyCacheOrPickedFilesAreSent() {
        QFETCH(QString, where);
        QFETCH(bool, picked);
        QFETCH(bool, sent);
        NetEnv env;
        serve();
        setUser(123);
        // A temporary folder that neither lies in the cache nor was picked; it is removed when the
        // test returns.
        QTemporaryDir outside;
        const QString cache = cacheDir();
        const QString outsideFile = outside.filePath(QStringLiteral("o.png"));
        writeFile(outsideFile, 10);
        QString path;
        if (where == QLatin1String("cache")) {
            path = cache + QStringLiteral("/c.png");
            writeFile(path, 10);
        } else if (where == QLatin1String("elsewhere")) {
            path = outsideFile;
        } else if (where == QLatin1String("link")) {
            path = cache + QStringLiteral("/l.png");
            QVERIFY(QFile::link(outsideFile, path));
        } else {
            const QString twin =
                QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("x");
            QDir().mkpath(twin);
            path = twin + QStringLiteral("/t.png");
            writeFile(path, 10);
        }
        // The picked files are kept in shared state, so they are cleared before and after the
        // upload to keep the rows independent.
        PickedFiles::clear();
        if (picked)
            PickedFiles::add(path);
        const CosUploadResult r = testkit::waitFor(CosUploadDio::upload(path, ResourceType::asset_image));
        PickedFiles::clear();
        QCOMPARE(r.ok(), sent);
        // An accepted file costs two requests, the signature and the PUT. A refused one costs
        // none, so the check has to come before the signing.
        QCOMPARE(m_server->seen().size(), size_t(sent ? 2 : 0));
        if (!sent)
            QCOMPARE(r.error, QStringLiteral("上传失败 只能上传应用缓存中的文件或本次选择的文件"));
        // This folder lies beside the cache, where cleanup() does not reach it.
        if (where == QLatin1String("lookalike"))
            QDir(QFileInfo(path).path()).removeRecursively();
    }
};

// A body that takes longer to send than the reply time-out is not cut while it moves; the send
// time-out counts from the last progress report.
class TstSlowUpload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sends 32 MiB to a server that reads slowly, with all time-outs set far below the duration of
    // the transfer. It passes if moving data keeps the request alive.
    void longTransferOutlivesTheTimeOuts() {
        httplib::Server server;
        server.Put("/slow",
                   [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& read) {
                       size_t got = 0, sinceNap = 0;
                       read([&](const char*, size_t n) {
                           got += n;
                           sinceNap += n;
                           // 32 MiB in portions of at least 256 KiB makes at most 128 naps of 10
                           // ms, which is 1.28 s.
                           if (sinceNap >= 256 * 1024) { // about 1.3 s for the whole body
                               sinceNap = 0;
                               std::this_thread::sleep_for(std::chrono::milliseconds(10));
                           }
                           // Returning true asks the server library for the next piece; false
                           // would end the read.
                           return true;
                       });
                       res.set_content(std::to_string(got), "text/plain");
                   });
        // The connection closes after one reply, so the join below has no idle connection to wait
        // for.
        server.set_keep_alive_max_count(1);
        // The system picks a free port. Binding before the thread starts makes the number known
        // here.
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread thread([&] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        QByteArray bytes(32 * 1024 * 1024, 'x');
        // The buffer reads from the array without copying it, so the array has to live until the
        // request is done.
        QBuffer body(&bytes);
        body.open(QIODevice::ReadOnly);
        RequestOptions o;
        o.method = "PUT";
        o.path = QStringLiteral("http://127.0.0.1:%1/slow").arg(port);
        o.contentType = QStringLiteral("application/octet-stream");
        o.responseType = ResponseType::plain;
        // Each limit is 400 ms, while the transfer should take over a second, so a limit counted
        // from the start of the request would cut it.
        o.connectTimeoutMs = o.receiveTimeoutMs = o.sendTimeoutMs = 400;
        QNetworkAccessManager nam;
        QElapsedTimer clock;
        clock.start();
        const DioResult r = testkit::waitFor(sendOnManager(&nam, o, &body));
        const qint64 took = clock.elapsed();
        // Stop and join come before the checks: a failed check returns at once, and destroying a
        // thread that is still joinable ends the whole program.
        server.stop();
        thread.join();
        QVERIFY2(r.ok(), qPrintable(r.error ? r.error->message : QString()));
        QCOMPARE(r.response->body, QByteArray::number(bytes.size()));
        // A run below 800 ms, twice the limit, says little about the time-outs, so it is reported
        // as skipped and not as passed.
        if (took < 800)
            QSKIP("the transfer was too quick to show the time-out");
    }
};

// The whole path against the real stand-in service: sign, PUT, read the object back.
class TstCosUploadService : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Declared after the data folder and so destroyed before it.
    QProcess m_service;
    int m_port = 0;

    // The start seeds a fresh data folder first, which takes as long as the machine needs: it is
    // waited for until the service answers or ends, not against a clock.
    QString waitForLog(const QRegularExpression& re, qint64 timeoutMs = 10000) {
        QString log;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && m_service.state() != QProcess::NotRunning) {
            m_service.waitForReadyRead(50);
            // Output arrives in pieces of any size, so the pattern is tried on everything
            // collected in this call.
            log += QString::fromUtf8(m_service.readAll());
            if (const auto m = re.match(log); m.hasMatch())
                return m.captured(1);
        }
        return {};
    }
    // Gives a null value when there is no reply, and a discarded value instead of an exception
    // when the reply is not JSON. The path is given without its "/api" prefix.
    Json post(const std::string& path, const Json& body) {
        httplib::Client client("127.0.0.1", m_port);
        const auto r = client.Post(("/api" + path).c_str(), body.dump(), "application/json");
        return r ? Json::parse(r->body, nullptr, false) : Json();
    }

private Q_SLOTS:
    void initTestCase() {
        // Joins error output to standard output, so the log lines are found whichever of the two
        // they are written to.
        m_service.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system choose a free port; the start line in the log then tells which
        // one it was.
        m_service.start(QStringLiteral(MIVORA_SERVICE_BIN),
                        {"--data", m_data.filePath("data"), "--port", "0", "--host", "127.0.0.1"});
        QVERIFY(m_service.waitForStarted(5000));
        // Without a match the text is empty and toInt() gives 0, which the check below turns into
        // a failure.
        m_port = waitForLog(QRegularExpression(R"(已启动: http://127\.0\.0\.1:(\d+))"), -1).toInt();
        QVERIFY(m_port > 0);
    }
    void cleanupTestCase() {
        // Asks the process to end first and kills it if it is still running after 5 seconds.
        m_service.terminate();
        if (!m_service.waitForFinished(5000))
            m_service.kill();
    }

    void uploadedFileCanBeReadBack() {
        const std::string phone = "13600000031";
        QCOMPARE(post("/v1/auth/phone/code", Json{{"phone", phone}, {"action", "login_or_register"}})["code"],
                 0);
        // The service writes the login code to its log, so the four digits are read there and sent
        // back in the login request.
        const QString code = waitForLog(QRegularExpression(
            QStringLiteral("发送至 13600000031 \\(login_or_register\\) 验证码: (\\d{4})")));
        const Json login = post("/v1/auth/phone/login", Json{{"phone", phone}, {"code", code.toStdString()}});
        const QString token = QString::fromStdString(login["data"].value("accessToken", std::string()));
        QVERIFY(!token.isEmpty());

        // Created after the login because its constructor stores the token and turns on the token
        // interceptors.
        NetEnv env(token);
        qputenv("MIVORA_API_HOST", QByteArray("http://127.0.0.1:") + QByteArray::number(m_port));
        // Registered after NetEnv, whose constructor empties the registry.
        Get::put<ApiService>(std::make_unique<ApiService>());
        const auto me = testkit::waitFor(ApiService::to().userProvider().getUserInfo());
        // Unset before the checks, since a failed one returns at once and would leave the variable
        // set for later tests.
        qunsetenv("MIVORA_API_HOST");
        QVERIFY(me);
        const UserModelEntity user = UserModelEntity::fromJson(*me);
        QVERIFY(user.id);
        // The key is built from the id in the global state, so the real user has to be there
        // before the upload.
        GlobalBloc::to().state().userInfo = user;

        const QString path = cacheDir() + QStringLiteral("/photo.png");
        const QByteArray bytes = writeFile(path, 200 * 1024);
        qint64 lastSent = 0;
        qputenv("MIVORA_API_HOST", QByteArray("http://127.0.0.1:") + QByteArray::number(m_port));
        const CosUploadResult r = testkit::waitFor(CosUploadDio::upload(
            path, ResourceType::asset_image, [&](qint64 sent, qint64) { lastSent = sent; }));
        qunsetenv("MIVORA_API_HOST");
        // Removed before the checks for the same reason. The key compared below is worked out from
        // the path's text, so the file need not exist any more.
        QDir(cacheDir()).removeRecursively();
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(*r.key, CosUploadDio::getResourcePath(path, ResourceType::asset_image));
        QCOMPARE(lastSent, qint64(bytes.size()));

        httplib::Client client("127.0.0.1", m_port);
        // The key starts with a slash and serves directly as the path to read the object from.
        const auto back = client.Get(r.key->toStdString().c_str());
        QVERIFY(back);
        QCOMPARE(back->status, 200);
        QVERIFY(back->body == bytes.toStdString());
    }
};

MIVORA_TEST(TstCosUploadDio)
MIVORA_TEST(TstSlowUpload)
MIVORA_TEST(TstCosUploadService)
#include "tst_cos_upload_dio.moc"
