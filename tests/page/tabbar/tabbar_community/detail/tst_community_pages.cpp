// The community home, the post detail and the likes page, offscreen, against a fake service.
#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "detail_fakes.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_page.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"
#include "page/tabbar/tabbar_community/likes_received/likes_received_page.h"
#include "page/tabbar/tabbar_community/tabbar_community_page.h"
#include "page/tabbar/tabbar_community/widget/comment_options.h"
#include "page/tabbar/tabbar_community/widget/content_span_text.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "widget/emoji_picker/emoji_text_edit.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

using namespace detailfake;

namespace {

// Sets the user with id 7 whichever way the flag goes; only isLogin follows the argument. Tests
// that need a post or comment of the user's own therefore give it user id 7.
void communityPagesLogin(bool on) {
    GlobalState& s = GlobalBloc::to().state();
    s.userInfo.set(UserModelEntity::fromJson(Json::parse(R"({"id":7,"nickname":"小明"})")));
    s.isLogin.set(on);
}

// A window with a root route, the community's routes and the login page.
struct CommunityWindow {
    // kit has to stay the first member: window and router are initialised from it, and members are
    // initialised in the order of their declaration.
    testkit::PageWindow kit;
    QWidget& window;
    Router* router;
    // Adds two plain widgets to the real community table: the root route goes in front and the
    // login page at the end, where guards and title buttons can land without building the real
    // pages.
    static std::vector<GetPage> routes() {
        std::vector<GetPage> routes = CommunityPages::pages();
        routes.insert(routes.begin(), GetPage{QStringLiteral("/tabBarPage"), [] { return new QWidget; }, {}});
        routes.push_back(GetPage{QStringLiteral("/loginPage"), [] { return new QWidget; }, {}});
        return routes;
    }
    explicit CommunityWindow(QSize size = {1280, 500})
        : kit(routes(), QStringLiteral("/tabBarPage"), size)
        , window(*kit.window())
        , router(kit.router()) {
        // The tests read currentPage() and currentRoute() straight after navigating, so no
        // transition may stand in between.
        router->setAnimationsEnabled(false);
    }
};

// Feed pages of 30 posts, counted per feed.
struct CommunityFeedFake {
    // deps() hands out a pointer to this flag, so the fake has to outlive the lists built with it.
    Rx<bool> login{false};
    QStringList calls;
    // The window's side; the feeds answer through the fake community provider in Get.
    CommunityContentListActions deps() {
        testkit::FakeCommunityProvider& api = testkit::FakeCommunityProvider::installed();
        // Builds the reply for one feed. Each call first logs the feed's name and then returns the
        // same 30 posts with ids 1 to 30, so calls shows which feeds were loaded and in what
        // order.
        auto page = [this](QString name) {
            return [this, name](Json) -> QCoro::Task<std::optional<PagingData<MomentPostInfo>>> {
                calls << name;
                PagingData<MomentPostInfo> p;
                p.list = std::vector<MomentPostInfo>{};
                for (int i = 1; i <= 30; ++i)
                    p.list->push_back(post(i, 8));
                // The total equals the 30 posts returned, so the first page already holds the
                // whole feed.
                p.total = 30;
                co_return p;
            };
        };
        api.on.getMomentPostsLatestList.replies(page(QStringLiteral("latest")));
        api.on.getMomentPostsPopularList.replies(page(QStringLiteral("popular")));
        api.on.getMomentPostsFavoriteList.replies(page(QStringLiteral("favorite")));
        CommunityContentListActions d;
        d.loginFlag = &login;
        return d;
    }
};

// Finds descendants by object name and keeps those visible relative to root. A widget hidden by
// itself or by a parent below root is dropped, while root itself need not be on screen.
template <class W> QList<W*> visibleOf(const QWidget* root, const QString& name) {
    QList<W*> out;
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root))
            out << w;
    return out;
}

} // namespace

