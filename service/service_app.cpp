/*
 * Starts the HTTP service and wraps its route handlers. start() runs in a fixed order: data
 * folder, secret, database, server hooks, socket, stores, route-owning APIs, then seed data; run()
 * serves afterwards. A request first meets the pre-routing size check, then for body-carrying
 * verbs adaptReading gathers the bytes, and adapt parses JSON, checks the token and runs the
 * handler inside a database session. Handlers return data or throw ApiError, and both end up in
 * the same envelope. Registering a route also feeds the shared tables of counted routes and body
 * limits that the pre-routing hook reads for later requests.
 */
#include "service/service_app.h"

#include "schema_sql.h"
#include "service/account_closing.h"
#include "service/account_store.h"
#include "service/article_api.h"
#include "service/asset_api.h"
#include "service/auth_api.h"
#include "service/common_api.h"
#include "service/community_api.h"
#include "service/community_seed.h"
#include "service/crypto_util.h"
#include "service/demo_space.h"
#include "service/documents.h"
#include "service/object_store.h"
#include "service/qr_login.h"
#include "service/seed_data.h"
#include "service/sms_codes.h"
#include "service/space_api.h"
#include "service/storage_api.h"
#include "service/template_api.h"
#include "service/tools_api.h"
#include "service/user_api.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mivora::service {

namespace {
// rfind with position 0 tests for a prefix only, so "/users/a.png" matches and "/api/users/" does
// not. The answer decides three things: the upload limit for a PUT, whether a PUT may omit its
// length, and which 404 text is shown.
bool isStoragePath(const std::string& path) {
    return path.rfind("/users/", 0) == 0 || path.rfind("/space/", 0) == 0 || path.rfind("/moment/", 0) == 0 ||
           path.rfind("/system/", 0) == 0;
}
} // namespace

namespace {
// Set once before the service answers anything; read by every clock reading after that.
std::string& serviceClockFile() {
    // A function-local static because nowSeconds() is static and has no ServiceApp to ask for its
    // config.
    static std::string path;
    return path;
}

// Seconds the tests moved the clock forward: a whole number in the file, 0 when it is missing or bad.
int64_t serviceClockOffset() {
    // The file is read again on every clock reading, so a changed offset takes effect while the
    // service runs.
    const std::string& path = serviceClockFile();
    if (path.empty())
        return 0;
    // One byte is held back from the read, so at most 31 characters count.
    char text[32] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    int64_t offset = 0;
    // A failed read gives -1, which is treated as empty text; parsing then fails and the offset is
    // 0.
    const char* end = text + std::max<ssize_t>(n, 0);
    while (end > text && (end[-1] == '\n' || end[-1] == ' '))
        --end;
    const auto [p, ec] = std::from_chars(text, end, offset);
    // The whole trimmed text must be one number from 0 up to ten 365-day years (315360000
    // seconds). "86400\n" moves the clock one day forward, while "12x" leaves p short of end and
    // "-5" is below the range, so both give 0.
    return ec == std::errc() && p == end && offset >= 0 && offset <= int64_t(10) * 365 * 24 * 3600 ? offset
                                                                                                   : 0;
}
} // namespace

ServiceApp::ServiceApp(ServiceConfig config)
    : m_config(std::move(config)) {
    // Done in the constructor so that the first nowSeconds() call during start() already sees the
    // offset.
    serviceClockFile() = m_config.clockFile;
}

// Defined here, where the headers of the owned classes are included: the class header only
// forward-declares them, and unique_ptr needs the complete type to delete.
ServiceApp::~ServiceApp() = default;

// Wall-clock seconds since the epoch plus the test offset. Token expiry and request times both
// come from here, so they move together when the clock is shifted.
int64_t ServiceApp::nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           serviceClockOffset();
}

std::string ServiceApp::hostPort() const {
    // A colon in the host marks an IPv6 address, which needs brackets to keep it apart from the
    // port: "::1" with 8787 becomes "[::1]:8787".
    const bool v6 = m_config.host.find(':') != std::string::npos;
    return (v6 ? "[" + m_config.host + "]" : m_config.host) + ":" + std::to_string(m_config.port);
}

std::string ServiceApp::origin() const {
    return "http://" + hostPort();
}

