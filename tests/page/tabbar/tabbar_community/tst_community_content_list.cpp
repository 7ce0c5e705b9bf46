/*
 * Drives the community post list and its like/favourite bar with faked surroundings and checks the
 * service calls, the list and the flags that result. Each fake has two halves: service replies are
 * set on the provider kept in Get, while the window's actions are handed to the logic as a struct
 * of callbacks. Those callbacks capture the fake's address, so a test declares its fake before the
 * logic and lets it die last. Most list tests first wait for refreshData, which fills the list
 * with posts 1, 2 and 3, then call what the fake has stored: a confirmation, an options request or
 * a detail result. Emptying Get after each test keeps one test's replies out of the next.
 */
#include "fake_community_provider.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_logic.h"
#include "page/tabbar/tabbar_community/widget/comment_options_logic.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QTest>

namespace {

// Both marks start at 0 rather than unset, so a test that later finds 0 knows the mark was left
// alone or cleared, and one that finds 1 knows a callback set it.
MomentPostInfo communityListPost(qint64 id) {
    MomentPostInfo p;
    p.id = id;
    p.isLike = 0;
    p.isFavorite = 0;
    return p;
}

// The list is an optional, so it is given an empty vector before push_back goes through it. With
// no ids the page therefore holds an empty list, not an absent one.
PagingData<MomentPostInfo> communityListPage(std::initializer_list<qint64> ids, qint64 total) {
    PagingData<MomentPostInfo> page;
    page.list = std::vector<MomentPostInfo>{};
    for (qint64 id : ids)
        page.list->push_back(communityListPost(id));
    page.total = total;
    return page;
}

// A fake service: records every call; replies at once.
struct CommunityListFake {
    // The logic receives the address of this flag, so assigning to it during a test is how a login
    // or logout reaches the logic.
    Rx<bool> login{true};
    QStringList calls;
    QList<Json> queries;
    // The answer given to each delete request. With false the call is still recorded, which
    // separates a refused delete from one that was not sent.
    bool deleteAccepted = true;
    // Unset by default, so a re-read of a single post yields nothing, as a failed request would. A
    // test that needs the re-read to work puts a post here first.
    std::optional<MomentPostInfo> detail;
    std::function<void()> confirmNow; // the last confirmation's action
    int closes = 0;
    // Each request is kept with its callbacks, so a test presses a bar button by calling, for
    // example, shown[0].onComment(). The size tells how many times a bar was opened.
    QList<CommunityOptionsRequest> shown;
    // The result callbacks are stored, not run. The test decides when the detail page returns, can
    // change the list before that, and can deliver a result twice.
    QList<std::function<void(const QVariant&)>> detailResults;

    // The window's side; the service side goes to the fake community provider in Get.
    CommunityContentListActions deps() {
        testkit::FakeCommunityProvider& api = testkit::FakeCommunityProvider::installed();
        auto page = [this](QString name) {
            // The captures belong to the lambda object, not to the coroutine's frame. As the body
            // has no co_await, they are read during the call itself. Adding a suspension would
            // require the lambda object to live until the coroutine resumes.
            return [this, name](Json q) -> QCoro::Task<std::optional<PagingData<MomentPostInfo>>> {
                calls << name;
                queries << q;
                // The query is recorded but does not shape the reply: each request gets the same
                // three posts and a total of 3. A test about further pages would need a different
                // reply here.
                co_return communityListPage({1, 2, 3}, 3);
            };
        };
        api.on.getMomentPostsLatestList.replies(page(QStringLiteral("latest")));
        api.on.getMomentPostsPopularList.replies(page(QStringLiteral("popular")));
        api.on.getMomentPostsFavoriteList.replies(page(QStringLiteral("favorite")));
        api.on.getMomentDetail.replies([this](qint64 id) -> QCoro::Task<std::optional<MomentPostInfo>> {
            calls << QStringLiteral("detail %1").arg(id);
            co_return detail;
        });
        api.on.deleteMomentPosts.replies([this](qint64 id) -> QCoro::Task<bool> {
            calls << QStringLiteral("delete %1").arg(id);
            co_return deleteAccepted;
        });
        CommunityContentListActions d;
        d.loginFlag = &login;
        // Asking for confirmation only stores the action. Nothing is deleted until the test calls
        // confirmNow, so leaving it uncalled plays the user who backs out.
        d.confirmDelete = [this](std::function<void()> onConfirm) { confirmNow = std::move(onConfirm); };
        d.openDetail = [this](const MomentPostInfo&, std::function<void(const QVariant&)> onResult) {
            detailResults << std::move(onResult);
        };
        d.showOptions = [this](const CommunityOptionsRequest& r) { shown << r; };
        d.closeOptions = [this] { ++closes; };
        // No pause before the detail page opens, which keeps the tests quick. They still poll
        // detailResults instead of relying on the page being opened inside onComment.
        d.detailDelayMs = 0;
        return d;
    }
};

// Reduces the list to its ids in order, so one comparison covers which posts are left and where
// they stand. A post without an id would show up as 0.
QList<qint64> communityListIds(CommunityContentListLogic& logic) {
    QList<qint64> ids;
    for (const auto& p : logic.state().list.value())
        ids << p.id.value_or(0);
    return ids;
}

} // namespace

