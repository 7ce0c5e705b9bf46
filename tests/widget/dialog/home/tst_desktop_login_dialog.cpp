/*
 * Drives the desktop login dialog inside a page window built anew for each test, with dialog
 * animations off so that it opens and closes without delay. The tests type into the real fields
 * and read the result from the widgets, from the dialog's controller and from the window's
 * recorded toasts. Each one starts by calling show() itself, after init() has reset the web view
 * environment and created the window that hosts the overlay.
 */
#include "page_window.h"
#include "test_kit.h"

#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "common/global/web_view_environment.h"
#include "page/login/desktop/desktop_login_dialog.h"
#include "page/login/logic/desktop_login_logic.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"

#include <QLineEdit>

class TstDesktopLoginDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<testkit::PageWindow> window;

private Q_SLOTS:
    void initTestCase() { DialogRoute::animationsEnabled = false; }
    void init() {
        WebViewEnvironment::resetForTests();
        window = std::make_unique<testkit::PageWindow>(QSize(1280, 812));
    }
    // the window takes the services and the hooks with it
    void cleanup() { window.reset(); }

    void withoutEnvironmentOnlyTheSmsPaneShows() {
        DesktopLoginDialog* d = DesktopLoginDialog::show();
        QVERIFY(d);
        // One login dialog at a time: a second show() while the first is up returns null.
        QVERIFY(!DesktopLoginDialog::show());
        QVERIFY(!d->paneSwitch());
        QVERIFY(!d->webView());
        QVERIFY(d->phoneField()->isVisible());
        QCOMPARE(d->codeButton()->text(), QString("获取验证码"));
        window->window()->grab().save(testkit::outputDir() + "/desktop_login_dialog.png");
    }

    void fieldsFeedTheControllerAndEnterRunsTheChecks() {
        DesktopLoginDialog* d = DesktopLoginDialog::show();
        // Twelve digits are typed and the field keeps the first eleven; the controller must hold
        // the same cut text.
        QTest::keyClicks(d->phoneField(), "138001380009");
        QCOMPARE(d->phoneField()->text(), QString("13800138000"));
        QCOMPARE(d->loginLogic()->state.phone, QString("13800138000"));
        // The letter is dropped and the length stops at six: 1, 2, 3, 4, 5, 6 stay, the 7 does
        // not.
        QTest::keyClicks(d->codeField(), "12a34567");
        QCOMPARE(d->codeField()->text(), QString("123456"));
        d->codeField()->setText("123");
        // QLineEdit::setText() does not emit textEdited, so the signal is sent by hand to make the
        // short code reach the controller.
        Q_EMIT d->codeField()->textEdited("123");
        QTest::keyClick(d->codeField(), Qt::Key_Return);
        QCOMPARE(window->toasts(), QStringList{"请检查验证码"});
    }

    void closeIconRemovesTheController() {
        DesktopLoginDialog* d = DesktopLoginDialog::show();
        QPointer<DesktopLoginLogic> logic = d->loginLogic();
        auto* close = d->findChild<QAbstractButton*>("close");
        QVERIFY(close);
        close->click();
        // The QPointer turns null once the controller is destroyed; the retry allows for a
        // deletion that waits for the event loop.
        QTRY_VERIFY(!logic);
        QVERIFY(!OverlayHost::instance()->isShowing(DesktopLoginDialog::kTag));
    }
};

MIVORA_TEST(TstDesktopLoginDialog)
#include "tst_desktop_login_dialog.moc"