// Tests the community pages by driving real widgets and controllers over fake replies. Controllers
// and global state live in the Get container, so init() and cleanup() empty it around each test
// and nothing carries over. The home tests call putHomeLogic() before they open the route; the
// detail tests mostly build the page directly on the window and reach its controller through
// detailLogic().
class TstCommunityPages : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    CommunityFeedFake feeds;
    int myPostsOpened = 0;

    // The home's controller with the fake feeds, put before the route opens so its binding keeps it.
    void putHomeLogic(Router* router) {
        TabbarCommunityActions deps;
        deps.toNamed = [router](const QString& name) { router->toNamed(name); };
        // Opening the user's own posts is counted here instead of navigating, so the tests can
        // tell a real opening from a detour to the login page.
        deps.openMyPosts = [this] { ++myPostsOpened; };
        deps.listDeps = feeds.deps();
        Get::put<TabbarCommunityLogic>(std::make_unique<TabbarCommunityLogic>(std::move(deps)));
    }

private Q_SLOTS:
    void init() {
        // The container is emptied before dir is replaced, because assigning a new QTemporaryDir
        // destroys the old one and removes its folder. Preferences are then registered on the new
        // folder, ahead of the GlobalBloc.
        Get::removeAll();
        dir = std::make_unique<QTemporaryDir>();
        // This is a static member, so a value set by an earlier test would survive
        // Get::removeAll().
        GlobalBloc::deleteTokenInterceptors = nullptr;
        testkit::registerPreferences(*dir);
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        feeds.calls.clear();
        myPostsOpened = 0;
    }
    void cleanup() { Get::removeAll(); }

    void routeTableOrderAndGuards() {
        const std::vector<GetPage> pages = CommunityPages::pages();
        QStringList names;
        QList<bool> guarded;
        for (const GetPage& p : pages) {
            names << p.name;
            // A page counts as guarded when it has at least one middleware; which one it is does
            // not matter here.
            guarded << !p.middlewares.empty();
        }
        QCOMPARE(names, (QStringList{"/tabBarCommunityPage", "/messageListPage", "/contentAddPage",
                                     "/momentTagListPage", "/articlesDetailPage"}));
        // Matches the names above by position: the message list and the new post page are guarded,
        // the other three open without a login.
        QCOMPARE(guarded, (QList<bool>{false, true, true, false, false}));
        // The post detail and the likes page are looked up as targets in CommunityNav, not by name
        // in the page table.
        QVERIFY(CommunityNav::instance().has(CommunityNav::Target::postDetail));
        QVERIFY(CommunityNav::instance().has(CommunityNav::Target::likes));
    }

    void theFeedsOptionsBarIsAnAttachedPopover() {
        CommunityWindow w;
        auto* anchor = new QWidget(&w.window);
        // The anchor covers x 900 to 919 and y 200 to 219. The bar must therefore end left of x
        // 900, with its centre within one pixel of y 209.
        anchor->setGeometry(900, 200, 20, 20);
        anchor->show();
        // These are the app's own actions rather than the fakes, so showOptions() goes through the
        // real overlay host.
        const CommunityContentListActions deps = CommunityContentListView::appDeps();
        CommunityOptionsRequest r;
        r.anchor = anchor;
        r.post = post(5, 8);
        deps.showOptions(r);
        OverlayHost* host = OverlayHost::instance();
        QCOMPARE(host->popoverCount(), 1);
        auto* bar = w.window.findChild<CommentOptions*>();
        QVERIFY(bar);
        // left of the button, centred on it
        const QRect g = bar->geometry();
        QVERIFY(g.right() < anchor->geometry().left());
        // One pixel of slack is left because QRect::center() works in whole pixels and rounds for
        // even heights.
        QVERIFY(qAbs(g.center().y() - anchor->geometry().center().y()) <= 1);
        // a press on the bar is inside it: the bar stays for the release that taps
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
        QCOMPARE(host->popoverCount(), 1);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
        deps.closeOptions();
        QCOMPARE(host->popoverCount(), 0);
    }

    void homeOpensOnNewestAndKeepsEachTab() {
        CommunityWindow w;
        putHomeLogic(w.router);
        QVERIFY(w.router->toNamed(CommunityRoutes::tabBarCommunityPage.path));
        auto* page = qobject_cast<TabbarCommunityPage*>(w.router->currentPage());
        QVERIFY(page);
        const auto& tabs = page->communityLogic()->state().tabs;
        QCOMPARE(tabs[0].title, QStringLiteral("看点"));
        QCOMPARE(tabs[1].title, QStringLiteral("最新"));
        // The home starts on the second tab, index 1, and not on the first.
        QCOMPARE(page->communityLogic()->tabController().index.value(), 1);
        QCOMPARE(page->views()->currentIndex(), 1);
        QVERIFY(page->tabView(1));
        QVERIFY(!page->tabView(0) && !page->tabView(2) && !page->tabView(3)); // made when first shown
        // A single entry shows that opening the home loads the visible feed and leaves the others
        // alone.
        QTRY_COMPARE(feeds.calls, QStringList{"latest"});

        auto* list = page->tabView(1)->findChild<QAbstractScrollArea*>();
        QVERIFY(list);
        // Waits until the rows are laid out. A scroll bar clamps its value to the maximum, so
        // setting 200 too early would store less and the later position check would fail.
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 200);
        list->verticalScrollBar()->setValue(200);

        // a tap on the tab bar switches at once
        QWidget* bar = page->tabBar();
        // With four tabs of equal width, 5/8 of the bar is the middle of the third: (2 + 0.5) / 4.
        // On a bar 800 wide that is x 500, inside 400 to 600, so index 2 is selected.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 5 / 8, bar->height() / 2));
        QCOMPARE(page->views()->currentIndex(), 2);
        QTRY_COMPARE(feeds.calls, (QStringList{"latest", "popular"}));
        // Remembers the widget so that the return to this tab can be checked for identity: the
        // same view with its scroll position, not a new one that looks alike.
        QWidget* newest = page->tabView(1);
        page->tapTab(1);
        QCOMPARE(page->views()->currentIndex(), 1);
        QCOMPARE(page->tabView(1), newest);
        QCOMPARE(list->verticalScrollBar()->value(), 200);
        // Gives a late reload time to reach the fake; compared at once, the call list would look
        // right even if a reload were about to start.
        QTest::qWait(200);
        QCOMPARE(feeds.calls, (QStringList{"latest", "popular"})); // no reload
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("unreadDot"))->isVisibleTo(page), false);
        page->grab().save(testkit::outputDir() + QStringLiteral("/tabbar_community_page.png"));
    }

    // Each row pairs a title button with the route a logged-out user ends on. The topics page
    // carries no middleware, so it is the one row that does not lead to the login page.
    void titleButtonsLoggedOutEndOnLogin_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("route");
        QTest::newRow("my posts") << "mine"
                                  << "/loginPage";
        QTest::newRow("messages through the guard") << "message"
                                                    << "/loginPage";
        QTest::newRow("new post through the guard") << "add"
                                                    << "/loginPage";
        QTest::newRow("topics") << "tags"
                                << "/momentTagListPage";
    }
    void titleButtonsLoggedOutEndOnLogin() {
        QFETCH(QString, button);
        QFETCH(QString, route);
        // User id 7 is still set here, so the detour to the login page has to come from isLogin
        // and not from a missing user.
        communityPagesLogin(false);
        CommunityWindow w;
        putHomeLogic(w.router);
        w.router->toNamed(CommunityRoutes::tabBarCommunityPage.path);
        auto* page = qobject_cast<TabbarCommunityPage*>(w.router->currentPage());
        page->tapTitleButton(button);
        QCOMPARE(w.router->currentRoute(), route);
        // The my posts button must go to login without also calling the opener.
        QCOMPARE(myPostsOpened, 0);
    }

    void titleButtonsLoggedIn() {
        communityPagesLogin(true);
        CommunityWindow w;
        putHomeLogic(w.router);
        w.router->toNamed(CommunityRoutes::tabBarCommunityPage.path);
        auto* page = qobject_cast<TabbarCommunityPage*>(w.router->currentPage());
        page->tapTitleButton(QStringLiteral("mine"));
        page->tapTitleButton(QStringLiteral("mine"));
        QCOMPARE(myPostsOpened, 2); // a second copy is allowed
        page->tapTitleButton(QStringLiteral("message"));
        // The same button ended on the login page when logged out; with isLogin set, the guard
        // lets the route through.
        QCOMPARE(w.router->currentRoute(), QStringLiteral("/messageListPage"));
    }

    void detailInputFollowsTheState() {
        communityPagesLogin(true);
        DetailService service;
        CommunityWindow w;
        // The page is built directly on the window without a route, which lets the test pass its
        // own service actions.
        auto* page = new CommentDetailPage(QVariant::fromValue(post(5, 8)), service.deps(), &w.window);
        page->resize(w.window.size());
        page->show();
        CommentDetailLogic* logic = page->detailLogic();
        QTRY_COMPARE(logic->state().list.value().size(), 3);
        EmojiTextEdit* field = page->inputField();
        // Looks the button up anew at each use, so the checks do not depend on one widget
        // surviving a refresh.
        auto send = [page] { return page->findChild<QWidget*>(QStringLiteral("send")); };
        QCOMPARE(field->placeholderText(), QStringLiteral("说点什么..."));
        QCOMPARE(send()->property("active").toBool(), false); // greyed, still tappable
        page->tapSend();
        // Tapping send with an empty field must not begin a request, which would show the loading
        // indicator.
        QCOMPARE(service.loadingShown, 0);
        QTest::keyClicks(field, QStringLiteral("a"));
        QCOMPARE(logic->state().text, QStringLiteral("a"));
        QCOMPARE(send()->property("active").toBool(), true);
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("input")), field); // kept across refreshes

        // Index 1 is the second comment, written by user 21; the placeholder is how the page shows
        // the chosen reply target.
        page->tapComment(1);
        QCOMPARE(field->placeholderText(), QStringLiteral("回复用户21"));
        // a tap into the scroll area closes the panels and drops the target
        page->tapEmoji();
        QTRY_VERIFY(page->panelContainer()->emojiPanel()->isVisible());
        // While the emoji panel is open the field is read-only; closing the panel has to make it
        // editable again, which is checked below.
        QVERIFY(field->isReadOnly());
        QVERIFY(logic->state().panelType == PanelType::emoji);
        page->tapScrollArea();
        QVERIFY(!page->panelContainer()->emojiPanel()->isVisible());
        QVERIFY(!field->isReadOnly());
        QCOMPARE(field->placeholderText(), QStringLiteral("说点什么..."));

        // The text typed before the panel opened is still in the field, so this sends "a" as a
        // plain comment: the reply target was dropped by the tap on the scroll area.
        page->tapSend();
        QTRY_COMPARE(logic->state().list.value().size(), 4);
        QCOMPARE(field->toPlainText(), QString());
        const auto rows = page->findChildren<QWidget*>(QStringLiteral("comment"));
        QCOMPARE(rows.size(), 4);
        QScrollBar* bar = page->scrollArea()->verticalScrollBar();
        // After sending, the page scrolls to the end so the new comment is in view. The layout
        // settles later, hence the polling.
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    void aFullPostForReview() {
        communityPagesLogin(true);
        DetailService service;
        service.likes = {like(1, 30), like(2, 31), like(3, 32)};
        // The author is user 7, the one logged in, so the delete button for the post is expected
        // below.
        MomentPostInfo p = post(5, 7, 1);
        p.content = QStringLiteral("今晚的歌单分享给大家[12]，欢迎来点歌～");
        p.createdAt = QStringLiteral("2026-12-01 10:00:00");
        p.medias = std::vector<MomentMediasInfo>(3);
        // Two topics, of which only the first gets a name; both are still expected as topic
        // widgets.
        p.tags = std::vector<MomentTags>(2);
        p.tags->at(0).name = QStringLiteral("歌单分享");
        CommunityWindow w(QSize(1280, 812));
        auto* page = new CommentDetailPage(QVariant::fromValue(p), service.deps(), &w.window);
        page->resize(w.window.size());
        page->show();
        CommentDetailLogic* logic = page->detailLogic();
        QTRY_VERIFY(logic->state().status == EmptyPageType::normal);
        // Works on a copy of the loaded list and assigns it back whole, then calls update() so
        // that the page rebuilds from the changed entries.
        QList<CommentEntity> comments = logic->state().list.value();
        comments[1].replyUserId = 20;
        // The user has to be put in place first: the nickname is set through it on the next line.
        comments[1].replyUser = User{};
        comments[1].replyUser->nickname = QStringLiteral("用户20");
        // Makes the third comment the logged-in user's own, so exactly one comment shows a delete
        // button. It is anonymous as well, which must not hide that button.
        comments[2].userId = 7;
        comments[2].userAnonymous = 1;
        // Three characters repeated 60 times give a comment of 180 characters, enough to run over
        // several lines in the saved picture.
        comments[2].content = QStringLiteral("长评论").repeated(60);
        logic->state().list = comments;
        logic->update({logic->state().refreshId});
        QCOMPARE(visibleOf<QWidget>(page, "deletePost").size(), 1);
        QCOMPARE(visibleOf<QWidget>(page, "deleteComment").size(), 1);
        QCOMPARE(visibleOf<QWidget>(page, "topic").size(), 2);
        QVERIFY(logic->state().isAnonymous);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("anonymous"))->property("on").toBool());
        page->grab().save(testkit::outputDir() + QStringLiteral("/comment_detail_page.png"));
    }

    void detailInputKeepsAThousandCharacters() {
        DetailService service;
        CommunityWindow w;
        auto* page = new CommentDetailPage(QVariant::fromValue(post(5, 8)), service.deps(), &w.window);
        page->show();
        // Sets 1200 characters in one go, as a paste would, so the limit has to cut the text and
        // not just refuse further keys. Field and state must agree on the remaining 1000.
        page->inputField()->setPlainText(QString(1200, QLatin1Char('x')));
        QCOMPARE(page->inputField()->toPlainText().size(), 1000);
        QCOMPARE(page->detailLogic()->state().text.size(), 1000);
    }

    // The box appears when there are likes or comments, and the line between them needs both. Each
    // combination of the two gets a row.
    void detailBoxRows_data() {
        QTest::addColumn<qint64>("likeCount");
        QTest::addColumn<qint64>("comments");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("likes");
        QTest::addColumn<bool>("line");
        QTest::newRow("nothing") << qint64(0) << qint64(0) << false << false << false;
        QTest::newRow("likes only") << qint64(2) << qint64(0) << true << true << false;
        QTest::newRow("comments only") << qint64(0) << qint64(2) << true << false << false;
        QTest::newRow("both") << qint64(2) << qint64(2) << true << true << true;
    }
    void detailBoxRows() {
        QFETCH(qint64, likeCount);
        QFETCH(qint64, comments);
        QFETCH(bool, box);
        QFETCH(bool, likes);
        QFETCH(bool, line);
        DetailService service;
        // Set before the page is built, because the page asks the service for its data as soon as
        // it is shown.
        service.totalComments = comments;
        for (qint64 i = 0; i < likeCount; ++i)
            service.likes.push_back(like(i + 1, 30 + i));
        CommunityWindow w;
        auto* page = new CommentDetailPage(QVariant::fromValue(post(5, 8)), service.deps(), &w.window);
        page->resize(w.window.size());
        page->show();
        // Waits for the status to leave none rather than for a filled list, since the row without
        // likes and comments would never fill one.
        QTRY_VERIFY(page->detailLogic()->state().status != EmptyPageType::none);
        QCOMPARE(!visibleOf<QWidget>(page, "box").isEmpty(), box);
        QCOMPARE(!visibleOf<QWidget>(page, "likes").isEmpty(), likes);
        QCOMPARE(!visibleOf<QWidget>(page, "boxLine").isEmpty(), line);
        QCOMPARE(visibleOf<QWidget>(page, "liker").size(), int(likeCount));
        QVERIFY(visibleOf<QWidget>(page, "text").isEmpty()); // no text, pictures or topics
        QVERIFY(visibleOf<QWidget>(page, "topics").isEmpty());
        QCOMPARE(visibleOf<QWidget>(page, "report").size(), 1);
    }

    // A single picture is fitted with its longer side at 215: 300 by 600 becomes 107.5 by 215.
    // Several pictures are checked by grid columns instead, 2 for four pictures and 3 for five.
    // Zero columns marks the single-picture rows.
    void detailPictures_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QSizeF>("single");
        QTest::addColumn<int>("columns");
        QTest::newRow("tall") << 1 << qint64(300) << qint64(600) << QSizeF(107.5, 215) << 0;
        QTest::newRow("wide") << 1 << qint64(600) << qint64(300) << QSizeF(215, 107.5) << 0;
        QTest::newRow("square") << 1 << qint64(500) << qint64(500) << QSizeF(215, 215) << 0;
        QTest::newRow("four") << 4 << qint64(1) << qint64(1) << QSizeF() << 2;
        QTest::newRow("five") << 5 << qint64(1) << qint64(1) << QSizeF() << 3;
    }
    void detailPictures() {
        QFETCH(int, count);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QSizeF, single);
        QFETCH(int, columns);
        DetailService service;
        MomentPostInfo p = post(5, 8);
        p.medias = std::vector<MomentMediasInfo>{};
        for (int i = 0; i < count; ++i) {
            MomentMediasInfo m;
            m.url = QStringLiteral("/moment/p%1.png").arg(i);
            m.width = width;
            m.height = height;
            p.medias->push_back(m);
        }
        CommunityWindow w;
        auto* page = new CommentDetailPage(QVariant::fromValue(p), service.deps(), &w.window);
        page->show();
        const auto pictures = page->findChildren<QWidget*>(QStringLiteral("picture"));
        QCOMPARE(pictures.size(), count);
        if (columns == 0) {
            // The expected size goes through W() and is then rounded, since widget sizes are whole
            // pixels and 107.5 is not.
            QCOMPARE(pictures[0]->size(), QSize(qRound(W(single.width())), qRound(W(single.height()))));
        } else {
            auto* grid = page->findChild<QWidget*>(QStringLiteral("pictureGrid"));
            QCOMPARE(grid->property("columns").toInt(), columns);
        }
    }

    void aLongCommentFoldsAndUnfolds() {
        DetailService service;
        service.totalComments = 0;
        CommunityWindow w;
        auto* page = new CommentDetailPage(QVariant::fromValue(post(5, 8)), service.deps(), &w.window);
        page->resize(w.window.size());
        page->show();
        CommentDetailLogic* logic = page->detailLogic();
        // The first load has to finish before the list is replaced, or its result could overwrite
        // the two comments set below.
        QTRY_VERIFY(logic->state().status != EmptyPageType::none);
        // one word of a thousand characters is wrapped anywhere and folded
        logic->state().list = QList<CommentEntity>{comment(1, 20, QString(1000, QLatin1Char('w'))),
                                                   comment(2, 21, QStringLiteral("短"))};
        logic->update({logic->state().refreshId});
        auto folds = page->findChildren<QLabel*>(QStringLiteral("fold"));
        // One label for two comments: the short one gets no fold control.
        QCOMPARE(folds.size(), 1);
        QCOMPARE(folds[0]->text(), QStringLiteral("全文"));
        QTest::mouseClick(folds[0], Qt::LeftButton);
        // Searched again after the click, because unfolding may rebuild the rows and leave the old
        // pointers dangling.
        folds = page->findChildren<QLabel*>(QStringLiteral("fold"));
        QCOMPARE(folds[0]->text(), QStringLiteral("收起"));
        // The unfolded state is kept on the comment in the list, so it does not depend on the
        // row's widget.
        QVERIFY(logic->state().list.value()[0].isExpanded);
    }

    void anAnonymousReceiverCannotBeViewed() {
        DetailService service;
        CommunityWindow w;
        auto* page = new CommentDetailPage(QVariant::fromValue(post(5, 8)), service.deps(), &w.window);
        page->show();
        CommentDetailLogic* logic = page->detailLogic();
        CommentEntity reply = comment(3, 20, QStringLiteral("嗯"));
        reply.replyUserId = 9;
        // The reply names user 9 as its receiver but marks that user as anonymous, so a tap on the
        // name must end in a message instead of a profile.
        reply.replyUserAnonymous = 1;
        logic->state().list = QList<CommentEntity>{reply};
        logic->update({logic->state().refreshId});
        auto* text = page->findChild<ContentSpanText*>(QStringLiteral("commentText"));
        QVERIFY(text);
        QCOMPARE(text->plainText().left(2), QStringLiteral("回复"));
        // Finds the receiver's span by its kind rather than by a fixed index; -1 stands for not
        // found and fails the check below.
        int receiver = -1;
        for (int i = 0; i < text->spans().size(); ++i)
            if (text->spans()[i].kind == ContentSpan::Kind::receive)
                receiver = i;
        QVERIFY(receiver >= 0);
        text->tapSpan(receiver);
        QCOMPARE(w.kit.toasts(), QStringList{"匿名用户不可查看"});
    }

    void likesComeTenAtATime() {
        DetailService service;
        // Twelve likes against a page limit of 10 make one full page and a second one of 2.
        for (int i = 1; i <= 12; ++i)
            service.likes.push_back(like(i, 30 + i));
        // The fourth like loses its user. It falls within the first page, so its row is already
        // there when the names are collected, and it must read as the anonymous name.
        service.likes[3].user.reset();
        service.installLikesPages();
        CommunityWindow w(QSize(1280, 300));
        auto* page = new LikesReceivedPage(QVariant(qint64(5)), &w.window);
        page->resize(w.window.size());
        page->show();
        LikesReceivedLogic* logic = page->likesLogic();
        QTRY_VERIFY(!logic->state().list.value().isEmpty());
        QCOMPARE(service.likeQueries[0].dump(), std::string(R"({"offset":1,"limit":10,"postId":5})"));
        QStringList names;
        for (QWidget* n : page->findChildren<QWidget*>(QStringLiteral("name")))
            names << n->property("text").toString();
        // the next page comes as the list nears its end (at once when ten rows do not fill it)
        auto* list = page->findChild<QAbstractScrollArea*>();
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0 || logic->state().list.value().size() == 12);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_COMPARE(logic->state().list.value().size(), 12);
        // The offset counts pages, not rows: the second request asks for 2, not for 11.
        QCOMPARE(service.likeQueries[1].dump(), std::string(R"({"offset":2,"limit":10,"postId":5})"));
        // The second page brought 2 likes against a limit of 10, so the list is complete and no
        // third request follows.
        QVERIFY(!logic->state().hasMore);
        QCOMPARE(service.likeQueries.size(), 2);
        QVERIFY2(names.contains(QStringLiteral("匿名用户")), qPrintable(names.join(',')));
    }

    void twoLikesPagesKeepTheirControllers() {
        CommunityWindow w;
        DetailService service;
        service.likes = {like(1, 30)};
        service.installLikesPages();
        // Pushes a likes page under the same route path each time, with only the post id
        // differing. The id is captured by value because the builder runs after this call has set
        // it up.
        auto push = [&](qint64 postId) {
            GetPage p;
            p.name = CommunityRoutes::likesReceivedPage.path;
            p.page = [postId] { return new LikesReceivedPage(QVariant(postId)); };
            QVERIFY(w.router->to(std::move(p), QVariant(postId)));
        };
        push(5);
        auto* first = qobject_cast<LikesReceivedPage*>(w.router->currentPage());
        push(6);
        auto* second = qobject_cast<LikesReceivedPage*>(w.router->currentPage());
        QVERIFY(first && second && second != first);
        // Both controllers have the same type, so the tag ending in the post id is what keeps them
        // apart.
        QVERIFY(first->tag().endsWith(QStringLiteral("5")) && second->tag().endsWith(QStringLiteral("6")));
        // A QPointer turns null when its object is deleted, which lets the checks after the pop
        // see which controller is gone.
        QPointer<LikesReceivedLogic> a = first->likesLogic(), b = second->likesLogic();
        QCOMPARE(a->state().postId, qint64(5));
        QCOMPARE(b->state().postId, qint64(6));
        QCOMPARE(w.router->stackNames().last(), CommunityRoutes::likesReceivedPage.path);
        QTRY_VERIFY(!a->state().list.value().isEmpty() && !b->state().list.value().isEmpty());
        w.router->pop();
        // Only the popped page's controller may go; the first page still needs its own. The
        // deletion may wait for the event loop, hence the polling.
        QTRY_VERIFY(!b);
        QVERIFY(a);
        // One request for each page: coming back to the first page did not load it again.
        QCOMPARE(service.likeQueries.size(), 2);
    }
};

MIVORA_TEST(TstCommunityPages)
#include "tst_community_pages.moc"
