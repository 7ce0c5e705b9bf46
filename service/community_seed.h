#pragma once
#include <cstdint>
#include <string>

namespace mivora::service {

class ServiceApp;
class CommunityApi;
class ArticleApi;

// The community a fresh data folder starts with: users with avatars and backgrounds, topics and
// platforms, posts with drawn pictures, comments, replies, likes and the articles.
class CommunitySeed {
public:
    CommunitySeed(ServiceApp& app, CommunityApi& community, ArticleApi& articles);
    // Creates it once; safe to call at every start.
    void ensure();

private:
    // Stores a drawn picture as the user's object and gives its key.
    std::string putPicture(const std::string& area, int64_t userId, const std::string& name, int width,
                           int height, int hue, int64_t now);

    ServiceApp& m_app;
    CommunityApi& m_community;
    ArticleApi& m_articles;
};

} // namespace mivora::service
