// Load of the stand-in service against floors: N keep-alive clients for S seconds, each running a
// mix of SMS login, users/me, nickname change, sign + PUT of 1-64 KiB and a GET whose bytes are
// checked by hash; once alone and once beside 300 connections that drip their head a byte at a
// time. Reads (users/me, GET) are set against the same clients on a bare server of the same
// transport answering a fixed reply; writes against a bare loop doing the same SQLite insert and
// file fdatasync + rename + folder fsync with the same concurrency. Prints reads and writes apart.
// Usage: bench_service_load [clients=200] [seconds=10] [drippers=300]
#include "service/http_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Gives 32 lower-case hex digits over all bytes of the string, zero bytes included, so the same
// helper serves for object keys and for comparing binary bodies.
std::string md5(const std::string& s) {
    return QCryptographicHash::hash(QByteArray::fromStdString(s), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// Follows the service log: the port once it is up, and the SMS codes as they are "sent".
class LogFollower {
public:
    // The thread starts at once, even if the log does not exist yet; run() keeps trying to open
    // it.
    explicit LogFollower(std::string path)
        : m_path(std::move(path))
        , m_thread([this] { run(); }) {}
    // run() looks at m_stop between lines and between its short sleeps, so the join takes a few
    // milliseconds at most once the backlog is read.
    ~LogFollower() {
        m_stop = true;
        m_thread.join();
    }
    // Returns 0 if no start line shows up within 15 seconds; main treats that as a failed start.
    int waitForPort() {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(15), [this] { return m_port > 0; });
        return m_port;
    }
    // Waits up to 5 seconds and returns an empty string if no code came, which the caller then
    // sends as it is. Codes are kept by phone number, so many clients can wait at once without
    // taking each other's.
    std::string waitForCode(const std::string& phone) {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_codes.count(phone) > 0; });
        auto it = m_codes.find(phone);
        if (it == m_codes.end())
            return {};
        std::string code = it->second;
        // A code is handed out once. Left in the map, it would satisfy the client's next login at
        // once with the old code instead of making it wait for the new one.
        m_codes.erase(it);
        return code;
    }

