/*
 * Carries out the community calls by building the request body and reducing the REST result to
 * what callers need. Calls that return content go through dataOf() and give an optional, while
 * plain actions go through succeeded() and give a bool. Most methods are no coroutines themselves:
 * they return the helper's task, which awaits the request. Publishing a post and blocking a user
 * await the result here, because they have to look at it before answering.
 */
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

#include "common/http/ui_hooks.h"
#include "page/tabbar/tabbar_community/api/community_rest_client.h"

namespace {
// The task is taken by value so that this coroutine's frame owns it while suspended; the methods
// below return right after calling, and a reference to their temporary would dangle. Callers see
// only the optional, not the reason for a failure.
template <class T> QCoro::Task<std::optional<T>> dataOf(QCoro::Task<RestResult<T>> call) {
    auto r = co_await std::move(call);
    co_return rest::takeData(r);
}
// For requests where only the outcome counts: the response's data is dropped, and a failure of
// whatever kind becomes false.
QCoro::Task<bool> succeeded(QCoro::Task<RestResult<Json>> call) {
    auto r = co_await std::move(call);
    co_return rest::succeeded(r);
}
// Builds a body with a single key: one("id", 7) gives {"id": 7}.
Json one(const char* key, const Json& value) {
    Json o = Json::object();
    o[key] = value;
    return o;
}
// These bodies carry switches as the numbers 1 and 0, not as JSON true and false.
int flag(bool on) {
    return on ? 1 : 0;
}
} // namespace

// The list methods pass the caller's query on unchanged, so paging keys and filters have to be in
// it already. It is moved along, not copied, into the request.
QCoro::Task<std::optional<PagingData<MomentPostInfo>>>
RestCommunityProvider::getMomentPostsLatestList(Json query) {
    return dataOf(communityRequest().getMomentPostsLatestList(std::move(query)));
}
QCoro::Task<std::optional<PagingData<MomentPostInfo>>>
RestCommunityProvider::getMomentPostsPopularList(Json query) {
    return dataOf(communityRequest().getMomentPostsPopularList(std::move(query)));
}
QCoro::Task<std::optional<PagingData<MomentPostInfo>>>
RestCommunityProvider::getMomentPostsFavoriteList(Json query) {
    return dataOf(communityRequest().getMomentPostsFavoriteList(std::move(query)));
}
QCoro::Task<std::optional<PagingData<MomentPostInfo>>>
RestCommunityProvider::getMomentPostsMeList(Json query) {
    return dataOf(communityRequest().getMomentPostsMeList(std::move(query)));
}
QCoro::Task<std::optional<PagingData<MomentPostInfo>>>
RestCommunityProvider::getMomentPostsOtherList(Json query) {
    return dataOf(communityRequest().getMomentPostsOtherList(std::move(query)));
}
QCoro::Task<std::optional<MomentPostInfo>> RestCommunityProvider::getMomentDetail(qint64 id) {
    return dataOf(communityRequest().getMomentDetail(one("id", id)));
}

// The answer has three cases: nullopt when the request failed, a JSON null when the post was
// accepted without data, and otherwise the data. Callers must therefore test the optional itself;
// taking a null value for a failure would invite a second post.
QCoro::Task<std::optional<Json>> RestCommunityProvider::uploadMomentPosts(QString content,
                                                                          std::vector<qint64> tagIds,
                                                                          std::vector<qint64> mediaIds,
                                                                          bool userAnonymous) {
    Json body = Json::object();
    body["content"] = content;
    body["tagIds"] = tagIds;
    body["mediaIds"] = mediaIds;
    body["userAnonymous"] = flag(userAnonymous);
    auto r = co_await communityRequest().uploadMomentPosts(std::move(body));
    // an accepted post without data is published all the same: a retry would post it twice
    if (!rest::succeeded(r))
        co_return std::nullopt;
    // resp is dereferenced only after the success check above, so the two steps must keep this
    // order. dataOf() isn't used here because the missing data has to be told apart from a
    // failure.
    co_return r.resp->data.value_or(Json(nullptr));
}

QCoro::Task<bool> RestCommunityProvider::deleteMomentPosts(qint64 id) {
    return succeeded(communityRequest().deleteMomentPosts(one("id", id)));
}

QCoro::Task<std::optional<PagingData<CommentEntity>>>
RestCommunityProvider::getMomentCommentsList(Json query) {
    return dataOf(communityRequest().getMomentCommentsList(std::move(query)));
}

