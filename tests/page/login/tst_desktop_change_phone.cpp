/*
 * Follows the two-step change of a phone number: verify the old number, then enter a new one, or
 * go straight to the second step when the user has none. Each test sets the stored number and the
 * replies in net, builds the logic, types and taps, then calls settle() so the delayed answers
 * arrive. Outcomes are read from the recorded requests, the shown messages, the session user and
 * the stored user. The countdown moves only when a test fires a tick.
 */
#include "common/global/global_bloc.h"
#include "page/login/logic/desktop_change_phone_logic.h"
#include "page/login/logic/login_sequence.h"
#include "page/login/phone_fakes.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include <QCoro/QCoroTimer>

using namespace phonetest;

namespace {
const QString kStored = QStringLiteral("13800138000");
// The same number as in the change reply that net.reset sets up, so the typed and the answered
// number agree.
const QString kNew = QStringLiteral("13900139000");

// Empty text stands for a failed request, as an empty optional does in the fake replies.
std::optional<Json> parsed(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(text.toStdString()));
}
} // namespace

class TstDesktopChangePhone : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QStringList shown;
    // Its callbacks hold a pointer to this object and a reference to shown, so both are members
    // and outlive the logic in each test.
    FakeChangePhoneRequests net;

    // An empty phone leaves the key out of the record, which gives a user without a number and not
    // one whose number is "".
    void setStoredPhone(const QString& phone) {
        Json user = Json::parse(R"({"id":7,"nickname":"小明"})");
        if (!phone.isEmpty())
            user["phone"] = phone;
        GlobalBloc::to().state().userInfo.set(UserModelEntity::fromJson(user));
    }

