/*
 * Maps each community operation to one HTTP request: a verb, a path and a query or JSON body,
 * paired with the reader that turns the reply into a typed result. Paged lists go through page(),
 * most calls that want plain JSON back go through raw(), and the others call send() themselves. No
 * method here awaits anything; each hands back the task that send() made, and the outcome arrives
 * as a RestResult.
 */
#pragma once
#include "common/api/rest_readers.h"
#include "page/tabbar/tabbar_community/model/comment_entity.h"
#include "page/tabbar/tabbar_community/model/comment_like.h"
#include "page/tabbar/tabbar_community/model/moment_articles_entity.h"
#include "page/tabbar/tabbar_community/model/moment_medias_info.h"
#include "page/tabbar/tabbar_community/model/moment_post_info.h"
#include "page/tabbar/tabbar_community/model/moment_tags.h"
#include "page/tabbar/tabbar_community/model/notifies_entity.h"

// The community area: posts, comments, likes, favourites, blocks, pictures, notifications, topics
// and articles.
class CommunityRestClient : public RestClient {
public:
    using RestClient::RestClient;

    // Posts
    QCoro::Task<RestResult<PagingData<MomentPostInfo>>> getMomentPostsLatestList(Json query) {
        // The query is a by-value parameter used just once, so it is moved along instead of
        // copied.
        return page<MomentPostInfo>("/v1/moment_posts/latest", std::move(query));
    }
    QCoro::Task<RestResult<PagingData<MomentPostInfo>>> getMomentPostsPopularList(Json query) {
        return page<MomentPostInfo>("/v1/moment_posts/popular", std::move(query));
    }
    QCoro::Task<RestResult<PagingData<MomentPostInfo>>> getMomentPostsFavoriteList(Json query) {
        return page<MomentPostInfo>("/v1/moment_posts/favorite", std::move(query));
    }
    QCoro::Task<RestResult<PagingData<MomentPostInfo>>> getMomentPostsMeList(Json query) {
        return page<MomentPostInfo>("/v1/moment_posts/me", std::move(query));
    }
    QCoro::Task<RestResult<PagingData<MomentPostInfo>>> getMomentPostsOtherList(Json query) {
        return page<MomentPostInfo>("/v1/moment_posts/other", std::move(query));
    }
    QCoro::Task<RestResult<MomentPostInfo>> getMomentDetail(Json query) {
        // The braces hold verb, path and query in that order; the body is left out because this
        // GET sends none.
        return send<MomentPostInfo>({"GET", "/v1/moment_posts/detail", std::move(query)},
                                    &rest::strictRecord<MomentPostInfo>);
    }
    QCoro::Task<RestResult<Json>> uploadMomentPosts(Json body) {
        // Passed without a move, so raw() gets its own copy, which it then moves into the request.
        return raw("POST", "/v1/moment_posts", body);
    }
    // The delete carries its data in the JSON body, not in the path or query. The other deletes
    // here do the same.
    QCoro::Task<RestResult<Json>> deleteMomentPosts(Json body) {
        return raw("DELETE", "/v1/moment_posts", body);
    }

    // Comments, likes, favourites and blocks
    QCoro::Task<RestResult<PagingData<CommentEntity>>> getMomentCommentsList(Json query) {
        return page<CommentEntity>("/v1/moment_comments", std::move(query));
    }
    QCoro::Task<RestResult<CommentEntity>> sendMomentComments(Json body) {
        // The empty braces fill the query's place so that the body lands in the fourth. Without
        // them the body would be taken as the query.
        return send<CommentEntity>({"POST", "/v1/moment_comments", {}, std::move(body)},
                                   &rest::strictRecord<CommentEntity>);
    }
    // The reply's record is not used, so its form is not checked.
    QCoro::Task<RestResult<Json>> deleteMomentComments(Json body) {
        return raw("DELETE", "/v1/moment_comments", body);
    }
    QCoro::Task<RestResult<PagingData<CommentLike>>> getMomentLikesList(Json query) {
        return page<CommentLike>("/v1/moment_likes", std::move(query));
    }
    // Liking and unliking share one path; the verb alone, POST or DELETE, decides which happens.
    // Favourites follow the same pattern on their own path.
    QCoro::Task<RestResult<Json>> momentLike(Json body) { return raw("POST", "/v1/moment_likes", body); }
    QCoro::Task<RestResult<Json>> momentLikeDelete(Json body) {
        return raw("DELETE", "/v1/moment_likes", body);
    }
    QCoro::Task<RestResult<Json>> momentFavorites(Json body) {
        return raw("POST", "/v1/moment_favorites", body);
    }
    QCoro::Task<RestResult<Json>> momentFavoriteDelete(Json body) {
        return raw("DELETE", "/v1/moment_favorites", body);
    }
    QCoro::Task<RestResult<Json>> momentBlocks(Json body) { return raw("POST", "/v1/moment_blocks", body); }

