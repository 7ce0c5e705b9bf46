// The phone link page end to end against the stand-in service: the real providers and router take
// a share link to the preview page; logged out, the service's refusal is what the user sees.
#include "app_session.h"
#include "common/api/api_service.h"
#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "net_fixture.h"
#include "page/tool/tool_routes.h"
#include "page/tool/video_extract/video_extract_page.h"
#include "res/screen_util.h"
#include "service_process.h"
#include "test_kit.h"

#include <QPlainTextEdit>

// One service process and one login serve both rows of the test; a row differs only in whether its
// NetEnv gets the token or an empty string.
class TstPhoneToolsStandin : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;
    std::string m_token;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_service.start());
        m_token = m_service.login("13600005106");
        QVERIFY(!m_token.empty());
        // A skip raised in initTestCase keeps the test rows from running, so a machine without the
        // worker reports a skip and not a timeout.
        if (!testkit::hasToolWorker(m_service, m_token))
            QSKIP("the stand-in's tool worker is not installed");
    }
    void cleanupTestCase() { m_service.stop(); }
    // Runs after each row, also after a failed check, so the next row does not inherit the service
    // address or the 640 x 406 logical size.
    void cleanup() {
        testkit::unpointApp();
        ScreenUtil::instance().setLogicalSize({1280, 812});
    }

    void theLinkPageOpensThePreviewOfTheLink_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged in") << true;
        QTest::newRow("logged out") << false;
    }
    void theLinkPageOpensThePreviewOfTheLink() {
        QFETCH(bool, loggedIn);
        NetEnv net(loggedIn ? QString::fromStdString(m_token) : QString());
        testkit::pointAppAt(m_service);
        Get::put<ApiService>(std::make_unique<ApiService>());

        QWidget window;
        window.resize(640, 406);
        ScreenUtil::instance().setLogicalSize(QSizeF(window.size()));
        std::vector<GetPage> pages = ToolPages::pages();
        // offAllNamed("/home") below needs a route of that name, and a bare QWidget is enough as
        // the page underneath.
        pages.insert(pages.begin(), GetPage{"/home", [] { return new QWidget; }, {}});
        auto* router = new Router(pages, &window);
        router->setAnimationsEnabled(false);
        router->resize(window.size());
        new OverlayHost(&window);
        window.show();
        router->offAllNamed("/home");
        QVERIFY(router->toNamed(ToolRoutes::videoExtractPage.path));
        auto* page = qobject_cast<VideoExtractPage*>(router->currentPage());
        QVERIFY(page);
        // Typing starts after the controller is ready; the page exists before that, as soon as
        // toNamed returns.
        QTRY_VERIFY(page->videoExtractLogic()->isReady());

        QTest::keyClicks(page->linkField(), "http://xhslink.com/a/Mv0r4Pk");
        QTest::mouseClick(page->extractButton(), Qt::LeftButton);
        if (loggedIn) {
            QTRY_COMPARE_WITH_TIMEOUT(router->currentRoute(), ToolRoutes::extractPhotosPreviewPage.path,
                                      60000);
            const QVariantMap args = router->arguments().toMap();
            QCOMPARE(args.value("index").toInt(), 0);
            QCOMPARE(args.value("urlList").toList().size(), 3);
            QCOMPARE(net.toasts, QStringList{});
        } else {
            // The toast is awaited before the route is compared. Checked earlier, the route would
            // still be the link page simply because no answer had come.
            QTRY_VERIFY_WITH_TIMEOUT(!net.toasts.isEmpty(), 60000);
            QCOMPARE(router->currentRoute(), ToolRoutes::videoExtractPage.path);
        }
        // The dismissal may arrive after the toast or the route change, hence the retry; >= lets a
        // dismissal without a matching show pass.
        QTRY_VERIFY(net.loadingDismissed >= net.loadingShown);
        delete router;
    }
};

MIVORA_TEST(TstPhoneToolsStandin)
#include "tst_tool_routes_standin.moc"
