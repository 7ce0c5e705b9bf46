#include "service/service_app.h"

#include "schema_sql.h"
#include "service/account_store.h"
#include "service/asset_api.h"
#include "service/auth_api.h"
#include "service/common_api.h"
#include "service/crypto_util.h"
#include "service/object_store.h"
#include "service/qr_login.h"
#include "service/seed_data.h"
#include "service/sms_codes.h"
#include "service/space_api.h"
#include "service/storage_api.h"
#include "service/template_api.h"
#include "service/user_api.h"

#include <QDir>
#include <QStandardPaths>

#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivora::service {

namespace {
thread_local std::chrono::steady_clock::time_point t_requestStart;

bool isStoragePath(const std::string& path) {
    return path.rfind("/users/", 0) == 0 || path.rfind("/space/", 0) == 0 || path.rfind("/moment/", 0) == 0 ||
           path.rfind("/system/", 0) == 0;
}
} // namespace

ServiceApp::ServiceApp(ServiceConfig config)
    : m_config(std::move(config)) {}

ServiceApp::~ServiceApp() = default;

int64_t ServiceApp::nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string ServiceApp::hostPort() const {
    const bool v6 = m_config.host.find(':') != std::string::npos;
    return (v6 ? "[" + m_config.host + "]" : m_config.host) + ":" + std::to_string(m_config.port);
}

std::string ServiceApp::origin() const {
    return "http://" + hostPort();
}

std::string ServiceApp::subKey(const std::string& purpose) const {
    return CryptoUtil::hmacSha256(m_secret, "mivora-service/" + purpose);
}

ServiceApp::Token ServiceApp::issueToken(int64_t userId, int64_t now) const {
    const int64_t exp = now + m_config.tokenLifetime;
    return {m_jwt->issue(userId, now, exp), exp};
}

bool ServiceApp::loadSecret(std::string& error) {
    // The signing secret is made at first start and never leaves this file (owner-only).
    const std::string path = m_dataDir + "/secret.key";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string fresh = CryptoUtil::randomHex(32);
        const bool ok = ::write(fd, fresh.data(), fresh.size()) == ssize_t(fresh.size());
        ::fsync(fd);
        ::close(fd);
        if (!ok) {
            ::unlink(path.c_str());
            error = "无法写入密钥文件 " + path;
            return false;
        }
    }
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "无法读取密钥文件 " + path;
        return false;
    }
    char buf[128];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::fchmod(fd, 0600);
    ::close(fd);
    m_secret.assign(buf, n > 0 ? size_t(n) : 0);
    while (!m_secret.empty() && (m_secret.back() == '\n' || m_secret.back() == '\r'))
        m_secret.pop_back();
    if (m_secret.size() < 32) {
        error = "密钥文件内容无效: " + path;
        return false;
    }
    return true;
}

bool ServiceApp::start(std::string& error) {
    m_dataDir = m_config.dataDir;
    if (m_dataDir.empty())
        m_dataDir =
            QString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/mivora/service")
                .toStdString();
    if (!QDir().mkpath(QString::fromStdString(m_dataDir))) {
        error = "无法创建数据目录 " + m_dataDir;
        return false;
    }
    ::chmod(m_dataDir.c_str(), 0700);
    if (!loadSecret(error))
        return false;
    m_jwt = std::make_unique<Jwt>(subKey("jwt"));
    try {
        m_db.open(m_dataDir + "/service.db");
        m_db.migrate(kSchemaSql);
    } catch (const std::exception& e) {
        error = std::string("数据库初始化失败: ") + e.what();
        return false;
    }

    // Bind first so a port of 0 is known before anything prints addresses.
    if (m_config.port == 0) {
        const int port = m_server.bind_to_any_port(m_config.host);
        if (port <= 0) {
            error = "无法监听 " + m_config.host;
            return false;
        }
        m_config.port = port;
    } else if (!m_server.bind_to_port(m_config.host, m_config.port)) {
        error = "无法监听 " + hostPort() + "（端口可能已被占用）";
        return false;
    }

    m_accounts = std::make_unique<AccountStore>(*this);
    m_sms = std::make_unique<SmsCodes>(*this);
    m_store = std::make_unique<ObjectStore>(m_dataDir + "/objects");
    if (!m_store->init(error))
        return false;
    installServerHooks();
    m_commonApi = std::make_unique<CommonApi>(*this);
    m_userApi = std::make_unique<UserApi>(*this);
    m_authApi = std::make_unique<AuthApi>(*this);
    m_qrLogin = std::make_unique<QrLogin>(*this);
    m_storageApi = std::make_unique<StorageApi>(*this);
    m_templateApi = std::make_unique<TemplateApi>(*this);
    m_assetApi = std::make_unique<AssetApi>(*this);
    m_spaceApi = std::make_unique<SpaceApi>(*this);
    m_seed = std::make_unique<SeedData>(*this);
    try {
        m_commonApi->prepareSeedData();
        m_seed->ensure();
    } catch (const std::exception& e) {
        error = std::string("初始数据准备失败: ") + e.what();
        return false;
    }
    m_log.line("mivora-service 已启动: " + origin() + " 数据目录: " + m_dataDir);
    return true;
}

void ServiceApp::run() {
    m_server.listen_after_bind();
}

