// Clients that hold the service by being slow: uploads that drip, bodies that never end, bodies
// gathered by the hundred, and crowds of unfinished heads from the app's own address or from many.
#include "raw_socket.h"
#include "service_process.h"
#include "space_upload.h"
#include "test_kit.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testkit::closedWithin;
using testkit::connectTo;
using testkit::Json;
using testkit::Reply;
using testkit::sendAll;
using testkit::ServiceProcess;

namespace slowclients {

// A connection to the loopback port from a source address of 127.0.0.0/8, or -1.
int connectFrom(const std::string& source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The line of /proc/<pid>/status or /proc/<pid>/limits that starts with the label, split in words.
QStringList procLine(qint64 pid, const char* file, const QString& label) {
    QFile f(QString("/proc/%1/%2").arg(pid).arg(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (line.startsWith(label))
            return line.mid(label.size()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    return {};
}

long rssKb(qint64 pid) {
    const QStringList words = procLine(pid, "status", "VmRSS:");
    return words.isEmpty() ? -1 : words.first().toLong();
}

// How many of the sockets the service closed, waiting up to the bound for at least `least`.
int closedCount(const std::vector<int>& fds, int least, int boundMs) {
    std::vector<bool> closed(fds.size(), false);
    int count = 0;
    const QDeadlineTimer bound(boundMs);
    do {
        for (size_t i = 0; i < fds.size(); ++i)
            if (!closed[i] && (fds[i] < 0 || closedWithin(fds[i], 0))) {
                closed[i] = true;
                ++count;
            }
        if (count >= least)
            break;
        QTest::qWait(100);
    } while (!bound.hasExpired());
    return count;
}

struct Signed {
    std::string key;
    std::string authorization;
    std::string token;

    std::string head(size_t length) const {
        return "PUT " + key + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + authorization +
               "\r\nx-cos-security-token: " + token +
               "\r\nConnection: close\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    }
};

Signed sign(ServiceProcess& service, const std::string& userToken, const std::string& key) {
    const Json data =
        service.api("POST", "/v1/access/cos/direct_sign", Json{{"resourcePath", key}}, userToken).data();
    if (!data.is_object())
        return {key, {}, {}};
    return {key, data.value("authorization", std::string()), data.value("securityToken", std::string())};
}

int64_t uidOf(ServiceProcess& service, const std::string& token) {
    return service.api("GET", "/v1/users/me", nullptr, token).data().value("id", int64_t(0));
}

bool alive(ServiceProcess& service) {
    return service.api("GET", "/v1/settings").code() == 0;
}

// The head of a request that never ends.
constexpr const char* kUnfinishedHead = "GET /api/v1/settings HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: a";

// How many of count requests of the app the service answers.
int servedOf(ServiceProcess& service, int count) {
    int served = 0;
    for (int i = 0; i < count; ++i)
        served += service.api("GET", "/v1/settings").code() == 0;
    return served;
}

} // namespace slowclients

class ServiceSlowClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        std::signal(SIGPIPE, SIG_IGN); // cut connections while the test still sends
    }

    void drippingUploadsHoldNoWorker() {
        ServiceProcess service;
        // A window long enough that the drips below stay above the minimum upload rate.
        QVERIFY(service.start({"--request-timeout", "600"}));
        const std::string token = service.login("13700000001");
        const int64_t uid = slowclients::uidOf(service, token);
        QVERIFY(uid > 0);
        // 32 uploads, twice the workers of the waiting lane, each a byte in.
        constexpr size_t kBody = 200;
        struct Drip {
            int fd;
            slowclients::Signed put;
            std::string body;
        };
        std::vector<Drip> drips;
        for (int i = 0; i < 32; ++i) {
            const slowclients::Signed put =
                slowclients::sign(service, token, testkit::spaceKey(uid, "drip" + std::to_string(i), ".bin"));
            QVERIFY(!put.token.empty());
            const std::string body(kBody, char('a' + i % 26));
            const int fd = connectTo(service.port());
            QVERIFY(fd >= 0);
            QVERIFY(sendAll(fd, put.head(kBody) + body.substr(0, 1)));
            drips.push_back({fd, put, body});
        }
        // A byte every 100 ms on each, for at most 15 s: the attack lasts while the app writes.
        std::atomic<bool> stop{false};
        std::atomic<size_t> sent{1};
        std::thread dripper([&] {
            while (!stop && sent < 150) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                for (Drip& d : drips)
                    ::send(d.fd, &d.body[sent], 1, MSG_NOSIGNAL);
                ++sent;
            }
        });
        const std::string other = service.login("13700000002");
        const Reply renamed =
            service.api("PATCH", "/v1/users/me/nickname", Json{{"nickname", "慢上传时改名"}}, other);
        const bool lasted = sent < 150;
        stop = true;
        dripper.join();
        QVERIFY(!other.empty());
        QCOMPARE(renamed.code(), 0);
        QVERIFY2(lasted, "the answers came only after the drips ended");

        // The rest of each body: every upload lands whole.
        for (Drip& d : drips)
            QVERIFY(sendAll(d.fd, d.body.substr(sent)));
        for (Drip& d : drips) {
            const std::string answer = testkit::answerOn(d.fd, 10000);
            ::close(d.fd);
            QVERIFY2(answer.rfind("HTTP/1.1 200", 0) == 0, answer.c_str());
            QCOMPARE(service.request("GET", d.put.key).raw, d.body);
        }
    }

    void bodiesThatNeverEndAreCut() {
        ServiceProcess service;
        QVERIFY(service.start({"--request-timeout", "2"}));
        const std::string token = service.login("13700000003");
        const int64_t uid = slowclients::uidOf(service, token);
        const slowclients::Signed put =
            slowclients::sign(service, token, testkit::spaceKey(uid, "never-ends", ".bin"));
        // A JSON body and an upload, each a byte every quarter second: the idle time-out never fires,
        // but the JSON misses its 2 s deadline and the upload the minimum rate of its 2 s windows.
        const int json = connectTo(service.port());
        const int upload = connectTo(service.port());
        QVERIFY(json >= 0 && upload >= 0);
        QVERIFY(sendAll(json, "POST /api/v1/feedback HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                  token +
                                  "\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{"));
        QVERIFY(sendAll(upload, put.head(100000) + "a"));
        bool jsonCut = false, uploadCut = false;
        const QDeadlineTimer bound(12000); // a service without these cuts keeps both for ever
        while (!(jsonCut && uploadCut) && !bound.hasExpired()) {
            for (int fd : {json, upload})
                ::send(fd, "a", 1, MSG_NOSIGNAL);
            QTest::qWait(250);
            jsonCut = jsonCut || closedWithin(json, 0);
            uploadCut = uploadCut || closedWithin(upload, 0);
        }
        ::close(json);
        ::close(upload);
        QVERIFY(jsonCut);
        QVERIFY(uploadCut);
        QVERIFY(slowclients::alive(service));
        // The cut upload left nothing: no object, no temporary file, and its signature is spent.
        QVERIFY(!service.waitForLog(QRegularExpression("(PUT /space/\\S+ 400)"), 5000).isEmpty());
        QCOMPARE(service.request("GET", put.key).status, 404);
        QDirIterator files(service.dataDir(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            QVERIFY2(!files.next().contains(".tmp-"), qPrintable(files.filePath()));
        const Reply again =
            service.request("PUT", put.key, "x", {},
                            {{"Authorization", put.authorization}, {"x-cos-security-token", put.token}});
        QCOMPARE(again.status, 403);
        QCOMPARE(again.message(), std::string("上传签名已使用"));
    }

    void gatheredBodiesStayWithinTheirCap() {
        ServiceProcess service;
        QVERIFY(service.start());
        QVERIFY(slowclients::alive(service));
        const long before = slowclients::rssKb(service.pid());
        QVERIFY(before > 0);
        // 160 saves of a 2 MB work from four addresses, each stopped halfway: 160 MB if all were kept.
        // A work's route takes 4 MB, and bodies are gathered before the token is looked at.
        const std::string head = "POST /api/v1/space_templates HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: application/json\r\nContent-Length: 2000000\r\n\r\n";
        const std::string half = head + "{\"structureData\":\"" + std::string(1000000, 'a');
        std::vector<int> fds;
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < 40; ++i) {
                const int fd = slowclients::connectFrom("127.0.0." + std::to_string(2 + a), service.port());
                QVERIFY(fd >= 0);
                timeval wait{10, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
                ::send(fd, half.data(), half.size(), MSG_NOSIGNAL); // a cut one may refuse the rest
                fds.push_back(fd);
            }
        QVERIFY(slowclients::alive(service));
        QCOMPARE(service
                     .api("POST", "/v1/auth/phone/code",
                          Json{{"phone", "13700000004"}, {"action", "login_or_register"}})
                     .code(),
                 0);
        // The oldest went as the newest came: 64 MB of gathered bodies in all.
        const int cut = slowclients::closedCount(fds, 80, 10000);
        QVERIFY2(cut >= 80, std::to_string(cut).c_str());
        const long during = slowclients::rssKb(service.pid());
        QVERIFY2(during - before < 120 * 1024,
                 (std::to_string(before) + " -> " + std::to_string(during)).c_str());
        for (int fd : fds)
            ::close(fd);
        // What the closed bodies held goes back.
        long after = during;
        const QDeadlineTimer settle(5000);
        while ((after = slowclients::rssKb(service.pid())) - before >= 48 * 1024 && !settle.hasExpired())
            QTest::qWait(100);
        QVERIFY2(after - before < 48 * 1024,
                 (std::to_string(before) + " -> " + std::to_string(after)).c_str());
        QVERIFY(slowclients::alive(service));
    }

    void jsonBodiesAreSmallUnlessTheRouteNeedsMore() {
        ServiceProcess service;
        QVERIFY(service.start());
        const std::string token = service.login("13700000005");
        Reply r = service.request("POST", "/api/v1/feedback",
                                  Json{{"type", 1}, {"content", std::string(100 * 1024, 'a')}}.dump(), token);
        QCOMPARE(r.status, 400);
        QCOMPARE(r.code(), 413);
        QVERIFY(r.isEnvelope());
        // A work's document may be large: its route takes it.
        const auto work = [](size_t textBytes) {
            const Json text{{"content", std::string(textBytes, 'a')}, {"fontSize", 40.0}};
            const Json widget{{"id", 1700000000001}, {"type", "text"}, {"textWidget", text}, {"x", 10.0},
                              {"y", 10.0},           {"width", 300.0}, {"height", 60.0}};
            return Json{
                {"type", "card"},
                {"title", "大作品"},
                {"structureData", Json{{"width", 1000.0}, {"height", 1000.0}, {"widgets", {widget}}}}};
        };
        r = service.api("POST", "/v1/space_templates", work(1 << 20), token);
        QCOMPARE(r.code(), 0);
        // Past the route's own limit: refused from the announced length, before the body is read.
        const std::string big = work(5 << 20).dump();
        const int fd = connectTo(service.port());
        QVERIFY(fd >= 0);
        QVERIFY(sendAll(
            fd, "POST /api/v1/space_templates HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(big.size()) +
                    "\r\n\r\n" + big.substr(0, 4096)));
        const std::string answer = testkit::answerOn(fd);
        ::close(fd);
        QVERIFY2(answer.rfind("HTTP/1.1 400", 0) == 0, answer.c_str());
        QVERIFY(answer.find("\"code\":413") != std::string::npos);
    }

    void unfinishedHeadsOfTheAppsAddressNeverLockItOut() {
        ServiceProcess service;
        // No head deadline to speak of: only the per-address cap frees room here.
        QVERIFY(service.start({"--head-timeout", "3600"}));
        std::vector<int> drips;
        for (int i = 0; i < 300; ++i) {
            const int fd = connectTo(service.port());
            QVERIFY(fd >= 0);
            QVERIFY(sendAll(fd, slowclients::kUnfinishedHead));
            drips.push_back(fd);
        }
        // The app comes from the same address: every one of its requests is served.
        QCOMPARE(slowclients::servedOf(service, 40), 40);
        // Past the cap of 64 the oldest unfinished heads went, the newest stay.
        const int cut = slowclients::closedCount(drips, 300 - 64, 10000);
        QVERIFY2(cut >= 300 - 64, std::to_string(cut).c_str());
        for (size_t i = drips.size() - 10; i < drips.size(); ++i)
            QVERIFY(!closedWithin(drips[i], 0));
        for (int fd : drips)
            ::close(fd);
    }

    void aCrowdOfAddressesLeavesRoomAndTheFileLimitIsRaised() {
        rlimit mine{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &mine), 0);
        if (mine.rlim_max < 4096)
            QSKIP("needs a hard limit of at least 4096 open files");
        // The service starts with the usual soft limit and takes the rest itself.
        const rlimit usual{1024, mine.rlim_max}, all{mine.rlim_max, mine.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &usual), 0);
        ServiceProcess service;
        const bool started = service.start();
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &all), 0); // this test's sockets
        QVERIFY(started);
        const QStringList limits = slowclients::procLine(service.pid(), "limits", "Max open files");
        QVERIFY(limits.size() >= 2);
        QCOMPARE(limits[0], limits[1]);
        QCOMPARE(limits[1].toULongLong(), qulonglong(mine.rlim_max));
        // 17 addresses, 60 unfinished heads each.
        std::vector<int> drips;
        for (int a = 0; a < 17; ++a)
            for (int i = 0; i < 60; ++i) {
                const int fd = slowclients::connectFrom("127.0.1." + std::to_string(1 + a), service.port());
                QVERIFY(fd >= 0);
                QVERIFY(sendAll(fd, slowclients::kUnfinishedHead));
                drips.push_back(fd);
            }
        const int served = slowclients::servedOf(service, 40);
        for (int fd : drips)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &mine);
        QCOMPARE(served, 40);
    }
};

MIVORA_TEST(ServiceSlowClientTest)
#include "tst_service_slow_clients.moc"
