// The real service under parallel requests: writes from many connections all land once
// acknowledged, limits that are checked before a write hold when the requests race, and what was
// acknowledged is still there after the process is killed.
#include "raw_socket.h"
#include "space_upload.h"
#include "test_kit.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

namespace {
// Runs body(thread index) on n threads at once and waits for all.
template <typename Fn> void inParallel(int n, Fn body) {
    // Each thread takes its index by value, because t changes as the loop goes on, and body by
    // reference, which holds because it outlives the join below.
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t)
        threads.emplace_back([&body, t] { body(t); });
    // Waiting here is required: destroying a joinable std::thread calls std::terminate, and the
    // callers read the containers and counters filled by body right after this returns.
    for (auto& thread : threads)
        thread.join();
}

// Reads the account's group titles of one type as a set, so that the listing can be compared with
// what the clients recorded, whatever order the service lists it in.
std::set<std::string> groupTitles(ServiceProcess& service, const std::string& type,
                                  const std::string& token) {
    std::set<std::string> titles;
    const Json list = service.api("GET", "/v1/space_collections?type=" + type, nullptr, token).data();
    // An answer that is no array is read as an empty list. A failed request then gives an empty
    // set, and the caller's comparison reports it.
    for (const Json& group : list.is_array() ? list : Json::array())
        titles.insert(group.value("title", std::string()));
    return titles;
}
} // namespace