void ServiceApp::stop() {
    m_server.stop();
}

void ServiceApp::installServerHooks() {
    const int threads = m_config.threads;
    m_server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    m_server.set_tcp_nodelay(true);
    m_server.set_keep_alive_max_count(1000);
    m_server.set_keep_alive_timeout(5);
    m_server.set_read_timeout(60);
    m_server.set_write_timeout(60);
    m_server.set_payload_max_length(size_t(std::max(m_config.maxUploadBytes, m_config.maxBodyBytes)));

    m_server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        t_requestStart = std::chrono::steady_clock::now();
        // Refuse oversized bodies before reading them.
        uint64_t length = 0;
        const std::string lengthText = req.get_header_value("Content-Length");
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
        const bool upload = req.method == "PUT" && isStoragePath(req.path);
        const uint64_t limit = uint64_t(upload ? m_config.maxUploadBytes : m_config.maxBodyBytes);
        if (length > limit) {
            sendEnvelope(res, 400, kCodeTooLarge, "请求内容过大");
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    m_server.set_error_handler(
        httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            int status = res.status;
            int code = status;
            std::string message;
            switch (status) {
            case 404:
                message = isStoragePath(req.path) ? "文件不存在" : "接口不存在";
                break;
            case 413:
                status = 400;
                code = kCodeTooLarge;
                message = "请求内容过大";
                break;
            case 414:
                status = 400;
                code = kCodeBadRequest;
                message = "请求地址过长";
                break;
            case 416:
                message = "请求的范围无效";
                break;
            case 400:
                message = "请求格式错误";
                break;
            default:
                if (status >= 500) {
                    status = 400;
                    code = kCodeFailed;
                    message = "服务暂时无法处理该请求";
                } else {
                    message = "请求无效";
                }
            }
            sendEnvelope(res, status, code, message);
            return httplib::Server::HandlerResponse::Handled;
        }));

    m_server.set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown";
            try {
                if (ep)
                    std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            m_log.line("[错误] " + req.method + " " + req.path + ": " + what);
            sendEnvelope(res, 400, kCodeFailed, "服务暂时无法处理该请求");
        });

    m_server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_requestStart)
                .count();
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.1fms", ms);
        m_log.line(req.method + " " + req.path + " " + std::to_string(res.status) + " " + timing);
    });
}

httplib::Server::Handler ServiceApp::adapt(Access access, Handler handler) {
    return [this, access, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        ApiContext ctx{req, res, Json::object(), QueryParams(), 0, std::string(), 0};
        ctx.now = nowSeconds();
        ctx.query = QueryParams::fromTarget(req.target);
        if (req.body.size() > size_t(m_config.maxBodyBytes)) {
            sendEnvelope(res, 400, kCodeTooLarge, "请求内容过大");
            return;
        }
        if (!req.body.empty()) {
            ctx.body = Json::parse(req.body, nullptr, false);
            if (ctx.body.is_discarded() || !ctx.body.is_object()) {
                sendEnvelope(res, 400, kCodeBadRequest, "请求数据格式错误，应为 JSON 对象");
                return;
            }
        }
        std::string bearer;
        if (access != Access::Public) {
            const std::string auth = req.get_header_value("Authorization");
            if (auth.rfind("Bearer ", 0) == 0)
                bearer = auth.substr(7);
            else if (!auth.empty() || access == Access::User) {
                sendEnvelope(res, 401, kCodeTokenInvalid, "请先登录");
                return;
            }
        }

        auto lock = m_db.lock();
        try {
            m_db.begin();
            if (!bearer.empty()) {
                const auto uid = m_jwt->verify(bearer, ctx.now);
                if (!uid)
                    throw ApiError::tokenInvalid();
                auto q = m_db.query("SELECT role, status FROM users WHERE id = ?");
                q.bind(1, *uid);
                if (!q.next() || q.text(1) != "normal")
                    throw ApiError::tokenInvalid();
                ctx.userId = *uid;
                ctx.role = q.text(0);
            }
            Json data = handler(ctx);
            m_db.commit();
            if (res.body.empty())
                sendEnvelope(res, 200, kCodeOk, "成功", data);
        } catch (const ApiError& e) {
            if (e.keepWrites)
                m_db.commit();
            else
                m_db.rollback();
            sendEnvelope(res, e.status, e.code, e.what(), nullptr, e.errors);
        } catch (const std::exception& e) {
            try {
                m_db.rollback();
            } catch (...) {
            }
            m_log.line("[错误] " + req.method + " " + req.path + ": " + e.what());
            sendEnvelope(res, 400, kCodeFailed, "服务暂时无法处理该请求");
        }
    };
}

void ServiceApp::get(const std::string& path, Access access, Handler handler) {
    m_server.Get("/api" + path, adapt(access, std::move(handler)));
}
void ServiceApp::post(const std::string& path, Access access, Handler handler) {
    m_server.Post("/api" + path, adapt(access, std::move(handler)));
}
void ServiceApp::patch(const std::string& path, Access access, Handler handler) {
    m_server.Patch("/api" + path, adapt(access, std::move(handler)));
}
void ServiceApp::del(const std::string& path, Access access, Handler handler) {
    m_server.Delete("/api" + path, adapt(access, std::move(handler)));
}

} // namespace mivora::service