std::string ServiceApp::subKey(const std::string& purpose) const {
    // The purpose is part of the authenticated text, so each purpose gets a different key from one
    // secret. Changing a purpose string or the prefix changes the key, and whatever was signed
    // with the old one no longer verifies.
    return CryptoUtil::hmacSha256(m_secret, "mivora-service/" + purpose);
}

ServiceApp::Token ServiceApp::issueToken(int64_t userId, int64_t now) {
    // A login takes back a pending account closing.
    auto cancel = m_db.query("DELETE FROM account_closings WHERE user_id = ?");
    cancel.bind(1, userId);
    cancel.run();
    // The user's current token_version is put into the token, and authorize in adapt compares it
    // with the row on each request. Raising the column therefore ends all earlier tokens of that
    // user. Without a user row the version stays 0.
    int64_t version = 0;
    auto q = m_db.query("SELECT token_version FROM users WHERE id = ?");
    q.bind(1, userId);
    if (q.next())
        version = q.integer(0);
    const int64_t exp = now + m_config.tokenLifetime;
    return {m_jwt->issue(userId, now, exp, version), exp};
}

bool ServiceApp::loadSecret(std::string& error) {
    // The signing secret is made at first start and never leaves this file (owner-only).
    const std::string path = m_dataDir + "/secret.key";
    // O_EXCL lets creation succeed only when there is no file yet, so an existing secret is never
    // overwritten. Any failure here, including "already exists", falls through to the read below,
    // which reports a file that can't be opened.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string fresh = CryptoUtil::randomHex(32);
        const bool ok = ::write(fd, fresh.data(), fresh.size()) == ssize_t(fresh.size());
        ::fsync(fd);
        ::close(fd);
        // A short write removes the file again; otherwise the next start would find it and take it
        // for the existing secret.
        if (!ok) {
            ::unlink(path.c_str());
            error = "无法写入密钥文件 " + path;
            return false;
        }
    }
    // A fresh secret is read back through the same path as an old one, so both pass the same
    // trimming and length check.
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
    // Trailing line ends are dropped, so a file saved by an editor that adds a newline still
    // yields the same secret and the same derived keys.
    while (!m_secret.empty() && (m_secret.back() == '\n' || m_secret.back() == '\r'))
        m_secret.pop_back();
    // Fewer than 32 characters stops the start instead of signing with a weak or empty key. This
    // also covers a failed read, which leaves the secret empty.
    if (m_secret.size() < 32) {
        error = "密钥文件内容无效: " + path;
        return false;
    }
    return true;
}

bool ServiceApp::prepareDataDir(std::string& error) {
    // A new folder is made owner-only; an existing one is never changed behind the owner's back.
    struct stat st {};
    if (::stat(m_dataDir.c_str(), &st) != 0) {
        const QString parent = QFileInfo(QString::fromStdString(m_dataDir)).absolutePath();
        // mkpath makes the parents with default permissions; only the last folder is made with
        // 0700. EEXIST is accepted because something else may have created the folder since the
        // first stat, and the second stat fills st for the checks below.
        if (!QDir().mkpath(parent) || (::mkdir(m_dataDir.c_str(), 0700) != 0 && errno != EEXIST) ||
            ::stat(m_dataDir.c_str(), &st) != 0) {
            error = "无法创建数据目录 " + m_dataDir;
            return false;
        }
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "数据目录 " + m_dataDir + " 不是文件夹";
        return false;
    }
    // 077 covers the group and other bits. Mode 0755 leaves 055 and is refused, 0700 leaves 0 and
    // passes. The mode is reported with the command to change it, and the folder itself is left
    // alone.
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", unsigned(st.st_mode & 0777));
        error = "数据目录 " + m_dataDir + " 的权限为 " + mode + "，其他用户也能读取。请先执行 chmod 700 " +
                m_dataDir + " 再启动";
        return false;
    }
    return true;
}

