// Starts mivora-service, logs in by SMS, uploads one object, then runs N parallel keep-alive
// clients for S seconds alternating GET /api/v1/users/me and a storage GET. Prints requests per
// second and errors. Usage: bench_service_load [clients=50] [seconds=10]
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using Json = nlohmann::json;

static QString waitFor(const QString& logPath, const QRegularExpression& re) {
    for (int i = 0; i < 200; ++i) {
        QFile f(logPath);
        if (f.open(QIODevice::ReadOnly)) {
            const auto m = re.match(QString::fromUtf8(f.readAll()));
            if (m.hasMatch())
                return m.captured(1);
        }
        QThread::msleep(25);
    }
    return {};
}

static std::string md5(const std::string& s) {
    return QCryptographicHash::hash(QByteArray::fromStdString(s), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    QTemporaryDir dir;
    const QString logPath = dir.path() + "/service.log";
    QProcess service;
    service.setStandardOutputFile(logPath);
    service.setStandardErrorFile(dir.path() + "/service.err");
    service.start(MIVORA_SERVICE_BIN, {"--data", dir.path() + "/data", "--port", "0", "--host", "127.0.0.1"});
    const int port = waitFor(logPath, QRegularExpression(R"(已启动: http://127\.0\.0\.1:(\d+))")).toInt();
    if (port <= 0) {
        std::fprintf(stderr, "service did not start\n");
        return 1;
    }

    httplib::Client setup("127.0.0.1", port);
    const std::string phone = "13000000001";
    setup.Post("/api/v1/auth/phone/code", Json{{"phone", phone}, {"action", "login_or_register"}}.dump(),
               "application/json");
    const std::string code = waitFor(logPath, QRegularExpression("验证码: (\\d{4})")).toStdString();
    auto login = setup.Post("/api/v1/auth/phone/login", Json{{"phone", phone}, {"code", code}}.dump(),
                            "application/json");
    const std::string token =
        login ? Json::parse(login->body, nullptr, false)["data"].value("accessToken", "") : "";
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    auto me = setup.Get("/api/v1/users/me", auth);
    const int64_t uid = me ? Json::parse(me->body, nullptr, false)["data"].value("id", int64_t(0)) : 0;
    const std::string key =
        "/space/" + md5(std::to_string(uid)) + "/" + std::to_string(uid) + md5("/bench.bin") + ".bin";
    auto sign = setup.Post("/api/v1/access/cos/direct_sign", auth, Json{{"resourcePath", key}}.dump(),
                           "application/json");
    const Json s = sign ? Json::parse(sign->body, nullptr, false)["data"] : Json();
    const std::string object(64 * 1024, 'x');
    auto put = setup.Put(key.c_str(),
                         {{"Authorization", s.value("authorization", "")},
                          {"x-cos-security-token", s.value("securityToken", "")}},
                         object, "application/octet-stream");
    if (token.empty() || uid <= 0 || !put || put->status != 200) {
        std::fprintf(stderr, "set-up failed (login or upload)\n");
        return 1;
    }

    std::atomic<long> requests{0}, errors{0}, meCount{0}, getCount{0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            bool odd = c % 2;
            while (std::chrono::steady_clock::now() < end) {
                odd = !odd;
                auto r = odd ? client.Get("/api/v1/users/me", auth) : client.Get(key.c_str());
                ++requests;
                (odd ? meCount : getCount)++;
                const bool ok =
                    r && r->status == 200 &&
                    (odd ? r->body.find("\"code\":0") != std::string::npos : r->body.size() == object.size());
                if (!ok)
                    ++errors;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    service.terminate();
    service.waitForFinished(5000);

    std::printf("mivora-service load: %d clients x %d s\n", clients, seconds);
    std::printf("  requests: %ld (users/me %ld, storage GET of 64 KiB %ld)\n", requests.load(),
                meCount.load(), getCount.load());
    std::printf("  requests per second: %.0f\n", double(requests.load()) / seconds);
    std::printf("  errors: %ld\n", errors.load());
    return errors.load() == 0 ? 0 : 1;
}
