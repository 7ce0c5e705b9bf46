/*
 * Drives the two-step change of a phone number, first at the logic with faked requests, then
 * through the page widget, then through the router. A test taps, calls settle() to let the pending
 * answers arrive, and then compares the recorded requests, the messages in shown and the state of
 * the logic. What is checked between a tap and settle() is the state before the answer. The
 * session and the stored user are shared global state, which init() sets up again for each test.
 */
#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "page/login/logic/login_sequence.h"
#include "page/login/phone_fakes.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_logic.h"
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_page.h"
#include "res/screen_util.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "widget/ui_button.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>

using namespace phonetest;

namespace {
const QString kStored = QStringLiteral("13800138000");
const QString kNew = QStringLiteral("13900139000");
using Field = UserChangePhoneLogic::Field;
} // namespace

// The fake requests record what was sent and write their messages into shown, which init() hands
// to them through reset().
class TstUserChangePhone : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QStringList shown;
    FakeChangePhoneRequests net;

private slots:
    void init() {
        // A fresh directory replaces the one of the previous test, so a user stored by an earlier
        // test cannot satisfy a later check.
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*dir);
        // The user is put into the session state alone. answerAfterCloseChangesNothing relies on
        // this when it expects no stored user.
        GlobalBloc::to().state().userInfo.set(
            UserModelEntity::fromJson(Json::parse(R"({"id":7,"nickname":"小明","phone":"13800138000"})")));
        net.reset(shown);
    }
    void cleanup() { FakeChangePhoneRequests::cleanup(); }

    void nextNeedsElevenAndExactlyFourAndIsSilentOtherwise_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("three digits") << kStored << "123" << false;
        QTest::newRow("ten digits") << "1380013800"
                                    << "1234" << false;
        QTest::newRow("eleven and four") << kStored << "1234" << true;
        // The fifth digit is cut, which leaves 1234 and enables the button. In the next row
        // dropping the letters of 1a2b3 leaves 123, one digit short.
        QTest::newRow("five cut to four") << kStored << "12345" << true;
        QTest::newRow("letters dropped") << kStored << "1a2b3" << false;
    }
    void nextNeedsElevenAndExactlyFourAndIsSilentOtherwise() {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        // The verification yields no value, so an enabled tap sends its request but neither moves
        // on nor shows a message.
        net.verifyReply = std::nullopt;
        UserChangePhoneLogic l(net.actions());
        l.setPhone(phone);
        l.setCode(code);
        QCOMPARE(l.state.isNextEnable(), enabled);
        QVERIFY(l.state.code.size() <= UserChangePhoneLogic::kCodeLength);
        l.onNextTap();
        settle();
        // A disabled tap must be silent: no request and no message either.
        QCOMPARE(net.calls(), enabled ? QStringList{"verify"} : QStringList{});
        QVERIFY(shown.isEmpty());
    }

    void codeButtonCountsOnlyAfterTheCodeWasSent_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("counting");
        QTest::newRow("ten digits") << "1380013800" << true << QStringList{"请检查手机号"} << false;
        QTest::newRow("sent") << kStored << true << QStringList{"验证码已发送"} << true;
        QTest::newRow("rejected") << kStored << false << QStringList{} << false;
        // no check against the stored number here: the service answers that
        QTest::newRow("another number") << kNew << true << QStringList{"验证码已发送"} << true;
    }
    void codeButtonCountsOnlyAfterTheCodeWasSent() {
        QFETCH(QString, phone);
        QFETCH(bool, accepted);
        QFETCH(QStringList, messages);
        QFETCH(bool, counting);
        // A value stands for an accepted request, an empty optional for a rejected one.
        net.codeReply = accepted ? std::optional<int>(0) : std::nullopt;
        UserChangePhoneLogic l(net.actions());
        QSignalSpy focus(&l, &UserChangePhoneLogic::focusRequested);
        l.setPhone(phone);
        l.codeButtonOnTap();
        // Checked before settle(): the tap alone must not start the countdown, the answer does.
        QVERIFY(!l.sms.countdown.isCounting());
        settle();
        QCOMPARE(shown, messages);
        QCOMPARE(l.sms.countdown.isCounting(), counting);
        // Focus moves to the code field once in every row, even when the number is too short and
        // no request goes out.
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus[0][0].value<Field>(), Field::code);
        if (l.state.phone.size() == 11)
            QCOMPARE(net.sent[0]["body"], (Json{{"phone", phone}, {"action", "verify_old_phone"}}));
        else
            QVERIFY(net.sent.isEmpty());
        // a tap while counting is ignored
        l.codeButtonOnTap();
        settle();
        // With the countdown running the second tap does nothing, so the count stays at 1. In the
        // other rows it is handled like the first and asks for focus again, giving 2.
        QCOMPARE(focus.count(), counting ? 1 : 2);
    }

    void verifiedNumberLeadsToTheNewNumberStepAndTheChange() {
        UserChangePhoneLogic l(net.actions());
        QSignalSpy focus(&l, &UserChangePhoneLogic::focusRequested);
        QSignalSpy reset(&l, &UserChangePhoneLogic::fieldsReset);
        QSignalSpy closed(&l, &UserChangePhoneLogic::closeRequested);
        QCOMPARE(l.heading(), QString("输入原手机号"));
        l.setPhone(kStored);
        l.codeButtonOnTap();
        settle();
        // Fires the countdown's tick by hand instead of waiting a second. The first tick still
        // shows the full 60.
        ticksOf(l.sms.countdown)->fire();
        QCOMPARE(l.sms.countdown.text(), QString("60s后重新获取"));
        l.setCode("1234");
        l.onNextTap();
        settle();

        QVERIFY(l.state.isNewPhoneStep());
        QCOMPARE(l.heading(), QString("输入新手机号"));
        // The logic has emptied its own state; this signal tells the page to empty its input
        // fields too.
        QCOMPARE(reset.count(), 1);
        QVERIFY(l.state.phone.isEmpty() && l.state.code.isEmpty());
        QVERIFY(!l.state.isNextEnable());
        // The countdown of the old number's code must end here, or the code button would ignore
        // taps for the new number.
        QCOMPARE(l.sms.countdown.text(), QString("获取验证码"));
        QVERIFY(!l.sms.countdown.isCounting());
        QCOMPARE(focus.last()[0].value<Field>(), Field::phone);

        l.setPhone(kNew);
        l.codeButtonOnTap();
        settle();
        l.setCode("4321");
        l.onNextTap();
        settle();
        // The same two buttons send different requests by step: the first pass gives code and
        // verify, the second code and change.
        QCOMPARE(net.calls(), (QStringList{"code", "verify", "code", "change"}));
        QCOMPARE(net.sent[2]["body"], (Json{{"phone", kNew}, {"action", "bind_new_phone"}}));
        // The token is never typed in this test; the logic has to supply it together with the new
        // number and its code.
        QCOMPARE(net.sent[3]["body"], (Json{{"phone", kNew}, {"code", "4321"}, {"token", "one-time"}}));
        QCOMPARE(shown.last(), QString("修改成功"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(sessionPhone(), kNew);
        // The session is compared at once, while the stored user is polled for, since the write
        // may finish later.
        QTRY_COMPARE(storedUserPhone(), kNew);
    }

    void answerAfterCloseChangesNothing_data() {
        QTest::addColumn<bool>("secondStep");
        QTest::addColumn<bool>("codeTap");
        QTest::newRow("code") << false << true;
        QTest::newRow("verification") << false << false;
        QTest::newRow("change") << true << false;
    }
    void answerAfterCloseChangesNothing() {
        QFETCH(bool, secondStep);
        QFETCH(bool, codeTap);
        UserChangePhoneLogic l(net.actions());
        QSignalSpy closed(&l, &UserChangePhoneLogic::closeRequested);
        QSignalSpy reset(&l, &UserChangePhoneLogic::fieldsReset);
        // Sets the step directly, so the row for the change needs no verification first.
        l.state.isNewPhoneStep.set(secondStep);
        l.setPhone(secondStep ? kNew : kStored);
        l.setCode("1234");
        if (codeTap)
            l.codeButtonOnTap();
        else
            l.onNextTap();
        // Closing falls between the tap and settle(), so the answer finds the logic already
        // closed. It must then leave the step, the countdown, the session and the store as they
        // were.
        l.onClose();
        settle();
        QVERIFY(shown.isEmpty());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(l.state.isNewPhoneStep(), secondStep);
        QVERIFY(!l.sms.countdown.isCounting());
        QCOMPARE(sessionPhone(), kStored);
        QVERIFY(!SpService::to().contains(SpKeys::kUserInfo));
    }

    void pageEmptiesItsFieldsAfterTheFirstStep() {
        ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812));
        // Registered before the page is built, so that the page works with this logic and its fake
        // requests.
        Get::put<UserChangePhoneLogic>(std::make_unique<UserChangePhoneLogic>(net.actions()));
        UserChangePhonePage page;
        page.resize(1280, 812);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::keyClicks(page.phoneField(), kStored);
        // Typed key by key: the letter is refused and the 5 no longer fits, which leaves 1234.
        QTest::keyClicks(page.codeField(), "12a345");
        QCOMPARE(page.codeField()->text(), QString("1234"));
        QVERIFY(page.changeLogic()->state.isNextEnable());
        page.nextButton()->click();
        settle();
        QCOMPARE(page.phoneField()->text(), QString());
        QCOMPARE(page.codeField()->text(), QString());
        QCOMPARE(page.findChild<QLabel*>("heading")->text(), QString("输入新手机号"));
        QTRY_VERIFY(page.phoneField()->hasFocus());
        QCOMPARE(page.codeButton()->text(), QString("获取验证码"));
        page.grab().save(testkit::outputDir() + "/user_change_phone_page.png");
    }

    void routeOpensThePageAndASuccessLeavesIt() {
        QWidget window;
        window.resize(1280, 812);
        std::vector<GetPage> pages = MinePages::pages();
        // A home route is added so that there is a page to return to when the phone page closes.
        pages.insert(pages.begin(), GetPage{"/home", [] { return new QWidget; }, {}});
        auto* router = new Router(pages, &window);
        router->setAnimationsEnabled(false);
        new OverlayHost(&window);
        router->offAllNamed("/home");
        QVERIFY(router->toNamed(MineRoutes::userChangePhonePage.path));
        auto* page = qobject_cast<UserChangePhonePage*>(router->currentPage());
        QVERIFY(page);
        QPointer<UserChangePhoneLogic> logic = page->changeLogic();
        QVERIFY(logic);
        QStringList texts;
        for (QLabel* l : page->findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(MineRoutes::userChangePhonePage.title));
        QVERIFY(texts.contains("输入原手机号"));
        // Raised by hand in place of a successful change: what matters here is that the route
        // reacts to the signal.
        Q_EMIT logic->closeRequested();
        QTRY_COMPARE(router->currentRoute(), QString("/home"));
        // The QPointer turns null once the logic is destroyed, which proves that leaving the route
        // also frees it. Deletion may come later, hence the polling.
        QTRY_VERIFY(!logic);
    }
};

MIVORA_TEST(TstUserChangePhone)
#include "tst_user_change_phone.moc"