bool ServiceApp::isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Returns false with a message in error at the first step that fails; later steps rely on earlier
// ones, so the order matters. The secret must exist before the JWT key is derived, and the folder
// before the secret, database and objects are placed in it.
bool ServiceApp::start(std::string& error) {
    m_dataDir = m_config.dataDir;
    if (m_dataDir.empty())
        m_dataDir =
            QString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/mivora/service")
                .toStdString();
    if (!prepareDataDir(error))
        return false;
    if (!loadSecret(error))
        return false;
    // Tokens stay valid across restarts because the key depends only on the stored secret and this
    // purpose string.
    m_jwt = std::make_unique<Jwt>(subKey("jwt"));
    try {
        m_db.open(m_dataDir + "/service.db");
        m_db.migrate(kSchemaSql);
    } catch (const std::exception& e) {
        error = std::string("数据库初始化失败: ") + e.what();
        return false;
    }

    // The hooks can go in before any route exists: they capture this and look up the body limits
    // and counted routes when a request comes, not now.
    installServerHooks();
    // Bind first so a port of 0 is known before anything prints addresses.
    std::string bindError;
    const int port = m_server.bind(m_config.host, m_config.port, bindError);
    if (port <= 0) {
        error = m_config.port == 0 ? "无法监听 " + m_config.host
                                   : "无法监听 " + hostPort() + "（端口可能已被占用）";
        return false;
    }
    // From here port(), hostPort() and origin() give the real port, also when the configured one
    // was 0.
    m_config.port = port;

    m_accounts = std::make_unique<AccountStore>(*this);
    m_sms = std::make_unique<SmsCodes>(*this);
    m_store = std::make_unique<ObjectStore>(m_dataDir + "/objects");
    if (!m_store->init(error))
        return false;
    m_commonApi = std::make_unique<CommonApi>(*this);
    m_userApi = std::make_unique<UserApi>(*this);
    m_authApi = std::make_unique<AuthApi>(*this);
    m_qrLogin = std::make_unique<QrLogin>(*this);
    registerDocuments(m_server);
    m_storageApi = std::make_unique<StorageApi>(*this);
    m_templateApi = std::make_unique<TemplateApi>(*this);
    m_assetApi = std::make_unique<AssetApi>(*this);
    m_spaceApi = std::make_unique<SpaceApi>(*this);
    m_seed = std::make_unique<SeedData>(*this);
    m_communityApi = std::make_unique<CommunityApi>(*this);
    m_articleApi = std::make_unique<ArticleApi>(*this);
    // Takes references to the community and article APIs, so both must have been made before it.
    m_communitySeed = std::make_unique<CommunitySeed>(*this, *m_communityApi, *m_articleApi);
    m_accountClosing = std::make_unique<AccountClosing>(*this);
    m_toolsApi = std::make_unique<ToolsApi>(*this);
    // Seeding runs after the APIs and the object store exist and before start() reports success.
    // An exception from any step here fails the whole start.
    try {
        m_commonApi->prepareSeedData();
        m_seed->ensure();
        m_communitySeed->ensure();
        m_toolsApi->ensureSeed();
        m_store->nameExisting(m_db, nowSeconds());
        if (m_config.startTools)
            m_toolsApi->startWorker();
        // Stays null when the option is off, so callers of demoSpace() must test the pointer.
        if (m_config.demoSpace) {
            m_demoSpace = std::make_unique<DemoSpace>(*this);
            m_demoSpace->prepare();
        }
        // One sweep runs straight away, so closings that came due while the service was down don't
        // wait for the timer.
        m_accountClosing->sweep();
        m_accountClosing->startTimer();
    } catch (const std::exception& e) {
        error = std::string("初始数据准备失败: ") + e.what();
        return false;
    }
    if (!isLoopbackHost(m_config.host))
        m_log.line("[注意] 这是开发用的替代服务，不是正式服务，请勿在不可信的网络中使用；当前监听 " +
                   m_config.host + "，其他设备也能访问");
    m_log.line("mivora-service 已启动: " + origin() + " 数据目录: " + m_dataDir);
    return true;
}

void ServiceApp::run() {
    m_server.listen();
}

void ServiceApp::stop() {
    m_server.stop();
}

int ServiceApp::workerCount() const {
    // A configured count is used as it is, without the clamp below.
    if (m_config.threads > 0)
        return m_config.threads;
    // Connections wait on the event loop; workers only run handlers, which wait on the database,
    // the disk or a tool, so a few per core (in each lane).
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // With 2 cores 8 is raised to 16, with 8 cores it is 32, and with 100 cores 400 is cut to 256.
    // hardware_concurrency may return 0 when unknown, which is taken as one core.
    return std::clamp(cores * 4, 16, 256);
}

