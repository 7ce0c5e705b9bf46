#pragma once
#include "service/api_context.h"
#include "service/database.h"
#include "service/http_server.h"
#include "service/jwt.h"
#include "service/service_config.h"
#include "service/service_log.h"

#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace mivora::service {

class AccountStore;
class SmsCodes;
class ObjectStore;
class CommonApi;
class UserApi;
class AuthApi;
class QrLogin;
class StorageApi;
class TemplateApi;
class AssetApi;
class SpaceApi;
class SeedData;
class CommunityApi;
class ArticleApi;
class CommunitySeed;
class AccountClosing;
class DemoSpace;
class ToolsApi;

// The stand-in service: data folder, database, secret, HTTP server and every route.
class ServiceApp {
public:
    enum class Access {
        Public,       // no token needed; a sent token is ignored
        User,         // a valid token is required (code 1 otherwise)
        OptionalUser, // a sent token must be valid; none means caller 0
    };
    // What a route does with the database. Reads run side by side on reader connections; writes
    // run one at a time on the writer, so a check and the write it allows stay one step.
    enum class Db { Reads, Writes };
    using Handler = std::function<Json(ApiContext&)>;
    enum class Verb { Get, Post, Patch, Delete };
    // One route of an API's table: a member handler, with its verb's usual Db (reads for GET).
    template <class Api> struct Route {
        Verb verb;
        const char* path;
        Access access;
        Json (Api::*handler)(ApiContext&);
    };

    explicit ServiceApp(ServiceConfig config);
    ~ServiceApp();

    // Prepares the data folder, database and secret, installs the routes and binds the socket.
    bool start(std::string& error);
    void run(); // serves until stop()
    void stop();

    // REST routes below "/api"; the handler's result is the envelope's data.
    void get(const std::string& path, Access access, Handler handler, Db db = Db::Reads);
    void post(const std::string& path, Access access, Handler handler, Db db = Db::Writes);
    void patch(const std::string& path, Access access, Handler handler, Db db = Db::Writes);
    void del(const std::string& path, Access access, Handler handler, Db db = Db::Writes);
    void add(Verb verb, const std::string& path, Access access, Handler handler);
    template <class Api, size_t N> void install(Api& api, const Route<Api> (&routes)[N]) {
        for (const Route<Api>& route : routes)
            add(route.verb, route.path, route.access,
                [&api, handler = route.handler](ApiContext& ctx) { return (api.*handler)(ctx); });
    }
    // A route whose JSON may be larger than the service's body limit (a work's document) says so
    // before it is added.
    void allowBody(const std::string& method, const std::string& path, size_t bytes);
    // A write with a slow part that only reads (measuring a file, running a tool): prepare runs
    // first on a reader and its result reaches the writing handler as ctx.prepared, so nobody
    // waits for the writer meanwhile. The handler checks again what it relies on.
    void post(const std::string& path, Access access, Handler prepare, Handler handler);
    // A tool run: check reads on a reader, work runs with no database session (it may take a
    // minute) and its result reaches the writing handler as ctx.prepared.
    void post(const std::string& path, Access access, Handler check, Handler work, Handler handler);

    HttpServer& server() { return m_server; }
    Database& db() { return m_db; }
    ServiceLog& log() { return m_log; }
    const ServiceConfig& config() const { return m_config; }
    AccountStore& accounts() { return *m_accounts; }
    SmsCodes& sms() { return *m_sms; }
    ObjectStore& store() { return *m_store; }
    // Answers a plain GET with a stored object's bytes (200, of contentType), or with the 404
    // envelope when it is not stored; false then.
    bool sendStoredObject(const std::string& key, const char* contentType, HttpResponse& res);
    // Null unless new accounts get a starter space.
    DemoSpace* demoSpace() { return m_demoSpace.get(); }

    int port() const { return m_config.port; }
    std::string hostPort() const; // "127.0.0.1:8787"
    std::string origin() const;   // "http://127.0.0.1:8787"
    const std::string& dataDir() const { return m_dataDir; }

    // A key for one purpose, derived from the service's secret.
    std::string subKey(const std::string& purpose) const;
    struct Token {
        std::string accessToken;
        int64_t expiresAt;
    };
    // Inside a write job: a new token also cancels the user's pending account closing.
    Token issueToken(int64_t userId, int64_t now);
    static int64_t nowSeconds();

    static bool isLoopbackHost(const std::string& host);

private:
    HttpServer::Handler adapt(Access access, Db db, Handler handler, Handler prepare = {}, Handler work = {});
    HttpServer::ReadingHandler adaptReading(size_t limit, Access access, Db db, Handler handler,
                                            Handler prepare = {}, Handler work = {});
    void countRoute(const std::string& method, const std::string& pattern);
    bool isCountedRoute(const std::string& method, const std::string& path) const;
    int workerCount() const;
    static HttpServer::Lane laneOf(Db db) {
        return db == Db::Writes ? HttpServer::Lane::Waiting : HttpServer::Lane::Quick;
    }
    size_t bodyLimit(const std::string& method, const std::string& path);
    void installServerHooks();
    bool prepareDataDir(std::string& error);
    bool loadSecret(std::string& error);

    ServiceConfig m_config;
    std::string m_dataDir;
    std::string m_secret;
    ServiceLog m_log;
    Database m_db;
    std::unique_ptr<Jwt> m_jwt;
    HttpServer m_server;
    std::unique_ptr<AccountStore> m_accounts;
    std::unique_ptr<SmsCodes> m_sms;
    std::unique_ptr<ObjectStore> m_store;
    std::unique_ptr<CommonApi> m_commonApi;
    std::unique_ptr<UserApi> m_userApi;
    std::unique_ptr<AuthApi> m_authApi;
    std::unique_ptr<QrLogin> m_qrLogin;
    std::unique_ptr<StorageApi> m_storageApi;
    std::unique_ptr<TemplateApi> m_templateApi;
    std::unique_ptr<AssetApi> m_assetApi;
    std::unique_ptr<SpaceApi> m_spaceApi;
    std::unique_ptr<SeedData> m_seed;
    std::unique_ptr<CommunityApi> m_communityApi;
    std::unique_ptr<ArticleApi> m_articleApi;
    std::unique_ptr<CommunitySeed> m_communitySeed;
    std::unique_ptr<AccountClosing> m_accountClosing;
    std::unique_ptr<DemoSpace> m_demoSpace;
    std::unique_ptr<ToolsApi> m_toolsApi;
    std::vector<std::pair<std::string, std::regex>> m_countedRoutes; // filled before serving
    std::map<std::string, size_t> m_allowedBodies;                   // "METHOD path": bytes
    size_t m_largestBody = 0;                                        // of every JSON route
};

} // namespace mivora::service
