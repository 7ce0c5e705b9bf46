#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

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
    // Routes.
    Json listArticles(ApiContext& ctx);
    Json checkArticleUrl(ApiContext& ctx);
    Json createArticle(ApiContext& ctx);
    Json deleteArticle(ApiContext& ctx);

    Json articleJson(int64_t id);
    // The card of an address, checked (http or https, at most 500 characters); fetches nothing.
    Json cardOf(const std::string& url, int64_t now);
    // An address on this service is kept as its path, so it survives a change of port.
    std::string storedUrl(const std::string& url) const;
    std::string publicUrl(const std::string& stored) const;
    static void requireAdmin(const ApiContext& ctx);
    // A picture path ("/articles/img/cover-<md5>.png") that a stored article names, or that a
    // checked card showed within the last minutes.
    bool isKnownPicture(const std::string& path, int64_t now);
    void notePreview(const std::string& path, int64_t now);
    // The drawn picture, from the cache or drawn now and kept.
    std::string picture(const std::string& path, const std::string& digest, bool round);

    ServiceApp& m_app;
    std::mutex m_pictureMutex;
    std::list<std::pair<std::string, std::string>> m_pictures; // path and PNG, most recent first
    std::unordered_map<std::string, std::list<std::pair<std::string, std::string>>::iterator> m_pictureIndex;
    size_t m_pictureBytes = 0;
    std::unordered_map<std::string, int64_t> m_previews; // path -> shown until
};

} // namespace mivora::service