private:
    void run() {
        // Both patterns depend on the exact wording of the service log. If that wording changes,
        // nothing matches and the waits above simply run out. The first captures the port, the
        // second the 11-digit phone and the 4-digit code.
        static const std::regex started(R"(已启动: http://127\.0\.0\.1:(\d+))");
        static const std::regex sms(R"(发送至 (\d{11}) \(login_or_register\) 验证码: (\d{4}))");
        std::ifstream in;
        std::string line, partial;
        while (!m_stop) {
            if (!in.is_open()) {
                in.open(m_path);
                if (!in.is_open()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
            }
            if (!std::getline(in, line)) {
                // Puts together a line the service has written only in part. Text that ends
                // without a newline is still returned as a read but sets the end-of-file flag; the
                // next getline then fails before it empties line, so the piece is still there to
                // save. With "abc" read first and "def" plus a newline later, the joined line is
                // "abcdef".
                partial += line;
                // The end-of-file flag stays set until cleared; without this no later read would
                // see what the service appends.
                in.clear();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            line = partial + line;
            partial.clear();
            std::smatch m;
            if (line.find("[短信]") != std::string::npos && std::regex_search(line, m, sms)) {
                std::lock_guard lock(m_mutex);
                // A newer code for the same phone replaces one that was not collected.
                m_codes[m[1]] = m[2];
                m_cv.notify_all();
            } else if (m_port == 0 && std::regex_search(line, m, started)) {
                // Only this thread writes m_port, so the test above may read it without the lock;
                // the write needs it because waitForPort reads the value from another thread.
                std::lock_guard lock(m_mutex);
                m_port = std::stoi(m[1]);
                m_cv.notify_all();
            }
        }
    }

    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_port = 0;
    std::map<std::string, std::string> m_codes;
    // Must stay the last member: members are built in order of declaration, and run() uses the
    // path, the flag, the mutex and the maps as soon as the thread starts.
    std::thread m_thread;
};

// Result of one run, for a load or for a floor. requests counts every timed call, failed ones too,
// so errors is a part of it and not an addition. byKind holds the raw samples in milliseconds from
// which the per-kind lines are printed.
struct Figures {
    long requests = 0;
    long errors = 0;
    double seconds = 0;
    double p50 = 0, p99 = 0; // ms
    double readP99 = 0, writeP99 = 0;
    std::string firstError;
    std::map<std::string, std::vector<double>> byKind;
};

// Kinds are the labels given to timed() in runLoad. Whatever is not named here counts as a write,
// so code, login and sign are in the write figures along with nickname and put; a new read kind
// has to be added here.
bool isRead(const std::string& kind) {
    return kind == "users/me" || kind == "get";
}

// Takes a copy, so sorting leaves the caller's samples in their order. 200 samples give index 198,
// the second largest; a single sample gives index 0; no samples give 0, which main takes as "no
// ratio".
double p99Of(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

// Connections that send a head a byte now and then and never finish it; one cut by the service is
// opened again, so the count holds through the run.
class Drippers {
public:
    Drippers(int port, int count)
        : m_thread([this, port, count] { run(port, count); }) {}
    // Stopping closes all the connections, as run() does that on its way out. The wait is about a
    // tenth of a second, the length of one sleep slice.
    ~Drippers() {
        m_stop = true;
        m_thread.join();
    }
    // Counts each new attempt after the first round of opens, including those for a slot whose
    // earlier connect failed.
    long reopened() const { return m_reopened; }

private:
    // Returns a connected socket with an unfinished head already sent, or -1, which run() takes as
    // a slot to try again on its next pass.
    static int open(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            // The text stops inside the value of X-Drip, with no line end and no blank line, so
            // each later "a" only makes that value longer and the head never completes. The - 1
            // below leaves out the string's closing zero byte.
            const char head[] = "GET /api/v1/settings HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: ";
            ::send(fd, head, sizeof head - 1, MSG_NOSIGNAL);
            return fd;
        }
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    void run(int port, int count) {
        std::vector<int> fds;
        for (int i = 0; i < count; ++i)
            fds.push_back(open(port));
        while (!m_stop) {
            for (int& fd : fds) {
                // MSG_DONTWAIT keeps one full socket from holding up the rest, and MSG_NOSIGNAL
                // turns a write to a closed connection into an error instead of a SIGPIPE that
                // would end the process. A cut connection may still accept one byte before a send
                // fails, so it can be noticed a pass later.
                if (fd < 0 || ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                    if (fd >= 0)
                        ::close(fd);
                    fd = open(port);
                    ++m_reopened;
                }
            }
            // Each connection gets about one byte a second. The second is slept in ten slices so
            // that the destructor need not wait for all of it.
            for (int i = 0; i < 10 && !m_stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_reopened{0};
    std::thread m_thread;
};

// One client's mix. With floor set, every answer is the fixed envelope and only its status counts.
Figures runLoad(int port, int clients, int seconds, bool floor, LogFollower* log) {
    // Guards all and total. Each client collects into its own vectors and takes this lock once,
    // after its last request, so the clients do not wait for each other while being measured.
    std::mutex merge;
    std::vector<double> all;
    Figures total;
    const auto start = Clock::now();
    // Checked only between rounds: a round under way is finished after this moment, which is why
    // the elapsed time is measured again after the joins rather than taken from seconds.
    const auto end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // The client number is captured by value because the loop changes it; the rest is captured
        // by reference and stays valid since all threads are joined before the function returns.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            // Small requests go out at once; otherwise Nagle's algorithm could hold them back and
            // its delay would show up in the latencies.
            client.set_tcp_nodelay(true);
            client.set_connection_timeout(10);
            client.set_read_timeout(30);
            std::vector<double> latencies;
            latencies.reserve(8192);
            long errors = 0;
            std::string firstError;
            // A fixed seed per client makes runs repeatable. writeFloor uses the same seeds and
            // draws size and bytes in the same order, so its thread c starts with the same objects
            // as client c here.
            std::mt19937 rng(unsigned(c) * 7919u + 1u);
            char phoneText[16];
            // Client 7 becomes 13000000007: eleven digits, as the SMS pattern in LogFollower
            // requires, and different for each client so that codes do not get mixed up.
            std::snprintf(phoneText, sizeof phoneText, "130%08d", c);
            const std::string phone = phoneText;
            std::string token;
            int64_t uid = 0;
            std::map<std::string, std::vector<double>> byKind;
            // Runs one request and records its time whether or not it succeeded. Only what is
            // inside the call is measured, so preparing data and checking answers must stay
            // outside it.
            auto timed = [&](const char* kind, auto&& call) {
                const auto t0 = Clock::now();
                auto r = call();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                latencies.push_back(ms);
                byKind[kind].push_back(ms);
                return r;
            };
            // Counts every failure but keeps only the first text, with the body cut to 200 bytes.
            // A result that tests false means no HTTP answer came at all, and the transport error
            // is shown instead of a status.
            auto fail = [&](const char* what, const httplib::Result& r) {
                ++errors;
                if (firstError.empty())
                    firstError = std::string(what) + ": " +
                                 (r ? std::to_string(r->status) + " " + r->body.substr(0, 200)
                                    : "no answer (" + httplib::to_string(r.error()) + ")");
            };
            auto envelopeOk = [&](const httplib::Result& r) {
                if (!r || r->status != 200)
                    return false;
                if (floor)
                    return true;
                // Parsing with exceptions off gives a discarded value for broken JSON, which is
                // not an object and so fails the check. An object without a code falls back to -1
                // and fails as well.
                const Json j = Json::parse(r->body, nullptr, false);
                return j.is_object() && j.value("code", -1) == 0;
            };
            // Two timed requests: ask for a code, then log in with it. If either fails, the error
            // is counted and token keeps its earlier value, so the round goes on with the old
            // token, or an empty one on round 0.
            auto login = [&] {
                const std::string ask = Json{{"phone", phone}, {"action", "login_or_register"}}.dump();
                auto r = timed(
                    "code", [&] { return client.Post("/api/v1/auth/phone/code", ask, "application/json"); });
                if (!envelopeOk(r))
                    return fail("code", r);
                // The wait for the log is outside timed(), so it adds nothing to the login
                // latency. In floor mode log is null and must not be touched; any code will do
                // there.
                const std::string code = floor ? std::string("0000") : log->waitForCode(phone);
                const std::string body = Json{{"phone", phone}, {"code", code}}.dump();
                r = timed("login",
                          [&] { return client.Post("/api/v1/auth/phone/login", body, "application/json"); });
                if (!envelopeOk(r))
                    return fail("login", r);
                if (!floor)
                    token = Json::parse(r->body)["data"].value("accessToken", "");
                else
                    token = "floor";
            };
            for (int round = 0; Clock::now() < end; ++round) {
                // Logs in on rounds 0, 25, 50 and so on, which keeps logins a small share of the
                // mix. A round left early by continue still counts towards this.
                if (round % 25 == 0)
                    login();
                const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
                auto me = timed("users/me", [&] { return client.Get("/api/v1/users/me", auth); });
                if (!envelopeOk(me)) {
                    fail("users/me", me);
                    // The later steps of a round build on the earlier ones, so a failed users/me,
                    // sign or put ends the round; a failed nickname does not, as nothing after it
                    // depends on it.
                    continue;
                }
                // Asked for once and then kept, since the object keys below are built from it.
                if (!floor && uid == 0)
                    uid = Json::parse(me->body)["data"].value("id", int64_t(0));
                const std::string nick = Json{{"nickname", "用户" + std::to_string(round % 1000)}}.dump();
                auto patch = timed("nickname", [&] {
                    return client.Patch("/api/v1/users/me/nickname", auth, nick, "application/json");
                });
                if (!envelopeOk(patch))
                    fail("nickname", patch);

                const std::string u = std::to_string(uid);
                // For user 7 in round 9 this is /space/, md5 of "7", a slash, "7", md5 of
                // "/bench/1" and .bin. The round modulo 8 gives each client eight objects that it
                // overwrites in turn, so disk use stays bounded while both new and replaced
                // objects are exercised.
                const std::string key =
                    "/space/" + md5(u) + "/" + u + md5("/bench/" + std::to_string(round % 8)) + ".bin";
                auto sign = timed("sign", [&] {
                    return client.Post("/api/v1/access/cos/direct_sign", auth,
                                       Json{{"resourcePath", key}}.dump(), "application/json");
                });
                if (!envelopeOk(sign)) {
                    fail("sign", sign);
                    continue;
                }
                // The empty object in floor mode makes both value() calls below return their empty
                // defaults, so the same PUT code runs without a signature.
                Json s = floor ? Json::object() : Json::parse(sign->body)["data"];
                // From 1024 to 65535 bytes: the remainder runs from 0 to 64511. Filling the object
                // happens before the timer starts.
                std::string object(1024 + rng() % (63 * 1024), '\0');
                for (auto& ch : object)
                    ch = char(rng());
                const httplib::Headers signedHeaders = {
                    {"Authorization", s.value("authorization", "")},
                    {"x-cos-security-token", s.value("securityToken", "")}};
                auto put = timed("put", [&] {
                    return client.Put(key, signedHeaders, object, "application/octet-stream");
                });
                if (!put || put->status != 200) {
                    fail("put", put);
                    continue;
                }
                auto get = timed("get", [&] { return client.Get(key); });
                // The hash comparison shows that the bytes just put are the bytes served. The
                // floor server answers with its envelope instead, so there only the status is
                // checked.
                if (!get || get->status != 200 || (!floor && md5(get->body) != md5(object)))
                    fail("get", get);
            }
            std::lock_guard lock(merge);
            all.insert(all.end(), latencies.begin(), latencies.end());
            for (auto& [kind, values] : byKind)
                total.byKind[kind].insert(total.byKind[kind].end(), values.begin(), values.end());
            total.errors += errors;
            if (total.firstError.empty())
                total.firstError = firstError;
        });
    }
    for (auto& t : threads)
        t.join();
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    total.requests = long(all.size());
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        total.p50 = all[all.size() / 2];
        total.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    // The samples themselves are pooled before the percentile is taken; p99 values of separate
    // kinds could not be combined into one.
    std::vector<double> reads, writes;
    for (const auto& [kind, values] : total.byKind)
        (isRead(kind) ? reads : writes)
            .insert((isRead(kind) ? reads : writes).end(), values.begin(), values.end());
    total.readP99 = p99Of(reads);
    total.writeP99 = p99Of(writes);
    return total;
}

// Takes the figures by non-const reference because it sorts the samples of each kind in place to
// read the percentiles from them.
void print(const char* name, Figures& f) {
    std::printf("%-6s requests %ld in %.1f s: %.0f req/s, errors %ld, p50 %.2f ms, p99 %.2f ms; "
                "reads p99 %.2f ms, writes p99 %.2f ms\n",
                name, f.requests, f.seconds, f.requests / f.seconds, f.errors, f.p50, f.p99, f.readP99,
                f.writeP99);
    for (auto& [kind, values] : f.byKind) {
        std::sort(values.begin(), values.end());
        std::printf("       %-9s %7zu  p50 %7.2f ms  p99 %7.2f ms\n", kind.c_str(), values.size(),
                    values[values.size() / 2], values[std::min(values.size() - 1, values.size() * 99 / 100)]);
    }
    if (!f.firstError.empty())
        std::printf("       first error: %s\n", f.firstError.c_str());
}

// The write floor: per operation, a file of 1-64 KiB written, fdatasync'ed, renamed into place and
// its folder fsync'ed, then one row inserted on a single WAL connection (synchronous=NORMAL),
// by as many threads as there are clients.
Figures writeFloor(const QString& folder, int clients, int seconds) {
    const std::string dir = folder.toStdString();
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/floor.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE objects (object_key TEXT "
                 "PRIMARY KEY, content_type TEXT, size INTEGER, user_id INTEGER, updated_at INTEGER);",
                 nullptr, nullptr, nullptr);
    // One connection is shared by all threads, so the whole span from prepare to finalize is held
    // under this lock. Waiting for it is part of the measured time, as queueing for the single
    // writer belongs to the floor.
    std::mutex dbMutex;
    std::mutex merge;
    std::vector<double> all;
    Figures total;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            std::mt19937 rng(unsigned(c) * 7919u + 1u);
            std::vector<double> latencies;
            // Opened once per thread, outside the timed part, and used only to fsync the folder
            // after each rename.
            const int folderFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (int round = 0; Clock::now() < end; ++round) {
                std::string object(1024 + rng() % (63 * 1024), '\0');
                for (auto& ch : object)
                    ch = char(rng());
                // Client 3 in round 9 writes o3-1. As in runLoad, eight names per client are
                // reused, so after the first eight rounds the rename replaces a file and the
                // insert becomes an update.
                const std::string target = dir + "/o" + std::to_string(c) + "-" + std::to_string(round % 8);
                const std::string temp = target + ".tmp";
                const auto t0 = Clock::now();
                const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                // The steps are chained so that a failed open or short write skips the sync and,
                // below, the rename.
                bool ok = fd >= 0 && ::write(fd, object.data(), object.size()) == ssize_t(object.size()) &&
                          ::fdatasync(fd) == 0;
                if (fd >= 0)
                    ::close(fd);
                // The order matters: the data is synced before the rename, so the final name never
                // refers to contents not yet on disk, and the folder is synced after it so that
                // the rename itself lasts.
                ok = ok && ::rename(temp.c_str(), target.c_str()) == 0 && ::fsync(folderFd) == 0;
                {
                    std::lock_guard lock(dbMutex);
                    sqlite3_stmt* st = nullptr;
                    sqlite3_prepare_v2(
                        db,
                        "INSERT INTO objects VALUES (?, 'application/octet-stream', ?, ?, ?) ON "
                        "CONFLICT(object_key) DO UPDATE SET size = excluded.size, "
                        "updated_at = excluded.updated_at",
                        -1, &st, nullptr);
                    sqlite3_bind_text(st, 1, target.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(st, 2, int64_t(object.size()));
                    sqlite3_bind_int64(st, 3, c);
                    sqlite3_bind_int64(st, 4, round);
                    // The step comes first in the expression so that the row is written even when
                    // the file part failed; with ok in front, && would skip it.
                    ok = sqlite3_step(st) == SQLITE_DONE && ok;
                    sqlite3_finalize(st);
                }
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (!ok) {
                    std::lock_guard lock(merge);
                    ++total.errors;
                }
            }
            ::close(folderFd);
            std::lock_guard lock(merge);
            all.insert(all.end(), latencies.begin(), latencies.end());
            auto& kind = total.byKind["write"];
            kind.insert(kind.end(), latencies.begin(), latencies.end());
        });
    for (auto& t : threads)
        t.join();
    sqlite3_close(db);
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    total.requests = long(all.size());
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        total.p50 = all[all.size() / 2];
        total.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    // Every operation here is a write, so the overall p99 is also the write p99; readP99 stays 0.
    total.writeP99 = total.p99;
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument ends up as 1 here and for
    // the seconds. For the drippers 0 is allowed and means a second run without slow connections.
    const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const int drippers = argc > 3 ? std::max(0, std::atoi(argv[3])) : 300;

    // Declared before the process and the log follower so that it is destroyed after them, on the
    // early return too: the folder is removed only when neither uses it any more.
    QTemporaryDir dir;
    const QString logPath = dir.path() + "/service.log";
    QProcess service;
    service.setStandardOutputFile(logPath);
    service.setStandardErrorFile(dir.path() + "/service.err");
    // Login is part of the mix: the SMS limits meant for strangers are lifted for these clients, and
    // all of them come from one address.
    service.start(MIVORA_SERVICE_BIN,
                  {"--data", dir.path() + "/data", "--port", "0", "--host", "127.0.0.1", "--sms-interval",
                   "0", "--sms-daily-limit", "100000", "--sms-per-minute", "100000", "--threads", "0",
                   "--max-connections-per-address", "100000"});
    LogFollower log(logPath.toStdString());
    // The service is started with port 0 and so picks a free one itself; its log is the only place
    // the bench learns which.
    const int port = log.waitForPort();
    if (port <= 0) {
        std::fprintf(stderr, "service did not start\n");
        return 1;
    }

    std::printf("%d keep-alive clients x %d s each; mix: login, users/me, nickname, sign + PUT 1-64 KiB, "
                "GET with hash check; reads: users/me, GET\n",
                clients, seconds);
    Figures ours = runLoad(port, clients, seconds, false, &log);
    print("ours", ours);
    long reopened = 0;
    Figures dripped;
    {
        // The inner block bounds the life of the slow connections: they are closed when it ends,
        // before the service is told to stop. The count is read just before that.
        Drippers drip(port, drippers);
        dripped = runLoad(port, clients, seconds, false, &log);
        reopened = drip.reopened();
    }
    // The service is stopped before the floors are measured so that it does not compete with them
    // for processor and disk. It gets up to 10 seconds to finish.
    service.terminate();
    service.waitForFinished(10000);
    std::printf("with %d drip-fed connections (%ld cut by the head deadline and opened again):\n", drippers,
                reopened);
    print("ours", dripped);

    // The read floor: the same clients against a bare server of the same transport, fixed reply.
    mivora::service::HttpServer floorServer;
    mivora::service::HttpServer::Limits limits;
    // Four workers per hardware thread, held between 16 and 256: 8 threads give 32, and 2 threads,
    // or an unknown count reported as 0, give 16.
    limits.workers = int(std::clamp(std::thread::hardware_concurrency() * 4, 16u, 256u));
    limits.waitingWorkers = limits.workers;
    limits.connectionsPerAddress = 100000;
    floorServer.setLimits(limits);
    const std::string envelope = R"({"code":0,"message":"成功","data":null,"errors":null})";
    auto answer = [&envelope](const mivora::service::HttpRequest&, mivora::service::HttpResponse& res,
                              const mivora::service::ContentReader& reader) {
        // Takes in the uploaded body and drops it, so the floor also bears the cost of receiving
        // the bytes and not just that of answering.
        reader([](const char*, size_t) { return true; });
        res.set_content(envelope, "application/json; charset=utf-8");
    };
    floorServer.Get(".*",
                    [&envelope](const mivora::service::HttpRequest&, mivora::service::HttpResponse& res) {
                        res.set_content(envelope, "application/json; charset=utf-8");
                    });
    floorServer.Post(".*", answer, 1 << 20);
    floorServer.Put(".*", answer, 0);
    floorServer.Patch(".*", answer, 1 << 20);
    std::string error;
    // Bound here, before the thread starts, so the chosen port is known by the time the clients
    // are launched.
    const int floorPort = floorServer.bind("127.0.0.1", 0, error);
    std::thread floorThread([&] { floorServer.listen(); });
    Figures base = runLoad(floorPort, clients, seconds, true, nullptr);
    // Stop has to come before the join, which waits for listen() to return.
    floorServer.stop();
    floorThread.join();
    print("floor", base);

    QTemporaryDir writeDir;
    Figures writes = writeFloor(writeDir.path(), clients, seconds);
    print("wfloor", writes);

    // The run with slow connections is the one set against the floors, not the quiet one. A floor
    // without samples gives a ratio of 0 instead of a division by zero.
    const double readRatio = base.readP99 > 0 ? dripped.readP99 / base.readP99 : 0;
    const double writeRatio = writes.writeP99 > 0 ? dripped.writeP99 / writes.writeP99 : 0;
    // Relative change between the two service runs: 10 ms alone and 11.5 ms beside the drippers
    // give 0.15, printed as +15 %. A negative value means the second run was faster.
    const double dripChange = ours.readP99 > 0 ? (dripped.readP99 - ours.readP99) / ours.readP99 : 0;
    std::printf("reads p99 %.2f ms / floor %.2f ms = %.2f; writes p99 %.2f ms / floor %.2f ms = %.2f\n",
                dripped.readP99, base.readP99, readRatio, dripped.writeP99, writes.writeP99, writeRatio);
    std::printf("drip-fed connections change the read p99 by %+.0f %% (target < 20 %%)\n", dripChange * 100);
    std::printf("ratio ours/floor: %.2f (target <= 2)\n", std::max(readRatio, writeRatio));
    // Only failed requests in any of the four runs decide the exit code. Missing the printed
    // targets does not change it, so a script that cares about them has to read the output.
    const long errors = ours.errors + dripped.errors + base.errors + writes.errors;
    return errors == 0 ? 0 : 1;
}
