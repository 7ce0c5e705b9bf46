#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <string>

namespace mivora::service {

class ServiceApp;
struct ApiContext;

// The community's articles: a public list, administrators' publishing, and the article pages and
// generated pictures the service serves itself under "/articles/".
class ArticleApi {
public:
    explicit ArticleApi(ServiceApp& app);

    // The seed articles (their pages are served here); inside a write job.
    void seed(int64_t now);

    static constexpr int kSeedArticles = 12;

private:
    Json articleJson(int64_t id);
    // The card of an address, checked (http or https, at most 500 characters); fetches nothing.
    Json cardOf(const std::string& url, int64_t now);
    // An address on this service is kept as its path, so it survives a change of port.
    std::string storedUrl(const std::string& url) const;
    std::string publicUrl(const std::string& stored) const;
    static void requireAdmin(const ApiContext& ctx);

    ServiceApp& m_app;
};

} // namespace mivora::service
