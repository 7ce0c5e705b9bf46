// The article page in a real web view against the stand-in's article pages.
#include "service_process.h"
#include "test_kit.h"

#include "common/base/get.h"
#include "common/global/web_view_environment.h"
#include "page/tabbar/tabbar_community/articles_detail/articles_detail_page.h"
#include "res/screen_util.h"

#include <QDesktopServices>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// Catches what would be handed to the system for a scheme.
class ArticlesWebViewSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void handle(const QUrl& url) { urls << url; }
};

} // namespace

// Loads article pages from one service process that all tests share, while each test builds its
// own window. The service's articles are told apart by their titles, so a title shows which page
// the view really ended on.
class TstArticlesWebView : public QObject {
    Q_OBJECT
    testkit::ServiceProcess service;
    std::unique_ptr<QWidget> window;

    QString articleUrl(int n) const {
        return QString::fromStdString(service.origin()) + QStringLiteral("/articles/%1.html").arg(n);
    }

    // Opens the article page for a record given as JSON and waits for its first load to end.
    ArticlesDetailPage* openArticle(Json article) {
        // Assigning the new window destroys the former one with its page, before removeAll() drops
        // the logic that page worked with.
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        Get::removeAll();
        // The page's constructor takes only a parent, so the record reaches it through this
        // registered logic, put in place beforehand.
        Get::put<ArticlesDetailLogic>(
            std::make_unique<ArticlesDetailLogic>(QString::fromStdString(article.dump())));
        auto* page = new ArticlesDetailPage(window.get());
        page->resize(800, 600);
        window->show();
        return page;
    }

    // The value of a script in the page's main world.
    static QVariant evaluate(QWebEngineView* view, const QString& script) {
        // a late answer after a time-out writes into a result that still exists
        auto result = std::make_shared<std::pair<bool, QVariant>>();
        // The answer comes through the event loop, so the call is followed by a wait that keeps
        // the loop turning.
        view->page()->runJavaScript(script, [result](const QVariant& v) { *result = {true, v}; });
        (void)QTest::qWaitFor([result] { return result->first; }, 10000);
        // Without an answer in 10 seconds this is an invalid QVariant, which title() turns into an
        // empty string. A retrying comparison then simply asks again.
        return result->second;
    }

    static QString title(QWebEngineView* view) {
        return evaluate(view, QStringLiteral("document.title")).toString();
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        ScreenUtil::instance().setLogicalSize({1280, 812});
        QVERIFY(service.start());
        WebViewEnvironment::resetForTests();
        // Both arguments are ignored. A profile built with a parent and no storage name is off the
        // record, so nothing of the run is kept on disk, and the application object owns it.
        WebViewEnvironment::setFactory([](const QString&, QString*) -> QObject* {
            return new QWebEngineProfile(QCoreApplication::instance());
        });
        QVERIFY(WebViewEnvironment::setUp());
    }
    void cleanupTestCase() {
        // The page goes before the registered logic, and the service stops only when no view can
        // still be loading from it.
        window.reset();
        Get::removeAll();
        service.stop();
    }
    void cleanup() { window.reset(); }

    // The stand-in's last article answers with a redirect to the first one.
    void redirectLock_data() {
        // Only 0 locks the article to its own address; leaving the key out must behave like 1.
        QTest::addColumn<int>("lock"); // -1: no key
        QTest::addColumn<bool>("followed");
        QTest::newRow("locked") << 0 << false;
        QTest::newRow("open") << 1 << true;
        QTest::newRow("no key") << -1 << true;
    }
    void redirectLock() {
        QFETCH(int, lock);
        QFETCH(bool, followed);
        Json article{{"articleUrl", articleUrl(12).toStdString()}};
        // The -1 row leaves the key out of the record altogether instead of storing -1.
        if (lock >= 0)
            article["articleUrlRedirect"] = lock;
        ArticlesDetailPage* page = openArticle(article);
        QVERIFY(page->webView());
        ArticlesDetailLogic* logic = page->detailLogic();
        // Loading goes on after openArticle() has returned. Progress has to reach 100 in the
        // locked row too, where the redirect is not followed, or the bar would stay up for good.
        QTRY_COMPARE_WITH_TIMEOUT(logic->state().progress.value(), 100.0, 20000);
        if (followed) {
            // The title may arrive after the load has ended, hence a second wait; the path then
            // confirms that the view itself moved from article 12 to article 1.
            QTRY_COMPARE_WITH_TIMEOUT(title(page->webView()), QStringLiteral("歌单卡片的配色小技巧"), 10000);
            QCOMPARE(page->webView()->url().path(), QStringLiteral("/articles/1.html"));
        } else {
            // Nothing signals a redirect that did not happen, so these checks rely on the finished
            // load above.
            QVERIFY(title(page->webView()) != QStringLiteral("歌单卡片的配色小技巧"));
            QVERIFY(page->webView()->url().path() != QStringLiteral("/articles/1.html"));
        }
        QVERIFY(!page->progressBar()->isVisible());
    }

