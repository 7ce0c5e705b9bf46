/*
 * Builds community records with predictable ids and names, and a scripted backend for the
 * controllers that use them. A test sets the answers in the fields of DetailService, passes deps()
 * to a controller, then reads the recorded fields. Answers are looked up when a call is served, so
 * a test can change them between two calls. The callbacks capture the DetailService by pointer, so
 * it must stay at its address and outlive the controller and any reply still held at a gate.
 */
#pragma once
// A fake community service for the post detail and likes pages: records every call, answers at
// once unless a gate holds a reply back. The service calls answer through a fake community
// provider in Get.
#include "fake_community_provider.h"
#include "gate.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_logic.h"
#include "page/tabbar/tabbar_community/likes_received/likes_received_logic.h"

#include <memory>

namespace detailfake {

// The flags and the like count start at 0, while content, commentCount and likes stay unset, so a
// test can tell a value that was filled in later from one that was there at the start.
inline MomentPostInfo post(qint64 id, qint64 userId, qint64 anonymous = 0) {
    MomentPostInfo p;
    p.id = id;
    p.userId = userId;
    p.userAnonymous = anonymous;
    p.isLike = 0;
    p.isFavorite = 0;
    p.likeCount = 0;
    User u;
    u.id = userId;
    u.nickname = QStringLiteral("作者%1").arg(userId);
    p.user = u;
    return p;
}

// replyUserId is set to 0 on purpose: CommentDetailModel::commentText treats an absent receiver id
// as a reply.
inline CommentEntity comment(qint64 id, qint64 userId, const QString& content = QStringLiteral("好听")) {
    CommentEntity c;
    c.id = id;
    c.userId = userId;
    c.userAnonymous = 0;
    c.replyUserId = 0;
    c.content = content;
    User u;
    u.id = userId;
    u.nickname = QStringLiteral("用户%1").arg(userId);
    c.user = u;
    return c;
}

inline CommentLike like(qint64 id, qint64 userId) {
    CommentLike l;
    l.id = id;
    l.userId = userId;
    User u;
    u.id = userId;
    u.nickname = QStringLiteral("赞%1").arg(userId);
    l.user = u;
    return l;
}

using Gate = testkit::Gate;

// The fields down to the gates script the answers; those after them record what the controller
// did. Do not copy or move an object once deps() has run, as the callbacks would still point to
// the old one.
struct DetailService {
    bool login = true;
    // Posts and comments with userId 7 count as the user's own. deps() reports this id while login
    // is true and no id otherwise.
    std::optional<qint64> me = 7;
    qint64 totalComments = 3;
    std::vector<CommentLike> likes;
    // Unset by default, so a detail read answers with nothing unless the test supplies a post.
    std::optional<MomentPostInfo> detail;
    bool sendOk = true;
    bool createdHasId = true;
    bool deleteOk = true;
    bool blockOk = true;
    // Both gates are awaited after the call has been recorded, so a test can see a request while
    // its answer is still held back.
    Gate detailGate;
    Gate likesGate;

    QStringList calls;
    QList<Json> commentQueries;
    QList<Json> likeQueries;
    struct Sent {
        qint64 postId, replyId;
        QString content;
        bool anonymous;
    };
    QList<Sent> sent;
    int loadingShown = 0;
    int loadingDismissed = 0;
    QStringList navigations;
    QList<QVariant> closes;
    // Filled when the controller asks for confirmation and run by the test in place of the user's
    // click. It must not be called before that, since calling an empty std::function throws.
    std::function<void()> confirmNow;
    QString confirmTitle;
    std::function<void()> blockNow;
    int sheetCloses = 0;
    QList<CommunityOptionsRequest> options;
    int optionCloses = 0;
    int closeAlls = 0;