    // Pictures, notifications and topics
    QCoro::Task<RestResult<MomentMediasInfo>> uploadMomentMedias(Json body) {
        return send<MomentMediasInfo>({"POST", "/v1/moment_medias", {}, std::move(body)},
                                      &rest::strictRecord<MomentMediasInfo>);
    }
    QCoro::Task<RestResult<PagingData<NotifiesEntity>>> getMomentNotifiesList(Json query) {
        return page<NotifiesEntity>("/v1/moment_notifies", std::move(query));
    }
    // No body; silent.
    QCoro::Task<RestResult<Json>> momentNotifiesUnreadClear() {
        // std::nullopt means no body at all, which differs from a JSON null, and it holds the
        // fourth place so that the silent option can follow in the fifth. The private raw() does
        // not fit, because it takes no options and attaches a body.
        return send<Json>({"POST", "/v1/moment_notifies/unread_clear", {}, std::nullopt, rest::silent()},
                          &rest::raw);
    }
    QCoro::Task<RestResult<PagingData<MomentTags>>> getMomentTagsList(Json query) {
        return page<MomentTags>("/v1/moment_tags", std::move(query));
    }
    QCoro::Task<RestResult<std::vector<MomentTags>>> getMomentHotTagsList(Json query) {
        // The result is a plain vector without paging data, so this list bypasses page() and uses
        // a list reader.
        return send<std::vector<MomentTags>>({"GET", "/v1/moment_tags/hot", std::move(query)},
                                             &rest::strictList<MomentTags>);
    }

    // Articles
    QCoro::Task<RestResult<PagingData<MomentArticlesEntity>>> getMomentArticles(Json query) {
        return page<MomentArticlesEntity>("/v1/moment_articles", std::move(query));
    }
    QCoro::Task<RestResult<MomentArticlesEntity>> checkMomentArticles(Json query) {
        // Checking is a GET with its data in the query, while publishing POSTs a body to the
        // parent path. Both read the reply as the same record type.
        return send<MomentArticlesEntity>({"GET", "/v1/moment_articles/check_url", std::move(query)},
                                          &rest::strictRecord<MomentArticlesEntity>);
    }
    QCoro::Task<RestResult<MomentArticlesEntity>> publishMomentArticles(Json body) {
        return send<MomentArticlesEntity>({"POST", "/v1/moment_articles", {}, std::move(body)},
                                          &rest::strictRecord<MomentArticlesEntity>);
    }
    QCoro::Task<RestResult<Json>> deleteMomentArticles(Json body) {
        return raw("DELETE", "/v1/moment_articles", body);
    }

private:
    // Example: getMomentLikesList becomes GET "/v1/moment_likes" with R = CommentLike.
    // strictPage<R>() is called to make the reader, unlike strictRecord and strictList, which are
    // passed by address.
    template <class R> QCoro::Task<RestResult<PagingData<R>>> page(const char* path, Json query) {
        return send<PagingData<R>>({"GET", QString::fromLatin1(path), std::move(query)},
                                   rest::strictPage<R>());
    }
    // Leaves the query empty and applies no record type to the reply. Inside this class the bare
    // name raw means this method, so the reader has to be written rest::raw.
    QCoro::Task<RestResult<Json>> raw(const char* method, const char* path, Json body) {
        return send<Json>({method, QString::fromLatin1(path), {}, std::move(body)}, &rest::raw);
    }
};

// Returns a reference, so callers neither create nor free the client. inline allows the header to
// be included in several source files without duplicate definitions.
inline CommunityRestClient& communityRequest() {
    return RestClient::area<CommunityRestClient>();
}
