// The QR pane against the stand-in service in a real web view.
#include "../common/http/net_fixture.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/base/overlay_host.h"
#include "common/global/web_view_environment.h"
#include "common/utils/url_launcher.h"
#include "page/agreement/agreements_logic.h"
#include "page/agreement/agreements_page.h"
#include "page/login/desktop/desktop_login_dialog.h"
#include "page/login/logic/desktop_login_logic.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

// Runs the login dialog and the agreement page against one service process shared by the class.
// NetEnv and ApiService are built again for each test, and both tests of the dialog wait for its
// QR code before they act.
class TstQrLoginWebView : public QObject {
    Q_OBJECT
    testkit::ServiceProcess service;
    std::unique_ptr<NetEnv> env;
    std::unique_ptr<QWidget> window;

    DesktopLoginDialog* openDialog() {
        window = std::make_unique<QWidget>();
        window->resize(1280, 812);
        ScreenUtil::instance().setLogicalSize(QSizeF(window->size()));
        // The window owns the host through its parent link. DesktopLoginDialog::show() is given no
        // window, so the host has to exist before it is called.
        new OverlayHost(window.get());
        window->show();
        return DesktopLoginDialog::show();
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        DialogRoute::animationsEnabled = false;
        QVERIFY(service.start());
        // Set once the service is running and before init() makes the first ApiService, so that
        // the app's requests go to the local service.
        qputenv("MIVORA_API_HOST", QByteArray::fromStdString(service.origin()));
        WebViewEnvironment::resetForTests();
        WebViewEnvironment::setFactory([](const QString&, QString*) -> QObject* {
            return new QWebEngineProfile(QCoreApplication::instance());
        });
        QVERIFY(WebViewEnvironment::setUp());
    }
    void cleanupTestCase() {
        service.stop();
        qunsetenv("MIVORA_API_HOST");
    }
    void init() {
        env = std::make_unique<NetEnv>();
        Get::put<ApiService>(std::make_unique<ApiService>());
    }
    void cleanup() {
        // The window goes first, so the dialog and its web view are gone before the environment
        // they ran in.
        window.reset();
        env.reset();
    }

    void confirmingOnThePhoneLogsInAndCloses() {
        DesktopLoginDialog* d = openDialog();
        QVERIFY(d && d->webView() && d->paneSwitch());
        // A QPointer turns null when the logic is deleted, which is how the end of the dialog is
        // seen below.
        QPointer<DesktopLoginLogic> logic = d->loginLogic();
        QTRY_VERIFY_WITH_TIMEOUT(!logic->state.qrCodeUrl.isEmpty(), 20000);
        QVERIFY(
            logic->state.qrCodeUrl.startsWith(QString::fromStdString(service.origin()) + "/connect/qrcode/"));
        // The service writes the confirm address to its log. The pattern captures the run of
        // non-space characters after the prompt, and opening that address plays the part of the
        // phone.
        const QString confirm = service.waitForLog(QRegularExpression("请打开: (\\S+)"), 5000);
        QVERIFY(!confirm.isEmpty());
        const QUrl url(confirm);
        // request() is given only path and query. They are taken fully encoded, so an escape such
        // as %20 goes out as it stood and is not sent as a bare space.
        const testkit::Reply r = service.request("GET", url.path(QUrl::FullyEncoded).toStdString() + "?" +
                                                            url.query(QUrl::FullyEncoded).toStdString());
        QCOMPARE(r.status, 200);
        QTRY_VERIFY_WITH_TIMEOUT(GlobalBloc::to().isLogin(), 20000);
        QVERIFY(!GlobalBloc::to().state().accessToken.isEmpty());
        QVERIFY(env->toasts.contains("登录成功"));
        // The logic may be deleted some turns of the event loop after the login is visible, so
        // this waits while the checks above do not.
        QTRY_VERIFY(!logic);
        QVERIFY(!OverlayHost::instance()->isShowing(DesktopLoginDialog::kTag));
    }

    void scriptMadeCallbackWithAWrongStateLogsNobodyIn() {
        DesktopLoginDialog* d = openDialog();
        QPointer<DesktopLoginLogic> logic = d->loginLogic();
        QTRY_VERIFY_WITH_TIMEOUT(!logic->state.qrCodeUrl.isEmpty(), 20000);
        // A changed qrState is the sign that the forged callback has been dealt with. Without
        // waiting for it, the checks below would pass simply because nothing had happened yet.
        const QString before = logic->state.qrState;
        // The address is the real callback address and carries a code; only the state is wrong, so
        // the state alone must decide.
        const QString forged = QrLoginAddress::redirectUri() + "?code=abc&state=wrong";
        d->webView()->page()->runJavaScript(QString("window.location.href = '%1';").arg(forged));
        QTRY_VERIFY_WITH_TIMEOUT(logic->state.qrState != before, 10000);
        // Leaves time for a late login to show itself before its absence is checked.
        QTest::qWait(300);
        QVERIFY(!GlobalBloc::to().isLogin());
        // The refusal must leave the dialog open: its logic still lives and the view is not on the
        // callback page.
        QVERIFY(logic);
        QVERIFY(!d->webView()->url().path().contains("web_login_callback"));
    }

    void agreementPageRefusesAnOutsideLink() {
        // Records addresses instead of opening a browser. It agrees to every address, so whatever
        // is kept out of the list was held back before it got here.
        struct Launcher : UrlLauncher {
            QList<QUrl>* out;
            explicit Launcher(QList<QUrl>* o)
                : out(o) {}
            bool canLaunch(const QUrl&) override { return true; }
            bool launch(const QUrl& u) override {
                out->append(u);
                return true;
            }
        };
        QList<QUrl> opened;
        UrlLauncher::setInstance(std::make_unique<Launcher>(&opened));
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        auto* page = new AgreementsPage(window.get());
        page->resize(800, 600);
        window->show();
        QVERIFY(page->webView());
        QSignalSpy loaded(page->webView(), &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 20000);
        QCOMPARE(page->webView()->url().path(), QString("/terms.html"));
        QString text;
        // The text is delivered later through the callback, so the string stays empty until then
        // and the next line waits for it.
        page->webView()->page()->toPlainText([&](const QString& t) { text = t; });
        QTRY_VERIFY_WITH_TIMEOUT(text.contains("用户协议"), 5000);
        page->webView()->page()->runJavaScript("window.location.href = 'http://example.invalid/x';");
        page->webView()->page()->runJavaScript("window.location.href = 'https://example.com/a';");
        // The first link is the one to be dropped: had it been passed on as well, the first entry
        // would be example.invalid.
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
        QCOMPARE(opened[0].host(), QString("example.com"));
        QTest::qWait(300);
        // The view must still show the terms, so neither link was followed inside the page.
        QCOMPARE(page->webView()->url().path(), QString("/terms.html"));
        UrlLauncher::setInstance(nullptr);
    }
};

MIVORA_TEST(TstQrLoginWebView)
#include "tst_qr_login_webview.moc"
