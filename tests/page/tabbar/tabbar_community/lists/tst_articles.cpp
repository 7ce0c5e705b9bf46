// The "看点" list and the article page's rules, offscreen (the web view itself is tested under
// tests/webview).
#include "common/base/get.h"
#include "common/global/web_view_environment.h"
#include "fake_community_provider.h"
#include "page/tabbar/tabbar_community/articles_detail/articles_detail_page.h"
#include "page/tabbar/tabbar_community/articles_manage_list/articles_manage_list_page.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QLabel>
#include <QTest>

namespace {

// Twelve articles served ten a page.
struct ArticlesFake {
    // The raw query of each list request in the order of arrival, so queries[0] belongs to the
    // refresh and queries[1] to the page loaded after it.
    QList<Json> queries;
    // Articles handed to openArticle. No detail page is built by this fake; the tap just leaves
    // its record here.
    QList<MomentArticlesEntity> opened;
    // The window's side; the articles come through a fake community provider in Get.
    ArticlesManageListActions deps() {
        // Both the list handler and openArticle capture this, so neither may be called once the
        // fake is gone. Tests declare the fake before the page for that reason: locals are
        // destroyed in reverse order.
        testkit::FakeCommunityProvider& api = testkit::FakeCommunityProvider::installed();
        api.on.getMomentArticles.replies(
            [this](Json q) -> QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> {
                queries << q;
                const qint64 offset = q["offset"].get<qint64>(), limit = q["limit"].get<qint64>();
                PagingData<MomentArticlesEntity> p;
                p.list = std::vector<MomentArticlesEntity>{};
                // The offset is a page number counted from 1, not a row index. With limit 10,
                // offset 1 gives ids 1 to 10, offset 2 starts at 11 and stops at min(20, 12) = 12,
                // and offset 3 would start at 21 and leave the list empty.
                for (qint64 i = (offset - 1) * limit + 1; i <= qMin<qint64>(offset * limit, 12); ++i) {
                    MomentArticlesEntity a;
                    a.id = i;
                    a.articleTitle =
                        QStringLiteral("文章 %1：歌单卡片的配色小技巧，选两种主色再用一种亮色点缀").arg(i);
                    a.authorName = QStringLiteral("米沃拉官方");
                    a.publishTime = QStringLiteral("2026-12-01 10:00:00");
                    p.list->push_back(a);
                }
                // The total counts the whole set and is the same on every page. It is what lets
                // the list tell 10 of 12 from 12 of 12.
                p.total = 12;
                co_return p;
            });
        ArticlesManageListActions d;
        d.openArticle = [this](const MomentArticlesEntity& a) { opened << a; };
        return d;
    }
};

QString articlesJson(const char* json) {
    return QString::fromUtf8(json);
}

} // namespace

