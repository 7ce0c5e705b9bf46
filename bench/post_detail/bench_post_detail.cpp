// Route push to first frame of the post detail with many comments. The page's comment list is
// answered at once from memory (no network), and its first load is started right after the push
// instead of after the paging base's delay, so the figure is the page's own work. The peer builds
// a QScrollArea holding one plain QLabel per comment with the same text, and paints it.
#include "common/base/allocator_tuning.h"
#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_page.h"
#include "res/screen_util.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The comments from memory; the post and its likes are not read again.
class MemoryComments final : public RestCommunityProvider {
public:
    explicit MemoryComments(const std::vector<CommentEntity>& comments)
        : m_comments(comments) {}
    // The request's Json is not looked at: whatever page is asked for, the whole list comes back
    // as one page whose total equals its size. Nothing is awaited here, so no wait is added to the
    // figure.
    QCoro::Task<std::optional<PagingData<CommentEntity>>> getMomentCommentsList(Json) override {
        PagingData<CommentEntity> page;
        page.list = m_comments;
        page.total = qint64(m_comments.size());
        co_return page;
    }
    QCoro::Task<std::optional<MomentPostInfo>> getMomentDetail(qint64) override { co_return std::nullopt; }
    QCoro::Task<std::optional<PagingData<CommentLike>>> getMomentLikesList(Json) override {
        co_return std::nullopt;
    }

private:
    // A reference, not a copy: the vector in main must outlive this provider. Each answer copies
    // it into a fresh page.
    const std::vector<CommentEntity>& m_comments;
};

// Every field is derived from i, so two runs with the same count show the same comments. The
// cycles mix the cases: nine nicknames, every sixth author anonymous, every tenth text long, every
// third comment a reply.
std::vector<CommentEntity> benchComments(int count) {
    std::vector<CommentEntity> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        CommentEntity c;
        c.id = i + 1;
        c.postId = 1;
        c.userId = 100 + i % 9;
        c.userAnonymous = i % 6 == 0 ? 1 : 0;
        c.user = User{};
        c.user->id = c.userId;
        c.user->nickname = QStringLiteral("听众%1").arg(i % 9);
        // The bracketed number runs from 1 to 106 and starts over: i = 105 gives [106], i = 106
        // gives [1].
        QString text = QStringLiteral("这首歌太好听了[%1] 第%2楼").arg(i % 106 + 1).arg(i);
        if (i % 10 == 0)
            text = text.repeated(12); // long enough to fold
        c.content = text;
        c.createdAt = QStringLiteral("2026-12-01 10:00:00");
        if (i % 3 == 1) {
            c.replyUserId = 100 + (i + 1) % 9;
            // Ids are i + 1, so i is the id of the comment just before this one. The first reply
            // is at i = 1, so the id is never 0.
            c.replyCommentId = i;
            c.replyUser = User{};
            c.replyUser->nickname = QStringLiteral("听众%1").arg((i + 1) % 9);
            // Replies have i % 9 equal to 1, 4 or 7, so one reply in three names an anonymous
            // user.
            c.replyUserAnonymous = i % 9 == 4 ? 1 : 0;
        } else {
            c.replyUserId = 0;
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Sorts its own copy, so the caller's order stays. Five rounds give the third smallest value; an
// even count gives the upper of the two middle ones.
double benchMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so there is at least one comment.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::vector<CommentEntity> comments = benchComments(count);

    QWidget window;
    window.resize(1280, 812);
    ScreenUtil::instance().setLogicalSize(QSizeF(window.size()));
    auto* router = new Router({GetPage{QStringLiteral("/root"), [] { return new QWidget; }, {}}}, &window);
    router->setAnimationsEnabled(false);
    router->resize(window.size());
    new OverlayHost(&window);
    router->offAllNamed(QStringLiteral("/root"));
    window.show();

    Get::put<ApiCommunityProvider>(std::make_unique<MemoryComments>(comments));
    CommentDetailActions deps;
    deps.isLogin = [] { return true; };
    // The viewer is the author of the comments with i % 9 == 1, but not of the post, whose userId
    // is 100.
    deps.currentUserId = []() -> std::optional<qint64> { return 101; };

    MomentPostInfo post;
    post.id = 1;
    post.userId = 100;
    post.content = QStringLiteral("今晚的歌单分享给大家[12]");
    post.likeCount = 0;
    post.user = User{};
    post.user->nickname = QStringLiteral("晚风歌手");

    std::vector<double> ours, peer;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        GetPage p;
        p.name = QStringLiteral("/commentDetailPage");
        // The builder captures post and deps by reference; both live until main ends.
        p.page = [&] { return new CommentDetailPage(QVariant::fromValue(post), deps); };
        router->to(std::move(p), QVariant::fromValue(post));
        auto* page = qobject_cast<CommentDetailPage*>(router->currentPage());
        // The task starts on the call, and the loop below pumps events until it is done, so the
        // grab paints a filled list.
        auto load = page->detailLogic()->refreshData();
        while (!load.isReady())
            app.processEvents();
        (void)router->currentPage()->grab();
        // The time is taken before the check and the pop, so tearing the page down is not counted.
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        if (page->detailLogic()->state().list.value().size() != count)
            std::fprintf(stderr, "the page did not show every comment\n");
        router->pop();
        app.processEvents();
        // processEvents() alone leaves deferred deletes pending here; sending them lets a page
        // waiting on deleteLater() go before the peer is timed.
        app.sendPostedEvents(nullptr, QEvent::DeferredDelete);

        t.restart();
        auto* scroll = new QScrollArea(&window);
        scroll->setGeometry(window.rect());
        // The content follows the viewport's width, so the labels wrap their text there instead of
        // widening the content.
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        for (const CommentEntity& c : comments) {
            // The text comes from the page's own model function, so both sides show the same
            // words.
            auto* l = new QLabel(CommentDetailModel::commentText(c));
            l->setWordWrap(true);
            col->addWidget(l);
        }
        scroll->setWidget(content);
        scroll->show();
        (void)scroll->grab();
        peer.push_back(double(t.nsecsElapsed()) / 1e6);
        // Takes the content and its labels along, since setWidget() gave the scroll area
        // ownership. It runs after the time is taken.
        delete scroll;
        app.processEvents();
    }
    const double a = benchMedian(ours), b = benchMedian(peer);
    std::printf("post-detail: %d comments, push to first frame median %.1f ms\n", count, a);
    std::printf("labels:      %d labels, build to first frame median %.1f ms\n", count, b);
    std::printf("ratio post-detail/labels: %.2f (target <= 2)\n", b > 0 ? a / b : 0.0);
    return 0;
}