bool ServiceApp::isCountedRoute(const std::string& method, const std::string& path) const {
    if (method == "PUT" && isStoragePath(path))
        return true; // the storage PUT counts its own bytes
    // regex_match must cover the whole path, so a pattern does not also admit longer paths that
    // merely begin with it.
    for (const auto& [m, re] : m_countedRoutes)
        if (m == method && std::regex_match(path, re))
            return true;
    return false;
}

void ServiceApp::installServerHooks() {
    // Both lanes get the same number of workers: quick routes and waiting ones (writes) have
    // separate pools, so queued writes don't use up the workers that serve reads.
    HttpServer::Limits limits;
    limits.workers = workerCount();
    limits.waitingWorkers = workerCount();
    limits.headerBytes = size_t(m_config.maxHeaderBytes);
    limits.headerLines = size_t(m_config.maxHeaderLines);
    limits.headSeconds = int(m_config.headSeconds);
    limits.requestSeconds = int(m_config.requestSeconds);
    limits.gatheredBytes = size_t(m_config.gatheredBytes);
    limits.connectionsPerAddress = unsigned(m_config.connectionsPerAddress);
    m_server.setLimits(limits);

    m_server.setPreRouting([this](const HttpRequest& req, HttpResponse& res) {
        // Refuse oversized bodies before reading them (each route holds its own to its limit).
        uint64_t length = 0;
        // Remembered separately from the number, because a missing header and a length of 0 both
        // leave length at 0 but are treated differently below.
        const bool hasLength = req.has_header("Content-Length");
        const std::string lengthText = req.get_header_value("Content-Length");
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
        const bool upload = req.method == "PUT" && isStoragePath(req.path);
        // For JSON routes this is the largest limit of any route, a coarse first check. If one
        // route allows 20 MB and the rest 1 MB, a 5 MB body to a small route passes here and is
        // refused by adaptReading.
        const uint64_t limit = upload ? uint64_t(m_config.maxUploadBytes) : uint64_t(m_largestBody);
        if (length > limit) {
            sendEnvelope(res, 400, kCodeTooLarge, "请求内容过大");
            // The body has not been read, so its bytes would otherwise be taken for the next
            // request on a kept-alive connection.
            res.set_header("Connection", "close");
            return HttpServer::HandlerResponse::Handled;
        }
        // Only routes that count bytes as they read take a body of unknown length.
        const bool carriesBody =
            req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE";
        if (carriesBody && !hasLength && !isCountedRoute(req.method, req.path)) {
            sendEnvelope(res, 411, kCodeBadRequest, "请求缺少内容长度");
            res.set_header("Connection", "close");
            return HttpServer::HandlerResponse::Handled;
        }
        return HttpServer::HandlerResponse::Unhandled;
    });

    // Browsers must take every answer as the type it is served with.
    m_server.setPostRouting(
        [](const HttpRequest&, HttpResponse& res) { res.set_header("X-Content-Type-Options", "nosniff"); });

    m_server.setErrorHandler([this](const HttpRequest& req, HttpResponse& res) {
        // An answer that already has a body or file, such as an envelope from a handler, is left
        // as it is. Only bare error statuses get an envelope here.
        if (!res.body.empty() || res.file)
            return HttpServer::HandlerResponse::Unhandled;
        int status = res.status;
        // Cases that don't set a code send the HTTP status as the envelope's code, as 404 and 416
        // do.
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
        case 415:
            code = kCodeBadRequest;
            message = "请求内容不能压缩";
            break;
        case 416:
            message = "请求的范围无效";
            break;
        case 431:
            code = kCodeBadRequest;
            message = "请求头过大";
            break;
        case 400:
            message = "请求格式错误";
            break;
        default:
            // Server errors are sent as HTTP 400 with kCodeFailed, the same form that adapt uses
            // for unexpected exceptions.
            if (status >= 500) {
                status = 400;
                code = kCodeFailed;
                message = "服务暂时无法处理该请求";
            } else {
                message = "请求无效";
            }
        }
        sendEnvelope(res, status, code, message);
        return HttpServer::HandlerResponse::Handled;
    });

    // Catches what escapes the handlers' own try blocks. The detail goes to the log only; the
    // client gets a general message.
    m_server.setExceptionHandler([this](const HttpRequest& req, HttpResponse& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            if (ep)
                std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        m_log.line("[错误] " + req.method + " " + req.path + ": " + what);
        // Whatever was prepared before the exception is dropped, so the envelope is not mixed with
        // a partial body or file.
        res.body.clear();
        res.file.reset();
        sendEnvelope(res, 400, kCodeFailed, "服务暂时无法处理该请求");
    });

    m_server.setLogger([this](const HttpRequest& req, const HttpResponse& res, double ms) {
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.1fms", ms);
        m_log.line(req.method + " " + req.path + " " + std::to_string(res.status) + " " + timing);
    });
}