class TstCommunityContentList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // the fake provider goes with its test
    void cleanup() { Get::removeAll(); }

    // Two lists that are alive together need different tags. Without a topic the tag is the tab
    // name alone; with one, the topic id goes in front, so 1700 and newest give tag_1700newest.
    void controllerTags() {
        QCOMPARE(CommunityContentListLogic::controllerTag(TabType::hots, false, {}), QStringLiteral("hots"));
        QCOMPARE(CommunityContentListLogic::controllerTag(TabType::newest, true, QStringLiteral("1700")),
                 QStringLiteral("tag_1700newest"));
    }

    // The tab type travels as an int column and is cast back in the test, so the enum needs no
    // metatype of its own. The last row covers a type with no request of its own: articles falls
    // back to the popular list.
    void firstPageRequestByType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("call");
        QTest::newRow("newest") << int(TabType::newest) << "latest";
        QTest::newRow("hots") << int(TabType::hots) << "popular";
        QTest::newRow("favorites") << int(TabType::favorites) << "favorite";
        QTest::newRow("other") << int(TabType::articles) << "popular";
    }
    void firstPageRequestByType() {
        QFETCH(int, type);
        QFETCH(QString, call);
        CommunityListFake fake;
        CommunityContentListLogic logic(TabType(type), 77, fake.deps());
        testkit::waitFor(logic.refreshData());
        QCOMPARE(fake.calls, QStringList{call});
        // The comparison is on the exact text, so key order counts as well as values. The first
        // page is offset 1, not 0, and the topic id 77 is passed on as tagId.
        QCOMPARE(fake.queries[0].dump(), std::string(R"({"offset":1,"limit":10,"tagId":77})"));
        QCOMPARE(communityListIds(logic), (QList<qint64>{1, 2, 3}));
    }

    // Favourites need a login. Logged out, neither onInit nor an explicit refresh may reach the
    // service, and the page must show as empty. After the flag flips the test does not call
    // refreshData again, so the recorded request can only come from the logic reacting to the
    // flag.
    void favouritesLoggedOutAskNothingAndLoginReloads() {
        CommunityListFake fake;
        fake.login = false;
        CommunityContentListLogic logic(TabType::favorites, std::nullopt, fake.deps());
        logic.onInit();
        testkit::waitFor(logic.refreshData());
        QVERIFY(fake.calls.isEmpty());
        QCOMPARE(logic.state().status, EmptyPageType::noData);

        fake.login = true;
        QTRY_COMPARE(fake.calls, QStringList{QStringLiteral("favorite")});
        // Without a topic the tagId key is left out altogether rather than sent as null.
        QCOMPARE(fake.queries[0].dump(), std::string(R"({"offset":1,"limit":10})"));
        // The fake records the call before it returns the page, so seeing the call does not prove
        // the list is filled. The size is polled for separately.
        QTRY_COMPARE(communityListIds(logic).size(), 3);
        logic.onClose();
    }

    // A post leaves the list only when the user confirms and the service accepts. The first two
    // rows each fail one of these conditions and keep 1, 2, 3; the last meets both and leaves 1,
    // 3.
    void deleteWaitsForConfirmationAndService_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("not confirmed") << false << true << QList<qint64>{1, 2, 3};
        QTest::newRow("refused") << true << false << QList<qint64>{1, 2, 3};
        QTest::newRow("done") << true << true << QList<qint64>{1, 3};
    }
    void deleteWaitsForConfirmationAndService() {
        QFETCH(bool, confirm);
        QFETCH(bool, accepted);
        QFETCH(QList<qint64>, left);
        CommunityListFake fake;
        fake.deleteAccepted = accepted;
        CommunityContentListLogic logic(TabType::newest, std::nullopt, fake.deps());
        testkit::waitFor(logic.refreshData());
        // The index has to match the post: in the list 1, 2, 3 the post with id 2 stands at index
        // 1.
        logic.deleteComment(communityListPost(2), 1, true);
        // Calling an empty std::function throws, so the test first makes sure that a confirmation
        // was really asked for.
        QVERIFY(fake.confirmNow);
        if (confirm)
            fake.confirmNow();
        QTRY_COMPARE(communityListIds(logic), left);
    }

    // What the detail page returns decides the follow-up. "delete" drops the post with no further
    // request, "updateList" asks for the whole list again, and an invalid QVariant, meaning the
    // page was just closed, re-reads that single post.
    void detailResults_data() {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<QString>("lastCall");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("delete") << QVariant(QStringLiteral("delete")) << "" << QList<qint64>{1, 3};
        QTest::newRow("updateList") << QVariant(QStringLiteral("updateList")) << "latest"
                                    << QList<qint64>{1, 2, 3};
        QTest::newRow("none") << QVariant() << "detail 2" << QList<qint64>{1, 2, 3};
    }
    void detailResults() {
        QFETCH(QVariant, result);
        QFETCH(QString, lastCall);
        QFETCH(QList<qint64>, ids);
        CommunityListFake fake;
        // The re-read copy differs from the listed post in its like count of 9 and does not set
        // isExpanded. The last checks can thus tell that the new data arrived and that the fold
        // state was carried over from the old entry.
        MomentPostInfo fresh = communityListPost(2);
        fresh.likeCount = 9;
        fake.detail = fresh;
        CommunityContentListLogic logic(TabType::newest, std::nullopt, fake.deps());
        testkit::waitFor(logic.refreshData());
        // The list is copied, changed and assigned back as a whole, so the unfolded post 2 is part
        // of the state before the options bar opens.
        QList<MomentPostInfo> items = logic.state().list.value();
        items[1].isExpanded = true;
        logic.state().list = items;

        logic.openOptions(nullptr, communityListPost(2), 1);
        fake.shown[0].onComment();
        QCOMPARE(fake.closes, 1);
        QTRY_COMPARE(fake.detailResults.size(), 1);
        // Forgets the first load's "latest". Otherwise the updateList row would pass without any
        // reload.
        fake.calls.clear();
        fake.detailResults[0](result);
        // When nothing was called the index is -1, for which QList::value returns a default
        // QString instead of failing. That equals the empty text in the "delete" row.
        QTRY_COMPARE(fake.calls.value(fake.calls.size() - 1), lastCall);
        QCOMPARE(communityListIds(logic), ids);
        if (!result.isValid()) {
            QCOMPARE(logic.state().list.value()[1].likeCount, std::optional<qint64>(9));
            QVERIFY(logic.state().list.value()[1].isExpanded); // the fold state survives the re-read
        }
    }

    // A reload while the detail page is open moves the post; its result still reaches it.
    void detailResultFindsThePostAfterAReload() {
        CommunityListFake fake;
        CommunityContentListLogic logic(TabType::newest, std::nullopt, fake.deps());
        testkit::waitFor(logic.refreshData());
        logic.openOptions(nullptr, communityListPost(1), 0);
        fake.shown[0].onComment();
        QTRY_COMPARE(fake.detailResults.size(), 1);
        // Post 1 moves from index 0 to index 2 while its detail page is open. Removing by the
        // remembered index would drop post 5 and leave 3, 1; finding the post by id leaves 5, 3.
        logic.state().list =
            QList<MomentPostInfo>{communityListPost(5), communityListPost(3), communityListPost(1)};
        fake.detailResults[0](QStringLiteral("delete"));
        QCOMPARE(communityListIds(logic), (QList<qint64>{5, 3}));
        fake.detailResults[0](QStringLiteral("delete")); // gone: nothing changes
        QCOMPARE(communityListIds(logic), (QList<qint64>{5, 3}));
    }

    // Un-favouriting removes the post only from the favourites tab, and there setting the mark
    // changes nothing. Other tabs keep the post and update its mark to 0 or 1. A mark of -1 stands
    // for a post that is gone, so the check of its mark is skipped.
    void favouriteCallbacks_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("favoured");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("mark");
        QTest::newRow("favourites, removed")
            << int(TabType::favorites) << false << QList<qint64>{1, 3} << qint64(-1);
        QTest::newRow("favourites, set")
            << int(TabType::favorites) << true << QList<qint64>{1, 2, 3} << qint64(0);
        QTest::newRow("newest, removed")
            << int(TabType::newest) << false << QList<qint64>{1, 2, 3} << qint64(0);
        QTest::newRow("newest, set") << int(TabType::newest) << true << QList<qint64>{1, 2, 3} << qint64(1);
    }
    void favouriteCallbacks() {
        QFETCH(int, type);
        QFETCH(bool, favoured);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, mark);
        CommunityListFake fake;
        CommunityContentListLogic logic(TabType(type), std::nullopt, fake.deps());
        testkit::waitFor(logic.refreshData());
        logic.openOptions(nullptr, communityListPost(2), 1);
        fake.shown[0].onFavorite(favoured);
        QCOMPARE(communityListIds(logic), ids);
        if (mark >= 0)
            QCOMPARE(logic.state().list.value()[1].isFavorite, std::optional<qint64>(mark));
    }

    void likeCallbackRereadsThenCloses() {
        CommunityListFake fake;
        CommunityContentListLogic logic(TabType::hots, std::nullopt, fake.deps());
        testkit::waitFor(logic.refreshData());
        logic.openOptions(nullptr, communityListPost(2), 1);
        // Drops the call of the first load, so the comparison below sees only what the like
        // caused.
        fake.calls.clear();
        fake.shown[0].onLike(true);
        // The bar closes after the re-read, so once the close is seen the detail request must
        // already be recorded and can be compared without polling.
        QTRY_COMPARE(fake.closes, 1);
        QCOMPARE(fake.calls, QStringList{QStringLiteral("detail 2")});
        QCOMPARE(logic.state().list.value()[1].isLike, std::optional<qint64>(1)); // re-read failed: mark kept
    }

    // Taps on options buttons: open, close; after the bar closed itself only the flag resets.
    void optionsTaps() {
        CommunityListFake fake;
        CommunityContentListLogic logic(TabType::hots, std::nullopt, fake.deps());
        testkit::waitFor(logic.refreshData());
        logic.openOptions(nullptr, communityListPost(1), 0);
        QCOMPARE(fake.shown.size(), 1);
        QVERIFY(logic.state().optionsShowing);
        logic.openOptions(nullptr, communityListPost(1), 0);
        QCOMPARE(fake.shown.size(), 1);
        QCOMPARE(fake.closes, 1);
        QVERIFY(!logic.state().optionsShowing);

        // Here the flag and the bar drift apart. onComment closes the bar, which brings the closes
        // to 2, but the flag stays set. The next tap is therefore taken as a closing one and only
        // clears the flag, leaving two bars shown; the tap after it opens the third.
        logic.openOptions(nullptr, communityListPost(2), 1);
        fake.shown[1].onFavorite(true); // the bar stays; the flag is still set
        fake.shown[1].onComment();      // closes the bar itself
        QCOMPARE(fake.closes, 2);
        logic.openOptions(nullptr, communityListPost(3), 2); // dead tap: only resets the flag
        QCOMPARE(fake.shown.size(), 2);
        QVERIFY(!logic.state().optionsShowing);
        logic.openOptions(nullptr, communityListPost(3), 2);
        QCOMPARE(fake.shown.size(), 3);
    }
};