class TstArticles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Set before any widget is built, because the card and progress bar checks compare real
        // sizes with Wi() values.
        ScreenUtil::instance().setLogicalSize({1280, 812});
        WebViewEnvironment::resetForTests(); // no web engine offscreen: the page shows no view
    }
    // Qt Test runs this after each test function and each data row, so a controller left in Get by
    // one case is not picked up by the next.
    void cleanup() { Get::removeAll(); }

    void listPagesTenThenTwoAndOpensTheArticle() {
        ArticlesFake fake;
        ArticlesManageListPage view(fake.deps());
        ArticlesManageListLogic* logic = view.logic();
        // a second view serves the same controller
        ArticlesManageListPage again;
        // The second page is given no actions of its own and must still return the very same
        // pointer, so the controller is shared and not built once per page.
        QCOMPARE(again.logic(), logic);
        testkit::waitFor(logic->refreshData());
        QCOMPARE(logic->state().list.value().size(), 10);
        QVERIFY(logic->state().hasMore);
        testkit::waitFor(logic->loadMoreData());
        QCOMPARE(logic->state().list.value().size(), 12);
        QVERIFY(!logic->state().hasMore);
        // The comparison is on the dumped text, so the key order and the absence of further keys
        // count as well as the values. The next page is offset 2, not row 10.
        QCOMPARE(QString::fromStdString(fake.queries[1].dump()),
                 QStringLiteral("{\"offset\":2,\"limit\":10}"));
        view.resize(400, 600);
        view.show();
        // Rows appear some time after show(), hence the polling. The lower bound keeps the check
        // independent of how many rows are built for a view 600 high.
        QTRY_VERIFY(view.findChildren<QWidget*>(QStringLiteral("article")).size() >= 3);
        view.grab().save(testkit::outputDir() + QStringLiteral("/articles_list.png"));
        // Index 11 is the last of the twelve and came with the second page, so its id 12 also
        // shows that the later rows were appended in order.
        logic->toArticleDetailPage(logic->state().list.value()[11]);
        QCOMPARE(fake.opened.size(), 1);
        QCOMPARE(fake.opened[0].id, 12);
    }

    void cardWithoutTextsShowsEmptyPlaces() {
        // The card is built without a parent, so the unique_ptr owns it and deletes its children
        // with it.
        std::unique_ptr<QWidget> card(ArticlesManageListPage::buildCard(MomentArticlesEntity{}));
        // The height and the cover width below are fixed measures: a card without texts or picture
        // must keep its place in the list instead of shrinking.
        QCOMPARE(card->height(), Wi(105));
        QCOMPARE(card->findChild<QWidget*>(QStringLiteral("title"))->property("text").toString(), QString());
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("authorName"))->text(), QString());
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("publishTime"))->text(), QString());
        QCOMPARE(card->findChild<QWidget*>(QStringLiteral("cover"))->width(), Wi(77));
    }

    // A row holds the article as JSON, the address asked for, whether the main frame asks, and the
    // expected answer. A redirect value of 0 locks the article to its own address; 1 opens it, and
    // so does a missing key.
    void navigationRules_data() {
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("accepted");
        const QString locked = "{\"articleUrl\":\"https://news.example/a\",\"articleUrlRedirect\":0}";
        const QString open = "{\"articleUrl\":\"https://news.example/a\",\"articleUrlRedirect\":1}";
        const QString noKey = "{\"articleUrl\":\"https://news.example/a\"}";
        QTest::newRow("locked, own address") << locked << "https://news.example/a" << true << true;
        QTest::newRow("locked, elsewhere") << locked << "https://other.example/b" << true << false;
        // The path is compared as it stands, so /a and /a/ are different addresses for a locked
        // article.
        QTest::newRow("locked, trailing slash") << locked << "https://news.example/a/" << true << false;
        // The lock binds the main frame. A frame inside the article may load from another host, as
        // embedded content does.
        QTest::newRow("locked, frame elsewhere") << locked << "https://ads.example/frame" << false << true;
        QTest::newRow("open, elsewhere") << open << "https://other.example/b" << true << true;
        QTest::newRow("no key, elsewhere") << noKey << "http://other.example/b" << true << true;
        // The scheme is checked apart from the lock: even an open article may not leave for a file
        // or a custom scheme, and for the custom scheme this holds in frames too.
        QTest::newRow("file link") << open << "file:///etc/passwd" << true << false;
        QTest::newRow("custom scheme") << open << "weixin://dl/chat" << true << false;
        QTest::newRow("frame of a custom scheme") << open << "weixin://dl/chat" << false << false;
        // about:blank is no web address but is accepted in a frame, even when the article is
        // locked.
        QTest::newRow("empty frame") << locked << "about:blank" << false << true;
        QTest::newRow("locked bare host")
            << "{\"articleUrl\":\"https://News.example\",\"articleUrlRedirect\":0}"
            << "https://news.example/" << true << true;
    }
    void navigationRules() {
        QFETCH(QString, article);
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(bool, accepted);
        // Both functions are called on the class, without a controller or a page, so the rules can
        // be checked with no web engine.
        QCOMPARE(ArticlesDetailLogic::acceptNavigation(ArticlesDetailLogic::articleFromArgument(article),
                                                       QUrl(url), mainFrame),
                 accepted);
    }

    void firstRequestOnlyForWebAddresses_data() {
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("url");
        QTest::newRow("web") << articlesJson("{\"articleUrl\":\"http://127.0.0.1:1/x.html\"}")
                             << "http://127.0.0.1:1/x.html";
        // An empty expected address means that nothing is to be requested. A missing address, a
        // file address and an argument that does not parse must all end there.
        QTest::newRow("no address") << articlesJson("{\"articleTitle\":\"t\"}") << QString();
        QTest::newRow("file") << articlesJson("{\"articleUrl\":\"file:///etc/passwd\"}") << QString();
        QTest::newRow("not json") << QStringLiteral("{") << QString();
    }
    void firstRequestOnlyForWebAddresses() {
        QFETCH(QString, article);
        QFETCH(QString, url);
        // The controller is built directly and not through Get, so the test has to call onInit
        // itself before it reads the first address.
        ArticlesDetailLogic logic(article);
        logic.onInit();
        QCOMPARE(logic.initialUrl().toString(), url);
    }

    void progressBarFollowsTheLoad() {
        // The second round repeats the opening to show that no progress is carried over from the
        // first, which ends at 80.
        for (int opening = 0; opening < 2; ++opening) {
            // The controller must be in Get before the page is built, so that the page takes this
            // one with its article; the address check below confirms it.
            Get::put<ArticlesDetailLogic>(std::make_unique<ArticlesDetailLogic>(
                articlesJson("{\"articleUrl\":\"https://news.example/a\"}")));
            ArticlesDetailPage page;
            page.resize(400, 600);
            page.show();
            ArticlesDetailLogic* logic = page.detailLogic();
            QCOMPARE(logic->state().articleEntity.articleUrl, QStringLiteral("https://news.example/a"));
            QCOMPARE(logic->state().progress.value(), 0.0); // every opening starts at 0
            QVERIFY(!page.progressBar()->isVisible());
            logic->onProgress(50);
            QVERIFY(page.progressBar()->isVisible());
            // The bar's width is the loaded share of the page: 400 * 50 / 100 = 200.
            QCOMPARE(page.progressBar()->width(), 200);
            // At least one pixel, since Wi(2) may come out as 0 on a small scale and the bar would
            // vanish.
            QCOMPARE(page.progressBar()->height(), qMax(1, Wi(2)));
            logic->onLoadFinished();
            QVERIFY(!page.progressBar()->isVisible());
            // Leaves a value other than 0 behind on purpose, so that the next opening would show
            // it if the state outlived the removed controller.
            logic->onProgress(80);
            Get::remove<ArticlesDetailLogic>();
        }
    }
};
MIVORA_TEST(TstArticles)
#include "tst_articles.moc"
