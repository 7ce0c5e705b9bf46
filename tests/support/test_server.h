#pragma once
// A local HTTP server on 127.0.0.1 for tests: every request goes to one callback on the server's
// own thread. Started by the constructor on a free port, stopped by stop() or the destructor.
#include <httplib.h>

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TestServer {
public:
    struct Seen {
        std::string method, path, target, body;
        httplib::Headers headers;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit TestServer(Handler h);
    ~TestServer();
    TestServer(TestServer&&) noexcept;
    TestServer& operator=(TestServer&&) noexcept;

    void stop();
    int port() const;
    QString url(const QString& host = QStringLiteral("127.0.0.1")) const;
    // Every request answered so far, in order.
    std::vector<Seen> seen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

void reply(httplib::Response& res, int status, const std::string& body,
           const char* type = "application/json");
