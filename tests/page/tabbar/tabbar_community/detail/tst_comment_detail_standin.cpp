// The post detail against the stand-in service and its seed feed, through the real providers.
#include "app_session.h"
#include "common/api/api_service.h"
#include "net_fixture.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_logic.h"
#include "service_process.h"
#include "test_kit.h"

// Drives one comment through its whole life against a running service process. After signing in,
// the test takes a post from the feed and opens a CommentDetailLogic on it, then sends an
// anonymous reply and later deletes it. After each of the two changes it checks the controller's
// own list first and then reads the comments again through the provider, so a change made only in
// local state would fail. The process is started once for the class, while the app is unpointed
// from it after each test.
class TstCommentDetailStandIn : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    void initTestCase() { MIVORA_START_STAND_IN(m_service); }
    void cleanupTestCase() { m_service.stop(); }
    void cleanup() { testkit::unpointApp(); }

    void replyAnonymouslyThenDeleteTheOwnComment() {
        NetEnv env;
        QVERIFY(testkit::standInSession(m_service, "13700000591"));
        const qint64 me = GlobalBloc::to().state().userInfo.value().id.value_or(0);
        ApiCommunityProvider& api = ApiService::to().communityProvider();

        // a seed post with comments by others
        const auto feed = testkit::waitFor(api.getMomentPostsLatestList(Json{{"offset", 1}, {"limit", 50}}));
        QVERIFY(feed && feed->list);
        std::optional<MomentPostInfo> seed;
        // Takes the first post that has comments and another author; if the feed holds none, seed
        // stays empty and the check below stops the test.
        for (const MomentPostInfo& p : *feed->list)
            if (p.commentCount.value_or(0) > 0 && p.userId != me) {
                seed = p;
                break;
            }
        QVERIFY(seed);

        // The stub keeps the confirm callback instead of running it, so the test decides when the
        // deletion goes ahead. It is declared before logic because the stub holds it by reference.
        std::function<void()> confirmNow;
        CommentDetailActions deps;
        deps.confirm = [&confirmNow](const QString&, const QString&, std::function<void()> onConfirm) {
            confirmNow = std::move(onConfirm);
        };
        deps.scrollDelayMs = 1;
        CommentDetailLogic logic(QString::fromStdString(seed->toJson().dump()), std::move(deps));
        logic.onInit();
        testkit::waitFor(logic.refreshData());
        const QList<CommentEntity> before = logic.state().list.value();
        QVERIFY(!before.isEmpty());
        QTRY_VERIFY(logic.state().contentItem.likes.has_value()); // the likes re-read landed
        const CommentEntity target = before.first();
        QVERIFY(target.userId != me);

        logic.selectReply(target);
        logic.toggleAnonymous();
        logic.setText(QStringLiteral("匿名的回复[3]"));
        testkit::waitFor(logic.sendComment());
        // The new reply is expected at the end of the list, which is why last() is taken as the
        // sent comment.
        QCOMPARE(logic.state().list.value().size(), before.size() + 1);
        const CommentEntity sent = logic.state().list.value().last();
        QVERIFY(sent.id);
        QCOMPARE(sent.userAnonymous, std::optional<qint64>(1));
        QCOMPARE(sent.replyCommentId, target.id);
        QCOMPARE(sent.content, std::optional<QString>(QStringLiteral("匿名的回复[3]")));
        QVERIFY(logic.state().text.isEmpty());

        // read again: the reply is stored as sent
        const auto again = testkit::waitFor(
            api.getMomentCommentsList(Json{{"offset", 1}, {"limit", 1000}, {"postId", *seed->id}}));
        QVERIFY(again && again->list);
        QVERIFY(std::any_of(again->list->begin(), again->list->end(),
                            [&](const CommentEntity& c) { return c.id == sent.id; }));

        // Index of the reply just sent: with 3 comments before, the list now holds 4 and row is 3.
        const int row = int(logic.state().list.value().size()) - 1;
        logic.deleteMomentComment(sent, row);
        QVERIFY(confirmNow);
        confirmNow();
        // The removal follows the confirmation asynchronously, so the size is polled for up to ten
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(logic.state().list.value().size(), before.size(), 10000);
        const auto after = testkit::waitFor(
            api.getMomentCommentsList(Json{{"offset", 1}, {"limit", 1000}, {"postId", *seed->id}}));
        QVERIFY(after && after->list);
        QVERIFY(std::none_of(after->list->begin(), after->list->end(),
                             [&](const CommentEntity& c) { return c.id == sent.id; }));
    }
};

MIVORA_TEST(TstCommentDetailStandIn)
#include "tst_comment_detail_standin.moc"