// Each slot starts a service of its own with the thread count it needs. Worker bodies only record
// results in atomics or under a mutex. The checks run on the test's own thread after inParallel
// has joined, because a failed QVERIFY or QCOMPARE merely returns from the function it stands in.
class ServiceConcurrencyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Three races on one account: a count limit, separate uploads, and one signature used several
    // times.
    void parallelWritesLandOnceAndLimitsHold() {
        ServiceProcess service;
        QVERIFY(service.start({"--threads", "32"}));
        const std::string token = service.login("13800000031");
        QVERIFY(!token.empty());
        const int64_t uid = service.api("GET", "/v1/users/me", nullptr, token).data().value("id", int64_t(0));

        // 120 group creations race for a limit of 100: exactly 100 land, each acknowledged one listed.
        const std::string type = "space_asset_font";
        // Guards acknowledged, which all threads insert into. The refusals need no lock because
        // their counter is atomic.
        std::mutex mutex;
        std::set<std::string> acknowledged;
        std::atomic<int> refused{0};
        inParallel(12, [&](int t) {
            for (int i = 0; i < 10; ++i) {
                // Titles are unique over all threads, such as g3-7 for thread 3 and its eighth
                // request, so a lost write shows up as a particular missing title.
                const std::string title = "g" + std::to_string(t) + "-" + std::to_string(i);
                const Reply r =
                    service.api("POST", "/v1/space_collections",
                                Json{{"type", type}, {"title", title}, {"description", ""}}, token);
                // Only two outcomes are counted: success, or a 400 whose text names the limit. A
                // request that ends in another way is in neither figure, so the 100 and 20 below,
                // which make up all 120, would not be met.
                if (r.code() == 0) {
                    std::lock_guard lock(mutex);
                    acknowledged.insert(title);
                } else if (r.code() == 400 && r.message().find("上限") != std::string::npos) {
                    ++refused;
                }
            }
        });
        // If the service counted and inserted in separate steps, two requests could both see 99
        // groups and both be accepted, which would push this above 100.
        QCOMPARE(int(acknowledged.size()), 100);
        QCOMPARE(refused.load(), 20);
        // Equality works both ways: it catches an acknowledged group that is not listed, and a
        // listed one that was not acknowledged.
        QCOMPARE(groupTitles(service, type, token), acknowledged);

        // Uploads from many connections: every object holds its own bytes.
        std::atomic<int> stored{0};
        inParallel(8, [&](int t) {
            for (int i = 0; i < 4; ++i) {
                const std::string key = testkit::spaceKey(uid, "/p/" + std::to_string(t * 10 + i), ".bin");
                // Length and letter both depend on the thread. Thread 3 at i = 2 sends 2302 times
                // 'd', so bytes that ended up under another key would not compare equal.
                const std::string bytes(size_t(2000 + t * 100 + i), char('a' + t));
                // The object is read back at once, while other threads are still uploading, and
                // counts only if both the upload and the comparison succeed.
                if (testkit::uploadObject(service, token, key, bytes, "application/octet-stream") &&
                    service.request("GET", key).raw == bytes)
                    ++stored;
            }
        });
        QCOMPARE(stored.load(), 32);

        // One signature, several uploads at once: exactly one is stored.
        const std::string key = testkit::spaceKey(uid, "/p/once", ".bin");
        // The signature is fetched once, before the threads start, and all six uploads send the
        // same two headers.
        const Json sig =
            service.api("POST", "/v1/access/cos/direct_sign", Json{{"resourcePath", key}}, token).data();
        const httplib::Headers headers = {
            {"Authorization", sig.value("authorization", std::string())},
            {"x-cos-security-token", sig.value("securityToken", std::string())}};
        std::atomic<int> accepted{0}, forbidden{0};
        inParallel(6, [&](int t) {
            // Every thread has a client of its own, so the six uploads travel on separate
            // connections. The 256 KiB bodies give the transfers time to overlap.
            httplib::Client client("127.0.0.1", service.port());
            auto r = client.Put(key.c_str(), headers, std::string(size_t(256 * 1024), char('0' + t)),
                                "application/octet-stream");
            // A transport failure leaves r empty and is counted nowhere, so the expected 1 and 5
            // also show that all six uploads got an answer.
            if (r && r->status == 200)
                ++accepted;
            else if (r && r->status == 403)
                ++forbidden;
        });
        QCOMPARE(accepted.load(), 1);
        QCOMPARE(forbidden.load(), 5);
    }

    // SIGPIPE is ignored because writing to a socket that the service has closed would otherwise
    // end the test process instead of returning an error.
    void readsDoNotQueueBehindStalledWrites() {
        // Two workers a lane, both taken by uploads that stop halfway: reads still answer at once,
        // and the uploads land once their bytes come.
        std::signal(SIGPIPE, SIG_IGN);
        ServiceProcess service;
        QVERIFY(service.start({"--threads", "2"}));
        const std::string token = service.login("13800000034");
        const int64_t uid = service.api("GET", "/v1/users/me", nullptr, token).data().value("id", int64_t(0));
        QVERIFY(uid > 0);
        // Stored before the workers are taken, so that there is an object to read while both
        // uploads hang.
        QVERIFY(testkit::uploadObject(service, token, testkit::spaceKey(uid, "/r/done", ".bin"), "kept",
                                      "application/octet-stream"));

        // The request announces twice this size, 2048 bytes, and sends 1024, so the service has to
        // wait for the rest.
        const std::string half(1024, 'h');
        std::vector<int> stalled;
        for (int i = 0; i < 2; ++i) {
            const std::string key = testkit::spaceKey(uid, "/r/" + std::to_string(i), ".bin");
            const Json sig =
                service.api("POST", "/v1/access/cos/direct_sign", Json{{"resourcePath", key}}, token).data();
            const int fd = testkit::connectTo(service.port());
            QVERIFY(fd >= 0);
            // A raw socket is used because the request has to stop in the middle of its body and
            // go on later.
            QVERIFY(testkit::sendAll(
                fd, "PUT " + key + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " +
                        sig.value("authorization", std::string()) +
                        "\r\nx-cos-security-token: " + sig.value("securityToken", std::string()) +
                        "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                        std::to_string(half.size() * 2) + "\r\nConnection: close\r\n\r\n" + half));
            // Kept in the order of the keys: the descriptor at index i belongs to /r/i, which the
            // last loop relies on.
            stalled.push_back(fd);
        }
        // Nothing tells the test when the workers are taken, hence the fixed wait. Reads sent
        // earlier could find a free worker and prove nothing.
        QTest::qWait(300); // both uploads reach their workers

        httplib::Client client("127.0.0.1", service.port());
        // This timeout turns queueing into a failure: a read stuck behind the uploads gives an
        // empty result after three seconds.
        client.set_read_timeout(3);
        const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
        const auto me = client.Get("/api/v1/users/me", auth);
        QVERIFY(me && me->status == 200);
        QCOMPARE(Json::parse(me->body, nullptr, false)["data"].value("id", int64_t(0)), uid);
        const auto object = client.Get(testkit::spaceKey(uid, "/r/done", ".bin"));
        QVERIFY(object && object->status == 200);
        QCOMPARE(object->body, std::string("kept"));

        // The missing halves are sent only after both reads were answered, so the uploads were
        // still open during the reads.
        for (size_t i = 0; i < stalled.size(); ++i) {
            QVERIFY(testkit::sendAll(stalled[i], half));
            const std::string answer = testkit::answerOn(stalled[i]);
            ::close(stalled[i]);
            QVERIFY2(answer.rfind("HTTP/1.1 200", 0) == 0, answer.c_str());
            QCOMPARE(service.request("GET", testkit::spaceKey(uid, "/r/" + std::to_string(i), ".bin")).raw,
                     half + half);
        }
    }

    void parallelWrongCodesStopAtTheTryLimit() {
        ServiceProcess service;
        QVERIFY(service.start({"--threads", "32", "--sms-interval", "0"}));
        const std::string phone = "13800000032";
        const std::string code = service.sendCode(phone, "login_or_register");
        QVERIFY(!code.empty());
        // The guess has to differ from the real code, so 1111 stands in when that code happens to
        // be 0000.
        const std::string wrong = code == "0000" ? "1111" : "0000";
        std::atomic<int> wrongAnswers{0}, lockedAnswers{0};
        inParallel(16, [&](int) {
            const Reply r =
                service.api("POST", "/v1/auth/phone/login", Json{{"phone", phone}, {"code", wrong}});
            if (r.message() == "验证码错误")
                ++wrongAnswers;
            else if (r.message() == "验证码错误次数过多，请稍后重新获取")
                ++lockedAnswers;
        });
        // The 16 guesses split into 5 counted tries and 11 locked answers. A try counter that is
        // read and raised in separate steps would let more than five through.
        QCOMPARE(wrongAnswers.load(), 5);
        QCOMPARE(lockedAnswers.load(), 11);
        // Once the tries are used up, even the right code is refused, so a guesser who reaches it
        // late gains nothing.
        const Reply right =
            service.api("POST", "/v1/auth/phone/login", Json{{"phone", phone}, {"code", code}});
        QCOMPARE(right.message(), std::string("验证码错误次数过多，请稍后重新获取"));
    }

    void acknowledgedWritesSurviveAKill() {
        ServiceProcess service;
        QVERIFY(service.start({"--threads", "32"}));
        const std::string token = service.login("13800000033");
        const int64_t uid = service.api("GET", "/v1/users/me", nullptr, token).data().value("id", int64_t(0));
        QVERIFY(uid > 0);
        const std::string type = "space_asset_image";
        // Guards both containers. It is taken only after the two requests are done, as holding it
        // during them would make the writes run one after another.
        std::mutex mutex;
        std::set<std::string> groups;
        std::vector<std::pair<std::string, std::string>> objects;
        inParallel(8, [&](int t) {
            for (int i = 0; i < 6; ++i) {
                const std::string title = "k" + std::to_string(t) + "-" + std::to_string(i);
                const bool grouped =
                    service
                        .api("POST", "/v1/space_collections",
                             Json{{"type", type}, {"title", title}, {"description", ""}}, token)
                        .code() == 0;
                const std::string key = testkit::spaceKey(uid, "/k/" + title, ".bin");
                const std::string bytes(size_t(3000 + t * 10 + i), char('A' + t));
                const bool uploaded =
                    testkit::uploadObject(service, token, key, bytes, "application/octet-stream");
                std::lock_guard lock(mutex);
                if (grouped)
                    groups.insert(title);
                if (uploaded)
                    objects.emplace_back(key, bytes);
            }
        });
        // All 8 x 6 = 48 writes of each sort must be acknowledged first. Otherwise the comparisons
        // after the restart could pass with little or nothing to compare.
        QCOMPARE(int(groups.size()), 48);
        QCOMPARE(int(objects.size()), 48);

        // Killed right after the last answer: no clean shutdown, nothing flushed on the way out.
        service.kill();
        QVERIFY(service.start({"--threads", "32"}));
        // The token dates from before the kill, so the login has to survive too: without it the
        // listing would come back empty and differ from groups.
        QCOMPARE(groupTitles(service, type, token), groups);
        for (const auto& [key, bytes] : objects)
            QVERIFY(service.request("GET", key).raw == bytes);
    }
};

MIVORA_TEST(ServiceConcurrencyTest)
#include "tst_service_concurrency.moc"