// Builds the server handler for one route. Checks that need no database come first (JSON form,
// token signature), then the optional prepare on a reader, the optional work without a session,
// and last the handler on a reader or the writer. Every exit leaves an envelope or the handler's
// own body in res.
HttpServer::Handler ServiceApp::adapt(Access access, Db db, Handler handler, Handler prepare, Handler work) {
    return [this, access, db, handler = std::move(handler), prepare = std::move(prepare),
            work = std::move(work)](const HttpRequest& req, HttpResponse& res) {
        ApiContext ctx{req, res, Json::object(), QueryParams(), 0, std::string(), 0};
        // Read once per request, so token checks and the handler's timestamps agree.
        ctx.now = nowSeconds();
        ctx.query = QueryParams::fromTarget(req.target);
        if (!req.body.empty()) {
            // Parsing with exceptions off returns a discarded value on bad JSON. Arrays and plain
            // values are refused too, so handlers can rely on ctx.body being an object; an empty
            // request body leaves it as {}.
            ctx.body = Json::parse(req.body, nullptr, false);
            if (ctx.body.is_discarded() || !ctx.body.is_object()) {
                sendEnvelope(res, 400, kCodeBadRequest, "请求数据格式错误，应为 JSON 对象");
                return;
            }
        }
        // A sent Authorization header must carry a token that holds: an empty or blank bearer is
        // no caller at all, never caller 0.
        std::optional<Jwt::Claims> tokenUser;
        if (access != Access::Public) {
            const std::string auth = req.get_header_value("Authorization");
            const bool bearer = auth == "Bearer" || auth.rfind("Bearer ", 0) == 0;
            // Without a bearer, a User route answers 401. An OptionalUser route does so only if
            // some other Authorization value was sent; with no header at all the request goes on
            // as caller 0.
            if (!bearer && (access == Access::User || req.has_header("Authorization"))) {
                sendEnvelope(res, 401, kCodeTokenInvalid, "请先登录");
                return;
            }
            if (bearer) {
                // Skips the 7 characters of "Bearer ". The bare word "Bearer" has 6, so the offset
                // is capped at its length: substr throws when the start lies past the end.
                const std::string token = auth.substr(std::min<size_t>(auth.size(), 7));
                // The signature check is pure work: done before any database session.
                if (token.find_first_not_of(" \t") != std::string::npos)
                    tokenUser = m_jwt->verifyClaims(token, ctx.now);
                if (!tokenUser || tokenUser->userId <= 0) {
                    const ApiError e = ApiError::tokenInvalid();
                    sendEnvelope(res, e.status, e.code, e.what());
                    return;
                }
            }
        }
        // The caller's account is checked in the same transaction as the handler's work; a
        // logged-in route never runs without a caller.
        auto authorize = [&] {
            if (!tokenUser) {
                if (access == Access::User)
                    throw ApiError::tokenInvalid();
                return;
            }
            auto q = m_db.query("SELECT role, status, token_version FROM users WHERE id = ?");
            q.bind(1, tokenUser->userId);
            // A good signature is not enough: the account must still exist, be "normal" and have
            // the token's version. So closing an account or raising its version takes effect at
            // once, before the token expires.
            if (!q.next() || q.text(1) != "normal" || q.integer(2) != tokenUser->version)
                throw ApiError::tokenInvalid();
            ctx.userId = tokenUser->userId;
            ctx.role = q.text(0);
        };
        // The account check and the step share one transaction on a reader connection. It serves
        // both read-only handlers and the prepare step of writes.
        auto reading = [&](const Handler& step) {
            auto session = m_db.read();
            m_db.begin();
            authorize();
            Json data = step(ctx);
            m_db.commit();
            return data;
        };
        auto writing = [&](const Handler& step) {
            Json data;
            // Holds an ApiError that wants its writes kept. Letting it leave the write job would
            // undo the rows, so it is caught inside, the job ends normally, and the error is
            // thrown again afterwards to reach the client.
            std::optional<ApiError> refusedKeepingWrites;
            try {
                m_db.write([&] {
                    authorize();
                    try {
                        data = step(ctx);
                    } catch (const ApiError& e) {
                        if (!e.keepWrites)
                            throw;
                        refusedKeepingWrites = e;
                    }
                });
            } catch (...) {
                ctx.droppedObjects.clear(); // undone with the rows
                throw;
            }
            // Files are deleted only after the write has gone through, because a deleted file
            // can't be rolled back with the rows.
            try {
                m_store->removeDropped(m_db, ctx.droppedObjects);
            } catch (const std::exception& e) {
                m_log.line(std::string("[错误] 删除存储文件失败: ") + e.what()); // the write stands
            }
            if (refusedKeepingWrites)
                throw *refusedKeepingWrites;
            return data;
        };
        try {
            // authorize runs here and again in the final write, so an account blocked during a
            // long work step is refused before anything is written.
            if (prepare)
                ctx.prepared = reading(prepare);
            // work can read the result of the check in ctx.prepared; its own result then replaces
            // it, and the handler sees only that.
            if (work)
                ctx.prepared = work(ctx);
            Json data = db == Db::Writes ? writing(handler) : reading(handler);
            // A handler that filled the body itself keeps its answer, and its returned data is not
            // sent.
            if (res.body.empty())
                sendEnvelope(res, 200, kCodeOk, "成功", std::move(data));
        } catch (const ApiError& e) {
            // The refusal's status, code and field errors reach the client; other exceptions below
            // are logged and hidden behind a general message.
            sendEnvelope(res, e.status, e.code, e.what(), nullptr, e.errors);
        } catch (const std::exception& e) {
            m_log.line("[错误] " + req.method + " " + req.path + ": " + e.what());
            sendEnvelope(res, 400, kCodeFailed, "服务暂时无法处理该请求");
        }
    };
}

