// Load of the stand-in service against a floor: N keep-alive clients for S seconds, each running a
// mix of SMS login, users/me, nickname change, sign + PUT of 1-64 KiB and a GET whose bytes are
// checked by hash. The same clients then run against a minimal cpp-httplib server that answers a
// fixed envelope (the floor). Prints throughput, errors and p50/p99 of both and the p99 ratio.
// Usage: bench_service_load [clients=200] [seconds=20]
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <vector>

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

std::string md5(const std::string& s) {
    return QCryptographicHash::hash(QByteArray::fromStdString(s), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// Follows the service log: the port once it is up, and the SMS codes as they are "sent".
class LogFollower {
public:
    explicit LogFollower(std::string path)
        : m_path(std::move(path))
        , m_thread([this] { run(); }) {}
    ~LogFollower() {
        m_stop = true;
        m_thread.join();
    }
    int waitForPort() {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(15), [this] { return m_port > 0; });
        return m_port;
    }
    std::string waitForCode(const std::string& phone) {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_codes.count(phone) > 0; });
        auto it = m_codes.find(phone);
        if (it == m_codes.end())
            return {};
        std::string code = it->second;
        m_codes.erase(it);
        return code;
    }

private:
    void run() {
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
                partial += line;
                in.clear();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            line = partial + line;
            partial.clear();
            std::smatch m;
            if (line.find("[短信]") != std::string::npos && std::regex_search(line, m, sms)) {
                std::lock_guard lock(m_mutex);
                m_codes[m[1]] = m[2];
                m_cv.notify_all();
            } else if (m_port == 0 && std::regex_search(line, m, started)) {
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
    std::thread m_thread;
};

struct Figures {
    long requests = 0;
    long errors = 0;
    double seconds = 0;
    double p50 = 0, p99 = 0; // ms
    std::string firstError;
    std::map<std::string, std::vector<double>> byKind;
};

// One client's mix. With floor set, every answer is the fixed envelope and only its status counts.
Figures runLoad(int port, int clients, int seconds, bool floor, LogFollower* log) {
    std::mutex merge;
    std::vector<double> all;
    Figures total;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_connection_timeout(10);
            client.set_read_timeout(30);
            std::vector<double> latencies;
            latencies.reserve(8192);
            long errors = 0;
            std::string firstError;
            std::mt19937 rng(unsigned(c) * 7919u + 1u);
            char phoneText[16];
            std::snprintf(phoneText, sizeof phoneText, "130%08d", c);
            const std::string phone = phoneText;
            std::string token;
            int64_t uid = 0;
            std::map<std::string, std::vector<double>> byKind;
            auto timed = [&](const char* kind, auto&& call) {
                const auto t0 = Clock::now();
                auto r = call();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                latencies.push_back(ms);
                byKind[kind].push_back(ms);
                return r;
            };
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
                const Json j = Json::parse(r->body, nullptr, false);
                return j.is_object() && j.value("code", -1) == 0;
            };
            auto login = [&] {
                const std::string ask = Json{{"phone", phone}, {"action", "login_or_register"}}.dump();
                auto r = timed(
                    "code", [&] { return client.Post("/api/v1/auth/phone/code", ask, "application/json"); });
                if (!envelopeOk(r))
                    return fail("code", r);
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
                if (round % 25 == 0)
                    login();
                const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
                auto me = timed("users/me", [&] { return client.Get("/api/v1/users/me", auth); });
                if (!envelopeOk(me)) {
                    fail("users/me", me);
                    continue;
                }
                if (!floor && uid == 0)
                    uid = Json::parse(me->body)["data"].value("id", int64_t(0));
                const std::string nick = Json{{"nickname", "用户" + std::to_string(round % 1000)}}.dump();
                auto patch = timed("nickname", [&] {
                    return client.Patch("/api/v1/users/me/nickname", auth, nick, "application/json");
                });
                if (!envelopeOk(patch))
                    fail("nickname", patch);

                const std::string u = std::to_string(uid);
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
                Json s = floor ? Json::object() : Json::parse(sign->body)["data"];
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
    return total;
}

void print(const char* name, Figures& f) {
    std::printf("%-6s requests %ld in %.1f s: %.0f req/s, errors %ld, p50 %.2f ms, p99 %.2f ms\n", name,
                f.requests, f.seconds, f.requests / f.seconds, f.errors, f.p50, f.p99);
    for (auto& [kind, values] : f.byKind) {
        std::sort(values.begin(), values.end());
        std::printf("       %-9s %7zu  p50 %7.2f ms  p99 %7.2f ms\n", kind.c_str(), values.size(),
                    values[values.size() / 2], values[std::min(values.size() - 1, values.size() * 99 / 100)]);
    }
    if (!f.firstError.empty())
        std::printf("       first error: %s\n", f.firstError.c_str());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

    QTemporaryDir dir;
    const QString logPath = dir.path() + "/service.log";
    QProcess service;
    service.setStandardOutputFile(logPath);
    service.setStandardErrorFile(dir.path() + "/service.err");
    // Login is part of the mix: the SMS limits meant for strangers are lifted for these clients.
    service.start(MIVORA_SERVICE_BIN,
                  {"--data", dir.path() + "/data", "--port", "0", "--host", "127.0.0.1", "--sms-interval",
                   "0", "--sms-daily-limit", "100000", "--sms-per-minute", "100000", "--threads", "0"});
    LogFollower log(logPath.toStdString());
    const int port = log.waitForPort();
    if (port <= 0) {
        std::fprintf(stderr, "service did not start\n");
        return 1;
    }

    std::printf("%d keep-alive clients x %d s each; mix: login, users/me, nickname, sign + PUT 1-64 KiB, "
                "GET with hash check\n",
                clients, seconds);
    Figures ours = runLoad(port, clients, seconds, false, &log);
    service.terminate();
    service.waitForFinished(10000);
    print("ours", ours);

    // The floor: the same clients against a server that only answers a fixed envelope.
    httplib::Server floorServer;
    const size_t workers = size_t(std::max(256u, std::thread::hardware_concurrency() * 32));
    floorServer.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    floorServer.set_tcp_nodelay(true);
    floorServer.set_keep_alive_max_count(1000);
    // Same socket set-up as the service: the library's listen backlog of 5 is raised after bind.
    int floorFd = -1;
    floorServer.set_socket_options([&floorFd](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        floorFd = sock;
    });
    const std::string envelope = R"({"code":0,"message":"成功","data":null,"errors":null})";
    auto answer = [&envelope](const httplib::Request&, httplib::Response& res) {
        res.set_content(envelope, "application/json; charset=utf-8");
    };
    floorServer.Get(".*", answer);
    floorServer.Post(".*", answer);
    floorServer.Put(".*", answer);
    floorServer.Patch(".*", answer);
    const int floorPort = floorServer.bind_to_any_port("127.0.0.1");
    if (floorFd >= 0)
        ::listen(floorFd, 4096);
    std::thread floorThread([&] { floorServer.listen_after_bind(); });
    while (!floorServer.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Figures base = runLoad(floorPort, clients, seconds, true, nullptr);
    floorServer.stop();
    floorThread.join();
    print("floor", base);

    const double ratio = base.p99 > 0 ? ours.p99 / base.p99 : 0;
    std::printf("ratio ours-p99/floor-p99: %.2f (target <= 3)\n", ratio);
    return ours.errors == 0 && base.errors == 0 ? 0 : 1;
}