    void lockedArticleKeepsItsFramesAndPolicy() {
        // Article 1 is opened directly, with the lock on, so anything the lock blocks here would
        // be an ordinary part of the page.
        ArticlesDetailPage* page =
            openArticle(Json{{"articleUrl", articleUrl(1).toStdString()}, {"articleUrlRedirect", 0}});
        QWebEngineView* view = page->webView();
        QTRY_COMPARE_WITH_TIMEOUT(title(view), QStringLiteral("歌单卡片的配色小技巧"), 20000);
        // its own profile, off the record, with the article's browser identity
        QVERIFY(page->profile()->isOffTheRecord());
        QVERIFY(page->profile() != WebViewEnvironment::webViewEnvironment());
        QCOMPARE(evaluate(view, QStringLiteral("navigator.userAgent")).toString(),
                 ArticlesDetailLogic::kDefaultUserAgent);
        const QString metas = QStringLiteral("document.querySelectorAll('meta[http-equiv=\"Content-Security-"
                                             "Policy\"][content=\"upgrade-insecure-requests\"]')"
                                             ".length");
        // Exactly one tag: 0 would mean the policy is not in the page, 2 that it was put in twice.
        QCOMPARE(evaluate(view, metas).toInt(), 1);
        // a frame inside the locked article loads
        evaluate(view, QStringLiteral("var f = document.createElement('iframe'); f.src = '/articles/2.html';"
                                      "document.body.appendChild(f); true"));
        // The frame has the same origin as the article, so its document can be read from outside.
        // While it is still loading the script gives an empty or different title, and the
        // comparison tries again.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view,
                     QStringLiteral("(function(){ var d = document.querySelector('iframe').contentDocument;"
                                    " return d ? d.title : ''; })()"))
                .toString(),
            QStringLiteral("三分钟做一张生日海报"), 10000);
    }

    void otherSchemesAreRefusedNotHandedOn() {
        ArticlesWebViewSink sink;
        // Registering a handler for the made-up scheme means that a link passed on to the system
        // would land in the sink's list, where the test can see it.
        QDesktopServices::setUrlHandler(QStringLiteral("mivoratest"), &sink, "handle");
        ArticlesDetailPage* page = openArticle(Json{{"articleUrl", articleUrl(3).toStdString()}});
        QWebEngineView* view = page->webView();
        QTRY_COMPARE_WITH_TIMEOUT(title(view), QStringLiteral("语音房间的点歌卡怎么排版"), 20000);
        evaluate(view, QStringLiteral("location.href = 'file:///etc/hostname'; true"));
        evaluate(view, QStringLiteral("location.href = 'mivoratest://open?x=1'; true"));
        // an allowed navigation after them proves they were passed over, not still pending
        evaluate(view,
                 QStringLiteral("setTimeout(function(){ location.href = '/articles/4.html'; }, 300); true"));
        QTRY_COMPARE_WITH_TIMEOUT(title(view), QStringLiteral("给照片抠图的正确姿势"), 10000);
        QVERIFY(sink.urls.isEmpty());
        QCOMPARE(view->url().scheme(), QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mivoratest"));
    }
};

MIVORA_TEST(TstArticlesWebView)
#include "tst_articles_webview.moc"
