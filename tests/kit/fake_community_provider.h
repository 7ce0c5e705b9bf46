/*
 * Lets a test decide how community operations answer, by routing each overridden method to the
 * callable of the same name in on. Registration is under the interface type, so code that looks up
 * ApiCommunityProvider gets the fake without knowing of it. A test that needs a fresh object calls
 * install(); helpers that must work on one shared object call installed(), which reuses what Get
 * already holds. The overrides keep no state of their own, so anything a test sets up goes through
 * on.
 */
#pragma once
// testkit::FakeCommunityProvider: the community area without the network; each operation is a FakeCall
// (fake_call.h).
#include "common/base/get.h"
#include "fake_call.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

#include <memory>

namespace testkit {

// The class is final and marks its operations override, so a signature changed in
// ApiCommunityProvider stops the build here instead of leaving a method that is no longer called.
class FakeCommunityProvider final : public ApiCommunityProvider {
public:
    // A new fake, registered in the app scope in place of the REST provider.
    static FakeCommunityProvider& install() {
        auto fake = std::make_unique<FakeCommunityProvider>();
        // Bound while the unique_ptr still holds the object; after the move below, dereferencing
        // fake would be undefined.
        FakeCommunityProvider& out = *fake;
        // The explicit template argument makes the interface the registered type. With the type
        // deduced from fake it would be the fake's own class, and
        // Get::find<ApiCommunityProvider>() in installed() asks for the interface.
        Get::put<ApiCommunityProvider>(std::move(fake), {}, &Get::appScope());
        return out;
    }
    // The fake already in Get (several fakes of one test share it), else a new one installed.
    static FakeCommunityProvider& installed() {
        // dynamic_cast gives null both when nothing is registered and when the registered provider
        // is of another class, so both cases fall through to install(). A second call in the same
        // test finds the first call's fake and returns the same object, with the setup made on it.
        if (auto* fake = dynamic_cast<FakeCommunityProvider*>(Get::find<ApiCommunityProvider>()))
            return *fake;
        return install();
    }

    // Each signature is the override's with QCoro::Task taken off the result: an operation
    // returning a task of bool is declared here as plain bool. The argument order must match as
    // well, since the overrides pass arguments by position.
    struct {
        FakeCall<std::optional<PagingData<MomentPostInfo>>(Json)> getMomentPostsLatestList;
        FakeCall<std::optional<PagingData<MomentPostInfo>>(Json)> getMomentPostsPopularList;
        FakeCall<std::optional<PagingData<MomentPostInfo>>(Json)> getMomentPostsFavoriteList;
        FakeCall<std::optional<PagingData<MomentPostInfo>>(Json)> getMomentPostsMeList;
        FakeCall<std::optional<PagingData<MomentPostInfo>>(Json)> getMomentPostsOtherList;
        FakeCall<std::optional<MomentPostInfo>(qint64)> getMomentDetail;
        // The two id lists have the same type, tags first and media second. Swapping them still
        // compiles, so a test's handler has to keep to this order.
        FakeCall<std::optional<Json>(QString, std::vector<qint64>, std::vector<qint64>, bool)>
            uploadMomentPosts;
        FakeCall<bool(qint64)> deleteMomentPosts;
        FakeCall<std::optional<PagingData<CommentEntity>>(Json)> getMomentCommentsList;
        // The first id is the post and the second the comment replied to; both are qint64, so the
        // compiler does not catch an exchange.
        FakeCall<std::optional<CommentEntity>(qint64, qint64, QString, bool)> sendMomentComments;
        FakeCall<bool(qint64)> deleteMomentComment;
        FakeCall<std::optional<PagingData<CommentLike>>(Json)> getMomentLikesList;
        FakeCall<bool(qint64)> momentLike;
        FakeCall<bool(qint64)> momentLikeDelete;
        FakeCall<bool(qint64)> momentFavorites;
        FakeCall<bool(qint64)> momentFavoriteDelete;
        FakeCall<bool(qint64)> momentBlocks;
        FakeCall<std::optional<MomentMediasInfo>(QString)> uploadMomentMedias;
        FakeCall<std::optional<PagingData<NotifiesEntity>>(Json)> getMomentNotifiesList;
        FakeCall<bool()> momentNotifiesUnreadClear;
        FakeCall<std::optional<PagingData<MomentTags>>(Json)> getMomentTagsList;
        // The optional around the vector keeps two answers apart: nullopt for no result and an
        // engaged, empty vector for a result without tags.
        FakeCall<std::optional<std::vector<MomentTags>>(QString)> getMomentHotTagsList;
        FakeCall<std::optional<PagingData<MomentArticlesEntity>>(Json)> getMomentArticles;
        FakeCall<std::optional<MomentArticlesEntity>(QString)> checkMomentArticles;
        FakeCall<std::optional<MomentArticlesEntity>(QString, bool)> publishMomentArticles;
        FakeCall<bool(qint64)> deleteMomentArticles;
    } on;