private slots:
    // The order matters: the app state must be registered before GlobalBloc::to() is used, and
    // net.reset must set the tick factory before a test builds its logic, because ticksOf casts to
    // ManualTicks without a check.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*dir);
        setStoredPhone(kStored);
        net.reset(shown);
    }
    void cleanup() { FakeChangePhoneRequests::cleanup(); }

    void codeButtonChecksTheNumberFirst_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("action");
        QTest::newRow("ten digits") << kStored << "1380013800"
                                    << "请检查手机号"
                                    << "";
        // A complete number still fails when it differs from the stored one, and no request goes
        // out.
        QTest::newRow("not the stored number") << kStored << kNew << "请输入原手机号"
                                               << "";
        QTest::newRow("the stored number") << kStored << kStored << "验证码已发送"
                                           << "verify_old_phone";
        // With no stored number there is nothing to compare with, so any full number passes and
        // the request carries the binding action.
        QTest::newRow("no stored number binds") << "" << kNew << "验证码已发送"
                                                << "bind_auth_phone";
        QTest::newRow("no stored number, ten digits") << ""
                                                      << "1390013900"
                                                      << "请检查手机号"
                                                      << "";
    }
    void codeButtonChecksTheNumberFirst() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        QFETCH(QString, action);
        // Must come before the logic is built, which starts on the second step when the user has
        // no number.
        setStoredPhone(stored);
        DesktopChangePhoneLogic l(net.actions());
        l.setPhone(typed);
        l.onCodeTap();
        settle();
        QCOMPARE(shown, QStringList{toast});
        // The countdown runs in just the cases where a request was sent; an empty action in the
        // table means neither happens.
        QCOMPARE(l.sms.countdown.isCounting(), !action.isEmpty());
        if (action.isEmpty()) {
            QVERIFY(net.sent.isEmpty());
        } else {
            QCOMPARE(net.sent.size(), 1);
            QCOMPARE(net.sent[0]["body"], (Json{{"phone", typed}, {"action", action}}));
        }
    }

    // The second tap comes before the first answer and must already be blocked, so the countdown
    // cannot wait for the reply. A rejected request shows no sent message but keeps the countdown
    // running.
    void rejectedCodeRequestStillCountsAndBlocksTaps() {
        net.codeReply = std::nullopt;
        DesktopChangePhoneLogic l(net.actions());
        l.setPhone(kStored);
        l.onCodeTap();
        l.onCodeTap();
        settle();
        QCOMPARE(net.sent.size(), 1);
        QVERIFY(l.sms.countdown.isCounting());
        QVERIFY(shown.isEmpty());
    }

    void actionChecksNumberAndCode_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast");
        QTest::newRow("ten digits") << "1380013800"
                                    << "1234"
                                    << "请检查手机号";
        QTest::newRow("no code") << kStored << ""
                                 << "请输入验证码";
        QTest::newRow("three digits") << kStored << "123"
                                      << "请检查验证码";
        QTest::newRow("four digits") << kStored << "1234"
                                     << "";
        // Codes of four to six digits are accepted here, and a seventh is cut: "1234567" is sent
        // as "123456".
        QTest::newRow("five digits") << kStored << "12345"
                                     << "";
        QTest::newRow("six digits") << kStored << "123456"
                                    << "";
        QTest::newRow("seven cut to six") << kStored << "1234567"
                                          << "";
    }
    void actionChecksNumberAndCode() {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        net.verifyReply = std::nullopt; // stays on the first step
        DesktopChangePhoneLogic l(net.actions());
        l.setPhone(phone);
        l.setCode(code);
        l.onNextTap();
        settle();
        QCOMPARE(shown, toast.isEmpty() ? QStringList{} : QStringList{toast});
        if (toast.isEmpty()) {
            QCOMPARE(net.calls(), QStringList{"verify"});
            // left(6) repeats the cut made by setCode, so the row with seven digits expects six.
            QCOMPARE(net.sent[0]["body"], (Json{{"phone", phone}, {"code", code.left(6)}}));
        } else {
            QVERIFY(net.sent.isEmpty());
        }
        QVERIFY(!l.state.isNewPhoneStep);
    }

    // Walks the whole path with both steps. The token in the verify reply has to travel into the
    // change request, which is the only link between the two steps on the wire.
    void verifiedNumberLeadsToTheNewNumberStepAndTheChange() {
        DesktopChangePhoneLogic l(net.actions());
        QSignalSpy reset(&l, &DesktopChangePhoneLogic::fieldsReset);
        QSignalSpy closed(&l, &DesktopChangePhoneLogic::closeRequested);
        QCOMPARE(l.title(), QString("绑定新手机"));
        QCOMPARE(l.label(), QString("请输入当前绑定手机号码"));
        QCOMPARE(l.actionText(), QString("下一步"));
        l.setPhone(kStored);
        l.onCodeTap();
        settle();
        // The manual source never ticks by itself; this first tick produces the 60s text.
        ticksOf(l.sms.countdown)->fire();
        QCOMPARE(l.sms.countdown.text(), QString("60s后重新获取"));
        l.setCode("1234");
        l.onNextTap();
        settle();

        QVERIFY(l.state.isNewPhoneStep);
        // The state's phone and code are emptied at the change of step, and this one signal tells
        // the view to empty its fields too.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(l.state.phone, QString());
        QCOMPARE(l.state.code, QString());
        QCOMPARE(l.sms.countdown.text(), QString("获取验证码"));
        // The first step's countdown has to end here, or it would block the code request for the
        // new number.
        QVERIFY(!l.sms.countdown.isCounting());
        QVERIFY(!ticksOf(l.sms.countdown)->isActive());
        QCOMPARE(l.title(), QString("绑定手机号"));
        QCOMPARE(l.label(), QString("请输入绑定手机号码"));
        QCOMPARE(l.actionText(), QString("确定"));

        // the second step has no check against the stored number
        l.setPhone(kNew);
        l.onCodeTap();
        settle();
        l.setCode("654321");
        l.onNextTap();
        settle();
        QCOMPARE(net.calls(), (QStringList{"code", "verify", "code", "change"}));
        QCOMPARE(net.sent[2]["body"], (Json{{"phone", kNew}, {"action", "bind_new_phone"}}));
        QCOMPARE(net.sent[3]["body"], (Json{{"phone", kNew}, {"code", "654321"}, {"token", "one-time"}}));
        QCOMPARE(shown, (QStringList{"验证码已发送", "验证码已发送", "修改成功"}));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(sessionPhone(), kNew);
        QTRY_COMPARE(storedUserPhone(), kNew);
        // The change reply holds only id and phone, so the nickname survives only if the reply is
        // merged into the session user and does not replace it.
        QCOMPARE(GlobalBloc::to().state().userInfo().nickname, std::optional<QString>("小明"));
    }

    void failedVerificationOrChangeKeepsTheStep() {
        net.verifyReply = std::nullopt;
        DesktopChangePhoneLogic l(net.actions());
        QSignalSpy closed(&l, &DesktopChangePhoneLogic::closeRequested);
        l.setPhone(kStored);
        l.setCode("1234");
        l.onNextTap();
        settle();
        QVERIFY(!l.state.isNewPhoneStep);
        QCOMPARE(l.state.phone, kStored);
        net.verifyReply = Json{{"token", "one-time"}};
        // Nothing is typed again: the failed verification kept number and code, so a second tap
        // with a good reply is enough.
        l.onNextTap();
        settle();
        QVERIFY(l.state.isNewPhoneStep);
        net.changeReply = std::nullopt;
        l.setPhone(kNew);
        l.setCode("1234");
        l.onNextTap();
        settle();
        QCOMPARE(closed.count(), 0);
        // A failed change must leave the old number in the session, and the page stays open.
        QCOMPARE(sessionPhone(), kStored);
        QVERIFY(shown.isEmpty());
    }

    void bindModeBindsAFirstNumber_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("bound");
        QTest::newRow("with a login") << R"({"accessToken":"t"})" << QStringList{"绑定成功"} << true;
        // The request itself succeeds here, but without an accessToken the number is neither kept
        // nor stored and the page does not close.
        QTest::newRow("without a login")
            << R"({"expiresAt":"x"})" << QStringList{"accessToken获取失败,请联系管理员"} << false;
        QTest::newRow("empty login") << R"({"accessToken":""})"
                                     << QStringList{"accessToken获取失败,请联系管理员"} << false;
        QTest::newRow("failed") << "" << QStringList{} << false;
    }
    void bindModeBindsAFirstNumber() {
        QFETCH(QString, reply);
        QFETCH(QStringList, messages);
        QFETCH(bool, bound);
        setStoredPhone({});
        net.bindReply = parsed(reply);
        DesktopChangePhoneLogic l(net.actions());
        QSignalSpy closed(&l, &DesktopChangePhoneLogic::closeRequested);
        // Already true straight after construction: a user without a number skips the verification
        // step.
        QVERIFY(l.state.isNewPhoneStep);
        QCOMPARE(l.title(), QString("绑定手机号"));
        QCOMPARE(l.actionText(), QString("确定"));
        l.setPhone(kNew);
        l.setCode("1234");
        l.onNextTap();
        settle();
        QCOMPARE(net.calls(), QStringList{"bind"});
        // No token in this body, unlike the change request, since no old number was verified.
        QCOMPARE(net.sent[0]["body"], (Json{{"phone", kNew}, {"code", "1234"}}));
        QCOMPARE(shown, messages);
        QCOMPARE(closed.count(), bound ? 1 : 0);
        QCOMPARE(sessionPhone(), bound ? kNew : QString());
        // Polls because the store may be written after the session; in the failing rows the
        // expected value is the empty string.
        QTRY_COMPARE(storedUserPhone(), bound ? kNew : QString());
        // the answer's token never replaces the session's
        QVERIFY(!SpService::to().contains(SpKeys::kAppToken));
    }

    void answerAfterCloseChangesNothing_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("secondStep");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("code") << kStored << false << QStringList{};
        QTest::newRow("verification") << kStored << false << QStringList{};
        QTest::newRow("change") << kStored << true << QStringList{};
        // The exception among the rows: the success message still appears after closing, yet
        // session and store stay untouched.
        QTest::newRow("bind") << "" << true << QStringList{"绑定成功"};
    }
    void answerAfterCloseChangesNothing() {
        QFETCH(QString, stored);
        QFETCH(bool, secondStep);
        QFETCH(QStringList, messages);
        setStoredPhone(stored);
        DesktopChangePhoneLogic l(net.actions());
        QSignalSpy closed(&l, &DesktopChangePhoneLogic::closeRequested);
        QSignalSpy updated(&l, &Logic::updated);
        // Set by hand to skip the verification round trip, so the token is still empty, as checked
        // below.
        l.state.isNewPhoneStep = secondStep;
        l.setPhone(secondStep ? kNew : kStored);
        l.setCode("1234");
        // The row's name picks the tap, so renaming "code" would make that row press the other
        // button.
        if (QByteArray(QTest::currentDataTag()) == "code")
            l.onCodeTap();
        else
            l.onNextTap();
        // Closes while the answer is pending: the fake provider replies after one millisecond, and
        // settle() then waits long enough for it to arrive.
        l.onClose();
        // Taken after closing, so updates from the tap and the close do not count, only those
        // caused by the late answer.
        const int updates = updated.count();
        settle();
        QCOMPARE(shown, messages);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(updated.count(), updates);
        QCOMPARE(l.state.isNewPhoneStep, secondStep);
        // In the verification row the late reply does carry a token; it must be dropped and the
        // step must not advance.
        QCOMPARE(l.state.token, QString());
        QCOMPARE(sessionPhone(), stored);
        // The store must hold no user record at all, which catches a late write even when the
        // session looks unchanged.
        QVERIFY(!SpService::to().contains(SpKeys::kUserInfo));
        QVERIFY(!l.sms.countdown.isCounting());
    }
};

MIVORA_TEST(TstDesktopChangePhone)
#include "tst_desktop_change_phone.moc"
