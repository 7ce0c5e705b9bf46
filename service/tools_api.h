#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mivora::service {

class ServiceApp;
class ToolWorker;
struct ApiContext;
struct HttpRequest;
struct HttpResponse;

// The image and video tools: background removal and song-list reading through the tool worker,
// link extraction from the service's own table of share links (nothing a user names is fetched),
// and the app-asset pictures under "/images/" that the tool pages show.
class ToolsApi {
public:
    explicit ToolsApi(ServiceApp& app);
    ~ToolsApi();

    // Draws the app-asset pictures and seeds the share links; safe to call at every start.
    void ensureSeed();
    // Starts the tool worker in the background now, so the first job does not wait for its models.
    void startWorker();

    static constexpr const char* kImagePrefix = "/system/app/images/";
    static constexpr const char* kNotInstalled = "工具服务未安装，请运行 scripts/install-deps.sh";

private:
    // Routes. A tool's check runs on a reader, the tool itself with no database session, and the
    // store step on the writer.
    Json checkMatting(ApiContext& ctx);
    Json storeMatting(ApiContext& ctx);
    Json checkOcr(ApiContext& ctx);
    Json storeOcr(ApiContext& ctx);
    Json runTool(ApiContext& ctx, const char* op);
    Json extract(ApiContext& ctx);
    void serveImage(const HttpRequest& req, HttpResponse& res);

    void requireWorker() const;
    Json checkPicture(ApiContext& ctx);
    Json jobJson(int64_t id);
    int64_t insertJob(int64_t userId, const std::string& resource, const Json& input, const Json& result,
                      int64_t now);
    void seedShareLinks(int64_t now);
    void seedAppImages(int64_t now);

    ServiceApp& m_app;
    std::unique_ptr<ToolWorker> m_worker;
};

} // namespace mivora::service
