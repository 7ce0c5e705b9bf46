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

// The community area's operations: records, pages and the hot tags give nullopt on failure,
// actions false. Switches (anonymous, redirect) travel as 1 or 0.
class ApiCommunityProvider {
public:
    // Posts; each list takes the caller's paging map.
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsLatestList(Json query);
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsPopularList(Json query);
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsFavoriteList(Json query);
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsMeList(Json query);
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsOtherList(Json query);
    QCoro::Task<std::optional<MomentPostInfo>> getMomentDetail(qint64 id);
    // The reply's data as it came (null when the service sent none); a value means published.
    QCoro::Task<std::optional<Json>> uploadMomentPosts(QString content, std::vector<qint64> tagIds,
                                                       std::vector<qint64> mediaIds, bool userAnonymous);
    QCoro::Task<bool> deleteMomentPosts(qint64 id);

    // Comments, likes, favourites and blocks
    QCoro::Task<std::optional<PagingData<CommentEntity>>> getMomentCommentsList(Json query);
    // replyCommentId 0 comments on the post itself.
    QCoro::Task<std::optional<CommentEntity>> sendMomentComments(qint64 postId, qint64 replyCommentId,
                                                                 QString content, bool userAnonymous);
    QCoro::Task<bool> deleteMomentComment(qint64 id);
    QCoro::Task<std::optional<PagingData<CommentLike>>> getMomentLikesList(Json query);
    QCoro::Task<bool> momentLike(qint64 postId);
    QCoro::Task<bool> momentLikeDelete(qint64 postId);
    QCoro::Task<bool> momentFavorites(qint64 postId);
    QCoro::Task<bool> momentFavoriteDelete(qint64 postId);
    // Shows "已屏蔽该用户" when it worked.
    QCoro::Task<bool> momentBlocks(qint64 blockUserId);

    // Pictures, notifications and topics
    QCoro::Task<std::optional<MomentMediasInfo>> uploadMomentMedias(QString url);
    QCoro::Task<std::optional<PagingData<NotifiesEntity>>> getMomentNotifiesList(Json query);
    // Silent: never shows an error.
    QCoro::Task<bool> momentNotifiesUnreadClear();
    QCoro::Task<std::optional<PagingData<MomentTags>>> getMomentTagsList(Json query);
    // type "topic" or "platform"; nullopt on failure and on null data.
    QCoro::Task<std::optional<std::vector<MomentTags>>> getMomentHotTagsList(QString type);

    // Articles
    QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> getMomentArticles(Json query);
    QCoro::Task<std::optional<MomentArticlesEntity>> checkMomentArticles(QString url);
    QCoro::Task<std::optional<MomentArticlesEntity>> publishMomentArticles(QString url, bool urlRedirect);
    QCoro::Task<bool> deleteMomentArticles(qint64 id);
};