    // This is an ordinary function, not a coroutine: it has no co_await or co_return and hands
    // back the task made by on. The query arrives by value and is moved on, which spares a second
    // copy of the Json. The other overrides follow the same pattern.
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsLatestList(Json query) override {
        return on.getMomentPostsLatestList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsPopularList(Json query) override {
        return on.getMomentPostsPopularList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsFavoriteList(Json query) override {
        return on.getMomentPostsFavoriteList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsMeList(Json query) override {
        return on.getMomentPostsMeList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> getMomentPostsOtherList(Json query) override {
        return on.getMomentPostsOtherList(std::move(query));
    }
    QCoro::Task<std::optional<MomentPostInfo>> getMomentDetail(qint64 id) override {
        return on.getMomentDetail(id);
    }
    QCoro::Task<std::optional<Json>> uploadMomentPosts(QString content, std::vector<qint64> tagIds,
                                                       std::vector<qint64> mediaIds,
                                                       bool userAnonymous) override {
        // Each parameter is moved exactly once, so the unspecified order in which C++ evaluates
        // arguments does no harm here.
        return on.uploadMomentPosts(std::move(content), std::move(tagIds), std::move(mediaIds),
                                    userAnonymous);
    }
    QCoro::Task<bool> deleteMomentPosts(qint64 id) override { return on.deleteMomentPosts(id); }
    QCoro::Task<std::optional<PagingData<CommentEntity>>> getMomentCommentsList(Json query) override {
        return on.getMomentCommentsList(std::move(query));
    }
    QCoro::Task<std::optional<CommentEntity>>
    sendMomentComments(qint64 postId, qint64 replyCommentId, QString content, bool userAnonymous) override {
        return on.sendMomentComments(postId, replyCommentId, std::move(content), userAnonymous);
    }
    QCoro::Task<bool> deleteMomentComment(qint64 id) override { return on.deleteMomentComment(id); }
    QCoro::Task<std::optional<PagingData<CommentLike>>> getMomentLikesList(Json query) override {
        return on.getMomentLikesList(std::move(query));
    }
    // Like and unlike are separate operations with separate callables, as are favorite and
    // unfavorite, so a test sets up each direction by itself.
    QCoro::Task<bool> momentLike(qint64 postId) override { return on.momentLike(postId); }
    QCoro::Task<bool> momentLikeDelete(qint64 postId) override { return on.momentLikeDelete(postId); }
    QCoro::Task<bool> momentFavorites(qint64 postId) override { return on.momentFavorites(postId); }
    QCoro::Task<bool> momentFavoriteDelete(qint64 postId) override { return on.momentFavoriteDelete(postId); }
    QCoro::Task<bool> momentBlocks(qint64 blockUserId) override { return on.momentBlocks(blockUserId); }
    QCoro::Task<std::optional<MomentMediasInfo>> uploadMomentMedias(QString url) override {
        return on.uploadMomentMedias(std::move(url));
    }
    QCoro::Task<std::optional<PagingData<NotifiesEntity>>> getMomentNotifiesList(Json query) override {
        return on.getMomentNotifiesList(std::move(query));
    }
    QCoro::Task<bool> momentNotifiesUnreadClear() override { return on.momentNotifiesUnreadClear(); }
    QCoro::Task<std::optional<PagingData<MomentTags>>> getMomentTagsList(Json query) override {
        return on.getMomentTagsList(std::move(query));
    }
    QCoro::Task<std::optional<std::vector<MomentTags>>> getMomentHotTagsList(QString type) override {
        return on.getMomentHotTagsList(std::move(type));
    }
    QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> getMomentArticles(Json query) override {
        return on.getMomentArticles(std::move(query));
    }
    QCoro::Task<std::optional<MomentArticlesEntity>> checkMomentArticles(QString url) override {
        return on.checkMomentArticles(std::move(url));
    }
    QCoro::Task<std::optional<MomentArticlesEntity>> publishMomentArticles(QString url,
                                                                           bool urlRedirect) override {
        return on.publishMomentArticles(std::move(url), urlRedirect);
    }
    QCoro::Task<bool> deleteMomentArticles(qint64 id) override { return on.deleteMomentArticles(id); }
};

} // namespace testkit