// Wraps adapt for routes with a body: gathers the bytes up to limit, then hands over to the inner
// handler. The limit is fixed when the route is added.
HttpServer::ReadingHandler ServiceApp::adaptReading(size_t limit, Access access, Db db, Handler handler,
                                                    Handler prepare, Handler work) {
    return [limit, inner = adapt(access, db, std::move(handler), std::move(prepare), std::move(work))](
               const HttpRequest& req, HttpResponse& res, const ContentReader& reader) {
        if (req.get_header_value("Content-Type").rfind("multipart/form-data", 0) == 0) {
            res.set_header("Connection", "close");
            sendEnvelope(res, 400, kCodeBadRequest, "请求数据格式错误，应为 JSON 对象");
            return;
        }
        // Bytes are counted as they arrive, whatever the framing; nothing past the limit is kept.
        std::string body;
        bool tooLarge = false;
        const bool ok = reader([&](const char* data, size_t length) {
            // Tested before appending: with a limit of 10 and 8 bytes held, a piece of 3 would
            // make 11, so it is dropped and reading stops.
            if (body.size() + length > limit) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        // The reader also fails when the body breaks off; tooLarge tells that case from the limit
        // being passed. Either way unread bytes may remain, so the connection is closed.
        if (!ok || tooLarge) {
            res.set_header("Connection", "close");
            if (tooLarge)
                sendEnvelope(res, 400, kCodeTooLarge, "请求内容过大");
            else
                sendEnvelope(res, 400, kCodeBadRequest, "请求内容不完整");
            return;
        }
        // adapt takes its JSON from req.body, which this kind of route has to fill itself.
        const_cast<HttpRequest&>(req).body = std::move(body);
        inner(req, res);
    };
}

void ServiceApp::countRoute(const std::string& method, const std::string& pattern) {
    // The path is compiled as a regular expression, as route paths may hold patterns. A pattern
    // that doesn't compile throws while the routes are being added.
    m_countedRoutes.emplace_back(method, std::regex(pattern));
}

void ServiceApp::allowBody(const std::string& method, const std::string& path, size_t bytes) {
    // The key is the path as given to post() or patch(), without "/api"; any other spelling is not
    // found by bodyLimit and the default limit applies.
    m_allowedBodies[method + " " + path] = bytes;
}

size_t ServiceApp::bodyLimit(const std::string& method, const std::string& path) {
    const auto allowed = m_allowedBodies.find(method + " " + path);
    // allowBody can raise a route's limit but not lower it below maxBodyBytes. With a default of 1
    // MB, an allowance of 20 MB gives 20 and one of 100 KB still gives 1 MB.
    const size_t limit =
        std::max(allowed == m_allowedBodies.end() ? 0 : allowed->second, size_t(m_config.maxBodyBytes));
    // Keeps the pre-routing check at least as wide as the widest route; otherwise that hook would
    // refuse bodies the route allows.
    m_largestBody = std::max(m_largestBody, limit);
    return limit;
}

// Uses adapt directly: no body is gathered and no limit is registered for a GET.
void ServiceApp::get(const std::string& path, Access access, Handler handler, Db db) {
    m_server.Get("/api" + path, adapt(access, db, std::move(handler)), laneOf(db));
}
// The route is counted before it is added, so a body without Content-Length is let through to
// adaptReading, which counts it. The same holds for the other body verbs.
void ServiceApp::post(const std::string& path, Access access, Handler handler, Db db) {
    countRoute("POST", "/api" + path);
    const size_t limit = bodyLimit("POST", path);
    m_server.Post("/api" + path, adaptReading(limit, access, db, std::move(handler)), limit, laneOf(db));
}
// adaptReading takes the final handler before the earlier steps, the reverse of the order in which
// they run.
void ServiceApp::post(const std::string& path, Access access, Handler prepare, Handler handler) {
    countRoute("POST", "/api" + path);
    const size_t limit = bodyLimit("POST", path);
    m_server.Post("/api" + path,
                  adaptReading(limit, access, Db::Writes, std::move(handler), std::move(prepare)), limit);
}
void ServiceApp::post(const std::string& path, Access access, Handler check, Handler work, Handler handler) {
    countRoute("POST", "/api" + path);
    const size_t limit = bodyLimit("POST", path);
    m_server.Post(
        "/api" + path,
        adaptReading(limit, access, Db::Writes, std::move(handler), std::move(check), std::move(work)),
        limit);
}
void ServiceApp::patch(const std::string& path, Access access, Handler handler, Db db) {
    countRoute("PATCH", "/api" + path);
    const size_t limit = bodyLimit("PATCH", path);
    m_server.Patch("/api" + path, adaptReading(limit, access, db, std::move(handler)), limit, laneOf(db));
}
void ServiceApp::del(const std::string& path, Access access, Handler handler, Db db) {
    countRoute("DELETE", "/api" + path);
    const size_t limit = bodyLimit("DELETE", path);
    m_server.Delete("/api" + path, adaptReading(limit, access, db, std::move(handler)), limit, laneOf(db));
}
// Passes no Db, so the defaults of the class declaration apply: reads for GET, writes for the
// other verbs.
void ServiceApp::add(Verb verb, const std::string& path, Access access, Handler handler) {
    switch (verb) {
    case Verb::Get:
        return get(path, access, std::move(handler));
    case Verb::Post:
        return post(path, access, std::move(handler));
    case Verb::Patch:
        return patch(path, access, std::move(handler));
    case Verb::Delete:
        return del(path, access, std::move(handler));
    }
}

// Opens its own reader session, and fills res itself so that no JSON envelope is wrapped around
// the bytes.
bool ServiceApp::sendStoredObject(const std::string& key, const char* contentType, HttpResponse& res) {
    std::optional<ObjectStore::Meta> meta;
    {
        // The session ends with this block, so the reader connection is not held while the file is
        // read from disk.
        auto session = m_db.read();
        meta = m_store->find(m_db, key);
    }
    QFile file(meta ? QString::fromStdString(meta->path) : QString());
    // A row whose file can't be opened answers the same 404 as a key with no row.
    if (!meta || !file.open(QIODevice::ReadOnly)) {
        sendEnvelope(res, 404, kCodeNotFound, "文件不存在");
        return false;
    }
    res.status = 200;
    // The whole file is read into memory, so the cost of a call grows with the size of the object.
    res.set_content(file.readAll().toStdString(), contentType);
    return true;
}

} // namespace mivora::service
