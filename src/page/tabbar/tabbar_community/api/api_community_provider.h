/*
 * Declares the community area's operations twice: an abstract interface that callers program
 * against, and a class that overrides it for the REST service. A caller awaits a task and reads
 * the outcome from the optional or bool it yields, so an empty page and a failed request can be
 * told apart. Parameters are plain values, since a coroutine that took references could resume
 * after the caller's objects were gone. Operations are also picked by member pointer, as in
 * &ApiCommunityProvider::getMomentArticles, so overloading one of these names would make such a
 * call ambiguous.
 */
#pragma once
#include "model/common/paging_data.h"
#include "page/tabbar/tabbar_community/model/comment_entity.h"
#include "page/tabbar/tabbar_community/model/comment_like.h"
#include "page/tabbar/tabbar_community/model/moment_articles_entity.h"
#include "page/tabbar/tabbar_community/model/moment_medias_info.h"
#include "page/tabbar/tabbar_community/model/moment_post_info.h"
#include "page/tabbar/tabbar_community/model/moment_tags.h"
#include "page/tabbar/tabbar_community/model/notifies_entity.h"

#include <QCoro/QCoroTask>

// Declared ahead because the alias Rest in the interface names the class before its definition,
// which in turn needs the complete interface as its base.
class RestCommunityProvider;

// The community area's operations: records, pages and the hot tags give nullopt on failure,
// actions false. Switches (anonymous, redirect) travel as 1 or 0.
class ApiCommunityProvider {
public:
    using Rest = RestCommunityProvider;
    // Virtual so that deleting an implementation through a pointer to the interface runs the
    // derived destructor.
    virtual ~ApiCommunityProvider() = default;

