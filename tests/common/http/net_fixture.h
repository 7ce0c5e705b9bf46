#pragma once
// A local HTTP server on 127.0.0.1 (cpp-httplib on its own thread) and the services the shared
// client needs, with the user-interface hooks captured.
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/http/ui_hooks.h"
#include "common/service/sp_service.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <httplib.h>
#include <mutex>
#include <thread>

class TestServer {
public:
    struct Seen {
        std::string method, path, target, body;
        httplib::Headers headers;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit TestServer(Handler h)
        : m_handler(std::move(h)) {
        auto route = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(m_mutex);
                m_seen.push_back({req.method, req.path, req.target, req.body, req.headers});
            }
            m_handler(req, res);
        };
        m_server.Get(".*", route);
        m_server.Post(".*", route);
        m_server.Put(".*", route);
        m_server.Patch(".*", route);
        m_server.Delete(".*", route);
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }
    QString url(const QString& host = QStringLiteral("127.0.0.1")) const {
        return QStringLiteral("http://%1:%2").arg(host).arg(m_port);
    }
    std::vector<Seen> seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    Handler m_handler;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

inline void reply(httplib::Response& res, int status, const std::string& body,
                  const char* type = "application/json") {
    res.status = status;
    res.set_content(body, type);
}

// Registers SpService (memory secrets), GlobalBloc and DioUtil; hooks record toasts and navigation.
struct NetEnv {
    QTemporaryDir dir;
    QStringList toasts;
    QString route = QStringLiteral("/tabBarPage");
    QStringList navigations;
    int loadingShown = 0;
    int loadingDismissed = 0;

    explicit NetEnv(const QString& token = {}) {
        Get::removeAll();
        auto sp =
            std::make_unique<SpService>(std::make_unique<MemorySecretStore>(), dir.filePath("prefs.ini"));
        QCoro::waitFor(sp->init());
        Get::put<SpService>(std::move(sp));
        if (!token.isEmpty())
            QCoro::waitFor(SpService::to().setString(SpKeys::kAppToken, token));
        auto dio = std::make_unique<DioUtil>();
        QCoro::waitFor(dio->init());
        Get::put<DioUtil>(std::move(dio));
        GlobalBloc::deleteTokenInterceptors = [] { DioUtil::to().deleteTokenInterceptors(); };
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        if (!token.isEmpty())
            DioUtil::to().setTokenInterceptors();
        UiHooks::currentRoute = [this] { return route; };
        UiHooks::showToast = [this](const QString& t) { toasts << t; };
        UiHooks::showLoading = [this] { ++loadingShown; };
        UiHooks::dismissLoading = [this] { ++loadingDismissed; };
        UiHooks::offNamedUntil = [this](const QString& name, const QString& until) {
            navigations << until + QStringLiteral(" > ") + name;
            route = name;
        };
    }
    ~NetEnv() {
        UiHooks::currentRoute = nullptr;
        UiHooks::showToast = nullptr;
        UiHooks::showLoading = nullptr;
        UiHooks::dismissLoading = nullptr;
        UiHooks::offNamedUntil = nullptr;
        Get::removeAll();
    }
};

inline QString makeJwt(qint64 exp) {
    auto part = [](const QByteArray& s) {
        return QString::fromLatin1(
            s.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"HS256","typ":"JWT"})") + '.' +
           part(QByteArray(R"({"sub":"7","exp":)") + QByteArray::number(exp) + '}') + '.' + part("signature");
}