// All four keys are sent on every call, replyCommentId included, so the caller has to supply a
// value for it even when the comment answers no other.
QCoro::Task<std::optional<CommentEntity>> RestCommunityProvider::sendMomentComments(qint64 postId,
                                                                                    qint64 replyCommentId,
                                                                                    QString content,
                                                                                    bool userAnonymous) {
    Json body = Json::object();
    body["postId"] = postId;
    body["replyCommentId"] = replyCommentId;
    body["content"] = content;
    body["userAnonymous"] = flag(userAnonymous);
    return dataOf(communityRequest().sendMomentComments(std::move(body)));
}

QCoro::Task<bool> RestCommunityProvider::deleteMomentComment(qint64 id) {
    return succeeded(communityRequest().deleteMomentComments(one("id", id)));
}

QCoro::Task<std::optional<PagingData<CommentLike>>> RestCommunityProvider::getMomentLikesList(Json query) {
    return dataOf(communityRequest().getMomentLikesList(std::move(query)));
}

// Setting and removing a like are two separate requests, as with the favourites below, not one
// toggle. The caller picks the one that fits the state it shows.
QCoro::Task<bool> RestCommunityProvider::momentLike(qint64 postId) {
    return succeeded(communityRequest().momentLike(one("postId", postId)));
}
QCoro::Task<bool> RestCommunityProvider::momentLikeDelete(qint64 postId) {
    return succeeded(communityRequest().momentLikeDelete(one("postId", postId)));
}
QCoro::Task<bool> RestCommunityProvider::momentFavorites(qint64 postId) {
    return succeeded(communityRequest().momentFavorites(one("postId", postId)));
}
QCoro::Task<bool> RestCommunityProvider::momentFavoriteDelete(qint64 postId) {
    return succeeded(communityRequest().momentFavoriteDelete(one("postId", postId)));
}

// Awaits the request itself instead of returning succeeded(), since the toast may appear only once
// the block has gone through. On failure this method shows nothing and just returns false.
QCoro::Task<bool> RestCommunityProvider::momentBlocks(qint64 blockUserId) {
    auto r = co_await communityRequest().momentBlocks(one("blockUserId", blockUserId));
    const bool ok = rest::succeeded(r);
    if (ok)
        UiHooks::toast(QStringLiteral("已屏蔽该用户"));
    co_return ok;
}

// Registers a medium by its address; no file content is sent from here, and the type is fixed to
// an image.
QCoro::Task<std::optional<MomentMediasInfo>> RestCommunityProvider::uploadMomentMedias(QString url) {
    Json body = Json::object();
    body["type"] = "image";
    body["url"] = url;
    return dataOf(communityRequest().uploadMomentMedias(std::move(body)));
}

QCoro::Task<std::optional<PagingData<NotifiesEntity>>>
RestCommunityProvider::getMomentNotifiesList(Json query) {
    return dataOf(communityRequest().getMomentNotifiesList(std::move(query)));
}

QCoro::Task<bool> RestCommunityProvider::momentNotifiesUnreadClear() {
    return succeeded(communityRequest().momentNotifiesUnreadClear());
}

QCoro::Task<std::optional<PagingData<MomentTags>>> RestCommunityProvider::getMomentTagsList(Json query) {
    return dataOf(communityRequest().getMomentTagsList(std::move(query)));
}

// Unlike getMomentTagsList(), this yields a plain vector without paging data, chosen by the type
// alone.
QCoro::Task<std::optional<std::vector<MomentTags>>>
RestCommunityProvider::getMomentHotTagsList(QString type) {
    return dataOf(communityRequest().getMomentHotTagsList(one("type", type)));
}

QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>>
RestCommunityProvider::getMomentArticles(Json query) {
    return dataOf(communityRequest().getMomentArticles(std::move(query)));
}

QCoro::Task<std::optional<MomentArticlesEntity>> RestCommunityProvider::checkMomentArticles(QString url) {
    return dataOf(communityRequest().checkMomentArticles(one("url", url)));
}

// Sends the address again with the redirect switch as 1 or 0; nothing is carried over from an
// earlier checkMomentArticles() call.
QCoro::Task<std::optional<MomentArticlesEntity>>
RestCommunityProvider::publishMomentArticles(QString url, bool urlRedirect) {
    Json body = Json::object();
    body["url"] = url;
    body["urlRedirect"] = flag(urlRedirect);
    return dataOf(communityRequest().publishMomentArticles(std::move(body)));
}

QCoro::Task<bool> RestCommunityProvider::deleteMomentArticles(qint64 id) {
    return succeeded(communityRequest().deleteMomentArticles(one("id", id)));
}