    // Posts; each list takes the caller's paging map.
    virtual QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsLatestList(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsPopularList(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsFavoriteList(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsMeList(Json query) = 0;
    virtual QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsOtherList(Json query) = 0;
    // Yields one record instead of a page, so it takes an id and no paging map.
    virtual QCoro::Task<std::optional<MomentPostInfo>> getMomentDetail(qint64 id) = 0;
    // The reply's data as it came (null when the service sent none); a value means published.
    virtual QCoro::Task<std::optional<Json>> uploadMomentPosts(QString content, std::vector<qint64> tagIds,
                                                               std::vector<qint64> mediaIds,
                                                               bool userAnonymous) = 0;
    // The bool carries no cause: false tells the caller that the delete failed, not why.
    virtual QCoro::Task<bool> deleteMomentPosts(qint64 id) = 0;

    // Comments, likes, favourites and blocks
    virtual QCoro::Task<std::optional<PagingData<CommentEntity>>> getMomentCommentsList(Json query) = 0;
    // replyCommentId 0 comments on the post itself.
    virtual QCoro::Task<std::optional<CommentEntity>>
    sendMomentComments(qint64 postId, qint64 replyCommentId, QString content, bool userAnonymous) = 0;
    virtual QCoro::Task<bool> deleteMomentComment(qint64 id) = 0;
    virtual QCoro::Task<std::optional<PagingData<CommentLike>>> getMomentLikesList(Json query) = 0;
    // Like and unlike are two operations and not one toggle, so the caller must know the present
    // state and pick the matching one. Favourites are split the same way.
    virtual QCoro::Task<bool> momentLike(qint64 postId) = 0;
    virtual QCoro::Task<bool> momentLikeDelete(qint64 postId) = 0;
    virtual QCoro::Task<bool> momentFavorites(qint64 postId) = 0;
    virtual QCoro::Task<bool> momentFavoriteDelete(qint64 postId) = 0;
    // Shows "已屏蔽该用户" when it worked.
    virtual QCoro::Task<bool> momentBlocks(qint64 blockUserId) = 0;

    // Pictures, notifications and topics
    virtual QCoro::Task<std::optional<MomentMediasInfo>> uploadMomentMedias(QString url) = 0;
    virtual QCoro::Task<std::optional<PagingData<NotifiesEntity>>> getMomentNotifiesList(Json query) = 0;
    // Silent: never shows an error.
    virtual QCoro::Task<bool> momentNotifiesUnreadClear() = 0;
    virtual QCoro::Task<std::optional<PagingData<MomentTags>>> getMomentTagsList(Json query) = 0;
    // type "topic" or "platform"; nullopt on failure and on null data.
    virtual QCoro::Task<std::optional<std::vector<MomentTags>>> getMomentHotTagsList(QString type) = 0;

    // Articles
    virtual QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> getMomentArticles(Json query) = 0;
    virtual QCoro::Task<std::optional<MomentArticlesEntity>> checkMomentArticles(QString url) = 0;
    // The detail page reads a record's articleUrlRedirect: 0 holds its main frame to the article's
    // own address, 1 lets it go on to other web addresses.
    virtual QCoro::Task<std::optional<MomentArticlesEntity>> publishMomentArticles(QString url,
                                                                                   bool urlRedirect) = 0;
    virtual QCoro::Task<bool> deleteMomentArticles(qint64 id) = 0;
};

// The operations as the REST service answers them.
class RestCommunityProvider : public ApiCommunityProvider {
public:
    // With override the compiler rejects a signature that drifts from the interface. Without it, a
    // changed parameter type would declare a new function and leave this class abstract.
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsLatestList(Json query) override;
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsPopularList(Json query) override;
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsFavoriteList(Json query) override;
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsMeList(Json query) override;
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsOtherList(Json query) override;
    QCoro::Task<std::optional<MomentPostInfo>> getMomentDetail(qint64 id) override;
    // A Json can itself be null, so an optional holding null and an empty optional are different
    // answers. Test the optional, not its content, to learn whether the post was published.
    QCoro::Task<std::optional<Json>> uploadMomentPosts(QString content, std::vector<qint64> tagIds,
                                                       std::vector<qint64> mediaIds,
                                                       bool userAnonymous) override;
    QCoro::Task<bool> deleteMomentPosts(qint64 id) override;
    QCoro::Task<std::optional<PagingData<CommentEntity>>> getMomentCommentsList(Json query) override;
    // Replies and direct comments share this call. With postId 7, replyCommentId 0 comments on
    // post 7, while 12 answers comment 12 under that post.
    QCoro::Task<std::optional<CommentEntity>>
    sendMomentComments(qint64 postId, qint64 replyCommentId, QString content, bool userAnonymous) override;
    QCoro::Task<bool> deleteMomentComment(qint64 id) override;
    QCoro::Task<std::optional<PagingData<CommentLike>>> getMomentLikesList(Json query) override;
    QCoro::Task<bool> momentLike(qint64 postId) override;
    QCoro::Task<bool> momentLikeDelete(qint64 postId) override;
    QCoro::Task<bool> momentFavorites(qint64 postId) override;
    QCoro::Task<bool> momentFavoriteDelete(qint64 postId) override;
    QCoro::Task<bool> momentBlocks(qint64 blockUserId) override;
    QCoro::Task<std::optional<MomentMediasInfo>> uploadMomentMedias(QString url) override;
    QCoro::Task<std::optional<PagingData<NotifiesEntity>>> getMomentNotifiesList(Json query) override;
    // Since no error is shown, the returned bool is the only sign the caller gets of a failure.
    QCoro::Task<bool> momentNotifiesUnreadClear() override;
    QCoro::Task<std::optional<PagingData<MomentTags>>> getMomentTagsList(Json query) override;
    // An empty vector and nullopt are different answers: check the optional first, then the size.
    QCoro::Task<std::optional<std::vector<MomentTags>>> getMomentHotTagsList(QString type) override;
    QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> getMomentArticles(Json query) override;
    QCoro::Task<std::optional<MomentArticlesEntity>> checkMomentArticles(QString url) override;
    QCoro::Task<std::optional<MomentArticlesEntity>> publishMomentArticles(QString url,
                                                                           bool urlRedirect) override;
    QCoro::Task<bool> deleteMomentArticles(qint64 id) override;
};
