/*
 * Tests the phone-change dialog: how it is reached from the profile dialog, how its first step
 * leads to the second, and what closing it destroys. init() gives each test a new directory,
 * registered app state and a window, and setUser() then stores the user whose phone number decides
 * the wording. That user has to be set before a dialog is built.
 */
#include "page_window.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "fake_auth_provider.h"
#include "page/login/desktop/desktop_change_phone_dialog.h"
#include "page/login/desktop/desktop_user_info_dialog.h"
#include "page/login/logic/desktop_change_phone_logic.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>

class TstDesktopChangePhoneDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testkit::PageWindow> window;

    // Works on the state registered in init(), so it can only be called from inside a test.
    void setUser(const char* json) {
        GlobalBloc::to().state().userInfo.set(UserModelEntity::fromJson(Json::parse(json)));
    }

private Q_SLOTS:
    void initTestCase() { DialogRoute::animationsEnabled = false; }
    // Runs before each test. The app state is registered on the new directory before the window is
    // created.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*dir);
        window = std::make_unique<testkit::PageWindow>(QSize(1280, 812));
    }
    // the window takes the services and the hooks with it
    void cleanup() { window.reset(); }

    // Only the phone key differs between the rows, and it changes both the button text on the
    // profile and the title of the dialog it opens.
    void profileButtonOpensTheChangeDialog_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("with a number") << R"({"id":7,"phone":"13800138000"})"
                                       << "换绑"
                                       << "绑定新手机";
        QTest::newRow("without a number") << R"({"id":7})"
                                          << "绑定"
                                          << "绑定手机号";
    }
    void profileButtonOpensTheChangeDialog() {
        QFETCH(QString, user);
        QFETCH(QString, button);
        QFETCH(QString, title);
        // The temporary byte array lives until the call ends, which is long enough because
        // setUser() parses the text at once.
        setUser(user.toUtf8().constData());
        DesktopUserInfoSettingDialog* profile = DesktopUserInfoSettingDialog::show();
        QVERIFY(profile);
        auto* change = profile->findChild<UiButton*>("changePhone");
        QVERIFY(change);
        QCOMPARE(change->text(), button);
        change->click();
        OverlayHost* host = OverlayHost::instance();
        // Waits until the profile has gone; by then the change dialog must already be showing in
        // its place.
        QTRY_VERIFY(!host->isShowing(DesktopUserInfoSettingDialog::kTag));
        QVERIFY(host->isShowing(DesktopChangePhoneDialog::kTag));
        // The button opened this dialog, so the test has no pointer to it and searches the window.
        auto* dialog = window->window()->findChild<DesktopChangePhoneDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("title")->text(), title);
        QVERIFY(window->toasts().isEmpty());
        // Saves a picture to look at; no check depends on it.
        window->window()->grab().save(testkit::outputDir() + "/desktop_change_phone_dialog.png");
    }

    void secondStepEmptiesTheFieldsOnScreen() {
        setUser(R"({"id":7,"phone":"13800138000"})");
        testkit::FakeAuthProvider::install().on.verifyPhone.replies(
            [](QString, QString) -> QCoro::Task<std::optional<Json>> {
                // The short sleep makes the reply arrive through the event loop, not inside the
                // click, so the step change has to be awaited.
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                co_return Json{{"token", "one-time"}};
            });
        auto* dialog = new DesktopChangePhoneDialog(std::make_unique<DesktopChangePhoneLogic>());
        DialogRoute::show(dialog);
        // Twelve digits are typed and eleven stay; the final 9 is dropped.
        QTest::keyClicks(dialog->phoneField(), "138001380009");
        QCOMPARE(dialog->phoneField()->text(), QString("13800138000"));
        // The letter is refused, leaving 1234567, and the limit of six digits cuts that to 123456.
        QTest::keyClicks(dialog->codeField(), "12a34567");
        QCOMPARE(dialog->codeField()->text(), QString("123456"));
        QCOMPARE(dialog->actionButton()->text(), QString("下一步"));
        dialog->actionButton()->click();
        // The new button text signals that step two is on screen, so the checks after it need no
        // waiting.
        QTRY_COMPARE(dialog->actionButton()->text(), QString("确定"));
        QCOMPARE(dialog->phoneField()->text(), QString());
        QCOMPARE(dialog->codeField()->text(), QString());
        // Step two uses the same title as for a user without a number, since a new phone is now
        // being bound.
        QCOMPARE(dialog->findChild<QLabel*>("title")->text(), QString("绑定手机号"));
        QCOMPARE(dialog->findChild<QLabel*>("label")->text(), QString("请输入绑定手机号码"));
        QCOMPARE(dialog->codeButton()->text(), QString("获取验证码"));
        QVERIFY(window->toasts().isEmpty());
    }

    void closeButtonRemovesTheController() {
        setUser(R"({"id":7,"phone":"13800138000"})");
        DesktopChangePhoneDialog* d = DesktopChangePhoneDialog::show();
        QVERIFY(d);
        // A QPointer does not own the logic and turns null when it is deleted, so it can show that
        // closing the dialog destroys the controller.
        QPointer<DesktopChangePhoneLogic> logic = d->changeLogic();
        d->findChild<QAbstractButton*>("close")->click();
        // Deletion may need another pass of the event loop, hence the retry.
        QTRY_VERIFY(!logic);
        QVERIFY(!OverlayHost::instance()->isShowing(DesktopChangePhoneDialog::kTag));
    }
};

MIVORA_TEST(TstDesktopChangePhoneDialog)
#include "tst_desktop_change_phone_dialog.moc"
