#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mivora::service {

class ServiceApp;
struct ApiContext;
struct CommunityFeed;
struct CommunityFeedSql;

// Posts, comments, likes, favourites, blocks, pictures, tags and notifications of the community.
// Anonymity is kept here: whoever is not the anonymous person sees no id and no user record.
class CommunityApi {
public:
    explicit CommunityApi(ServiceApp& app);

    // A post as the viewer (0: logged out) sees it; null when it does not exist. Inside a session.
    Json postJson(int64_t postId, int64_t viewerId);
    // Posts in the order of the ids (unknown ones left out).
    Json postsJson(const std::vector<int64_t>& postIds, int64_t viewerId);

    // Writes of one request, shared with the seed data and the demo answers (inside a write job).
    int64_t addComment(int64_t postId, int64_t userId, int64_t replyCommentId, const std::string& content,
                       int userAnonymous, int64_t now);
    bool addLike(int64_t postId, int64_t userId, int64_t now);

    static size_t utf16Length(const std::string& text);

private:
    // Routes.
    Json feedPage(ApiContext& ctx, const CommunityFeed& feed, const CommunityFeedSql& sql);
    Json postDetail(ApiContext& ctx);
    Json createPost(ApiContext& ctx);
    Json deletePost(ApiContext& ctx);
    Json listComments(ApiContext& ctx);
    Json createComment(ApiContext& ctx);
    Json deleteComment(ApiContext& ctx);
    Json listLikes(ApiContext& ctx);
    Json like(ApiContext& ctx);
    Json unlike(ApiContext& ctx);
    Json favorite(ApiContext& ctx);
    Json unfavorite(ApiContext& ctx);
    Json block(ApiContext& ctx);
    Json measureMedia(ApiContext& ctx); // on a reader, before createMedia
    Json createMedia(ApiContext& ctx);
    Json hotTags(ApiContext& ctx);
    Json listTags(ApiContext& ctx);
    Json listNotifies(ApiContext& ctx);
    Json clearUnread(ApiContext& ctx);

    Json commentJson(int64_t commentId, int64_t viewerId);
    void notify(const char* type, int64_t receiverId, int receiverAnonymous, int64_t senderId,
                int senderAnonymous, int64_t postId, int64_t commentId, const std::string& commentContent,
                int64_t now);
    // Seed users answer the first post of a new user.
    void answerFirstPost(int64_t postId, int64_t userId, int64_t now);
    // Ids of a page deep in the latest feed over every post, from the order kept in memory (inside a
    // read session). Posts are only ever added (with a larger id) or removed and their time never
    // changes, so the table's count and largest id tell whether the kept order is still the table's.
    std::vector<int64_t> deepLatestPage(int64_t count, int64_t skip, int64_t limit);

    struct LatestOrder {
        int64_t count = -1;
        int64_t largestId = -1;
        std::vector<int64_t> ids;
    };
    ServiceApp& m_app;
    std::mutex m_latestMutex;
    std::shared_ptr<const LatestOrder> m_latest;
};

} // namespace mivora::service