    testkit::FakeCommunityProvider* api = nullptr; // the provider deps() answered through last
    testkit::FakeCommunityProvider& installProvider() {
        api = &testkit::FakeCommunityProvider::installed();
        api->on.getMomentCommentsList.replies(
            [this](Json q) -> QCoro::Task<std::optional<PagingData<CommentEntity>>> {
                calls << QStringLiteral("comments");
                commentQueries << q;
                PagingData<CommentEntity> page;
                page.list = std::vector<CommentEntity>{};
                const qint64 offset = q["offset"].get<qint64>();
                const qint64 limit = q["limit"].get<qint64>();
                // offset is a page number counted from 1. With 1500 comments and a limit of 1000,
                // page 2 runs i from 1000 to 1499. Comment i has id 100 + i and author 20 + i % 3,
                // so the default three are 100 to 102 by users 20 to 22. A page past the end is
                // empty but still carries the total.
                for (qint64 i = (offset - 1) * limit; i < qMin(totalComments, offset * limit); ++i)
                    page.list->push_back(comment(100 + i, 20 + i % 3));
                page.total = totalComments;
                co_return page;
            });
        api->on.getMomentDetail.replies([this](qint64 id) -> QCoro::Task<std::optional<MomentPostInfo>> {
            calls << QStringLiteral("detail %1").arg(id);
            co_await detailGate.pass();
            // Read after the gate has opened, so the answer is the value the field holds then, not
            // the one at the time of the request.
            co_return detail;
        });
        api->on.getMomentLikesList.replies(
            [this](Json q) -> QCoro::Task<std::optional<PagingData<CommentLike>>> {
                calls << QStringLiteral("likes");
                likeQueries << q;
                co_await likesGate.pass();
                PagingData<CommentLike> page;
                // The whole list goes out whatever the limit says; installLikesPages() is the
                // variant that cuts it into pages.
                page.list = likes;
                page.total = qint64(likes.size());
                co_return page;
            });
        api->on.sendMomentComments.replies(
            [this](qint64 postId, qint64 replyId, QString content,
                   bool anonymous) -> QCoro::Task<std::optional<CommentEntity>> {
                // Recorded before the outcome is decided, so refused sends are counted too.
                sent << Sent{postId, replyId, content, anonymous};
                if (!sendOk)
                    co_return std::nullopt;
                // The entry is already in the list here, so the first comment created gets 900 + 1
                // = 901, clear of the default ids 100 to 102.
                CommentEntity c = comment(createdHasId ? 900 + sent.size() : 0, me.value_or(0), content);
                if (!createdHasId)
                    c.id.reset();
                co_return c;
            });
        api->on.deleteMomentComment.replies([this](qint64 id) -> QCoro::Task<bool> {
            calls << QStringLiteral("delete comment %1").arg(id);
            co_return deleteOk;
        });
        api->on.deleteMomentPosts.replies([this](qint64 id) -> QCoro::Task<bool> {
            calls << QStringLiteral("delete post %1").arg(id);
            // Posts and comments share this flag, so a test cannot refuse one and accept the other
            // at the same time.
            co_return deleteOk;
        });
        api->on.momentBlocks.replies([this](qint64 id) -> QCoro::Task<bool> {
            calls << QStringLiteral("block %1").arg(id);
            co_return blockOk;
        });
        return *api;
    }

    // The window's side; the service side goes to a fake community provider put in Get here.
    CommentDetailActions deps() {
        installProvider();
        CommentDetailActions d;
        d.isLogin = [this] { return login; };
        d.currentUserId = [this]() -> std::optional<qint64> { return login ? me : std::nullopt; };
        d.toNamed = [this](const QString& name) { navigations << name; };
        // The action is kept, not run, so a test can check that nothing happens before the user
        // agrees.
        d.confirm = [this](const QString& title, const QString&, std::function<void()> onConfirm) {
            confirmTitle = title;
            confirmNow = std::move(onConfirm);
        };
        d.showLoading = [this] { ++loadingShown; };
        d.dismissLoading = [this] { ++loadingDismissed; };
        d.close = [this](const QVariant& result) { closes << result; };
        d.report = [this](qint64, std::function<void()> onBlock) {
            // the sheet runs the block action, then closes itself
            blockNow = [this, onBlock] {
                onBlock();
                ++sheetCloses;
            };
        };
        d.showOptions = [this](const CommunityOptionsRequest& r) {
            options << r;
            // The returned function is how the controller closes the options later; each call of
            // it is counted.
            return std::function<void()>([this] { ++optionCloses; });
        };
        d.closeAll = [this] { ++closeAlls; };
        // Short delays keep the tests quick, but the signals that depend on them still have to be
        // waited for.
        d.focusDelayMs = 1;
        d.scrollDelayMs = 1;
        return d;
    }

    // The likes page's paging on the fake community provider in Get.
    void installLikesPages() {
        // Replaces the likes answer alone. Unlike the one set by installProvider() it honours
        // offset and limit, ignores likesGate and adds nothing to calls. With 5 likes and a limit
        // of 2, page 3 holds just the like at index 4.
        api = &testkit::FakeCommunityProvider::installed();
        api->on.getMomentLikesList.replies(
            [this](Json q) -> QCoro::Task<std::optional<PagingData<CommentLike>>> {
                likeQueries << q;
                const qint64 offset = q["offset"].get<qint64>();
                const qint64 limit = q["limit"].get<qint64>();
                PagingData<CommentLike> page;
                page.list = std::vector<CommentLike>{};
                for (qint64 i = (offset - 1) * limit; i < qMin(qint64(likes.size()), offset * limit); ++i)
                    page.list->push_back(likes[size_t(i)]);
                page.total = qint64(likes.size());
                co_return page;
            });
    }
};

} // namespace detailfake