// Tests the like, favourite and comment actions of the bar by themselves, without a list. The
// reports that the list tests trigger by hand are here produced by real calls to like() and
// favorite().
class TstCommentOptions : public QObject {
    Q_OBJECT
    struct OptionsFake {
        bool login = true;
        bool accept = true;
        QStringList calls;
        // The window's side; likes and favourites go to the fake community provider in Get.
        CommentOptionsActions deps() {
            testkit::FakeCommunityProvider& api = testkit::FakeCommunityProvider::installed();
            // The name ends in a space and the id is appended, so a like on post 5 is logged as
            // "POST like 5". The accept flag is read when the call comes, so a test may set it
            // after deps().
            auto call = [this](QString name) {
                return [this, name](qint64 id) -> QCoro::Task<bool> {
                    calls << name + QString::number(id);
                    co_return accept;
                };
            };
            api.on.momentLike.replies(call(QStringLiteral("POST like ")));
            api.on.momentLikeDelete.replies(call(QStringLiteral("DELETE like ")));
            api.on.momentFavorites.replies(call(QStringLiteral("POST favourite ")));
            api.on.momentFavoriteDelete.replies(call(QStringLiteral("DELETE favourite ")));
            CommentOptionsActions d;
            d.isLogin = [this] { return login; };
            // Routes go into the same list as service calls. One comparison then shows both that
            // the login page was opened and that no request was sent.
            d.toNamed = [this](const QString& r) { calls << r; };
            return d;
        }
    };

private Q_SLOTS:
    void cleanup() { Get::removeAll(); }

