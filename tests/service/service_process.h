#pragma once
// Starts the real mivora-service on a free loopback port with a temporary data folder and
// talks to it over HTTP.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

namespace testkit {

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0; // 0 when no answer came
    Json body;      // parsed body (discarded when not JSON)
    std::string raw;
    httplib::Headers headers;

    int code() const {
        return body.is_object() && body.contains("code") && body["code"].is_number_integer()
                   ? body["code"].get<int>()
                   : -1;
    }
    std::string message() const {
        return body.is_object() && body.value("message", Json()).is_string()
                   ? body["message"].get<std::string>()
                   : std::string();
    }
    // A copy, so that reading a missing key gives null instead of undefined behaviour.
    Json data() const { return body.is_object() && body.contains("data") ? body["data"] : Json(); }
    std::string header(const std::string& name) const;
    // Status below 500 and a full envelope with a non-empty message.
    bool isEnvelope() const;
};

class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess();

    // Starts with the given extra flags; reuses the data folder of an earlier start of this object.
    bool start(const QStringList& extraArgs = {});
    void stop();
    // Ends the service at once (SIGKILL): nothing is flushed or closed on the way out.
    void kill();
    // Moves the service's clock forward (it reads the offset on every reading), so that tests of
    // lifetimes need not sleep through them.
    bool advanceClock(int64_t seconds);

    int port() const { return m_port; }
    qint64 pid() const { return m_process ? m_process->processId() : 0; }
    QString dataDir() const { return m_dir ? m_dir->path() : QString(); }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    QString log();
    // Captured group 1 of the last match that appears within the time-out, counting only matches
    // that start at or after the log position from; empty when none.
    QString waitForLog(const QRegularExpression& re, int timeoutMs = 3000, qsizetype from = 0);

    Reply request(const std::string& method, const std::string& path, const std::string& body = {},
                  const std::string& token = {}, httplib::Headers headers = {});
    Reply api(const std::string& method, const std::string& path, const Json& body = nullptr,
              const std::string& token = {});
    // The same from another loopback address ("127.0.0.2"): another client to the service.
    Reply requestFrom(const char* sourceAddress, const std::string& method, const std::string& path,
                      const std::string& body = {}, const std::string& token = {});
    Reply apiFrom(const char* sourceAddress, const std::string& method, const std::string& path,
                  const Json& body = nullptr, const std::string& token = {});

    // The SMS code the service logged for that phone and action.
    std::string sendCode(const std::string& phone, const std::string& action, const std::string& token = {});
    // Logs in by SMS and gives the access token.
    std::string login(const std::string& phone);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_log;
    int m_port = 0;
    int64_t m_clockOffset = 0;
};

// Whether the service's tool worker is installed: its extraction route answers "not installed"
// (503) exactly when the worker is missing.
bool hasToolWorker(ServiceProcess& service, const std::string& token);

// The JSON payload of a token (second part, base64url).
Json jwtPayload(const std::string& token);

} // namespace testkit