    void loggedOutOpensLoginButCommentRuns() {
        OptionsFake fake;
        fake.login = false;
        int comments = 0;
        // Both report callbacks fill this one list, so finding it empty proves that neither the
        // like nor the favourite was reported.
        QList<bool> reports;
        CommentOptionsLogic o(
            communityListPost(5), [&] { ++comments; }, [&](bool b) { reports << b; },
            [&](bool b) { reports << b; }, fake.deps());
        testkit::waitFor(o.like());
        testkit::waitFor(o.favorite());
        o.comment();
        QCOMPARE(fake.calls, (QStringList{QStringLiteral("/loginPage"), QStringLiteral("/loginPage")}));
        QVERIFY(reports.isEmpty());
        QCOMPARE(comments, 1);
    }

    // A set flag leads to DELETE and reports false, a clear one to POST and reports true. Any
    // refusal by the service must leave the state as it was and report nothing. The row with flag
    // 2 shows that a favourite counts as set for values other than 1.
    void toggles_data() {
        QTest::addColumn<bool>("likeAction");
        QTest::addColumn<qint64>("flag");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QList<bool>>("reports");
        QTest::addColumn<bool>("setAfter");
        QTest::newRow("unlike") << true << qint64(1) << true << "DELETE like 5" << QList<bool>{false}
                                << false;
        QTest::newRow("like") << true << qint64(0) << true << "POST like 5" << QList<bool>{true} << true;
        QTest::newRow("like refused")
            << true << qint64(0) << false << "POST like 5" << QList<bool>{} << false;
        QTest::newRow("favourite 2 is set")
            << false << qint64(2) << true << "DELETE favourite 5" << QList<bool>{false} << false;
        QTest::newRow("favourite") << false << qint64(0) << true << "POST favourite 5" << QList<bool>{true}
                                   << true;
    }
    void toggles() {
        QFETCH(bool, likeAction);
        QFETCH(qint64, flag);
        QFETCH(bool, accept);
        QFETCH(QString, call);
        QFETCH(QList<bool>, reports);
        QFETCH(bool, setAfter);
        OptionsFake fake;
        fake.accept = accept;
        MomentPostInfo post = communityListPost(5);
        (likeAction ? post.isLike : post.isFavorite) = flag;
        // Shared by both callbacks, so a report from the action that was not pressed would show up
        // as an extra entry.
        QList<bool> heard;
        CommentOptionsLogic o(
            post, {}, [&](bool b) { heard << b; }, [&](bool b) { heard << b; }, fake.deps());
        const QString iconBefore = likeAction ? o.likeIcon() : o.favoriteIcon();
        // The spy has to be connected before the action runs, or the signal would be missed. One
        // signal is expected when the service accepts and none when it refuses.
        QSignalSpy changed(&o, &CommentOptionsLogic::changed);
        testkit::waitFor(likeAction ? o.like() : o.favorite());
        QCOMPARE(fake.calls, QStringList{call});
        QCOMPARE(heard, reports);
        QCOMPARE(likeAction ? o.isLiked() : o.isFavorite(), setAfter);
        QCOMPARE(changed.count(), accept ? 1 : 0);
        if (!accept)
            QCOMPARE(likeAction ? o.likeIcon() : o.favoriteIcon(), iconBefore);
        // The asset name is easy to misread: icon_comment_unlike is what the button shows once the
        // like has been taken back.
        if (likeAction && flag == 1)
            QCOMPARE(o.likeIcon(), QStringLiteral("assets/images/svg/community/icon_comment_unlike.svg"));
    }
};

MIVORA_TEST(TstCommunityContentList)
MIVORA_TEST(TstCommentOptions)
#include "tst_community_content_list.moc"
