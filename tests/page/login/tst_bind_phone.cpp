/*
 * Checks the binding of a phone number after an auth login: when the button is enabled, how code
 * requests are limited and what each bind reply leads to. fakes() installs a provider that records
 * code requests and answers binds from bindReply, so a test sets bindReply before it taps. Results
 * are read from the messages in shown, the close signal, the session user and the stored user.
 */
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "fake_auth_provider.h"
#include "page/login/logic/auth_login_bind_phone_logic.h"
#include "page/login/logic/login_sequence.h"
#include "test_fixtures.h"
#include "test_kit.h"

class TstBindPhone : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Toasts and success messages share this list, so a test sees their order but not which route
    // each one took.
    QStringList shown;
    QList<Json> codeRequests;
    // Empty stands for a failed request.
    std::optional<Json> bindReply;

    // The success message; the requests go to a fake auth provider put in Get here.
    BindPhoneActions fakes() {
        // Runs while the logic's constructor argument is evaluated, so the provider is in place
        // before the logic exists.
        testkit::FakeAuthProvider& auth = testkit::FakeAuthProvider::install();
        auth.on.getLoginCode.replies([this](Json p) -> QCoro::Task<std::optional<int>> {
            codeRequests << p;
            co_return std::nullopt; // rejected
        });
        auth.on.bindPhoneOnAuthLoginAtParams.replies(
            [this](Json) -> QCoro::Task<std::optional<Json>> { co_return bindReply; });
        BindPhoneActions s;
        s.showSuccess = [this](const QString& t) { shown << t; };
        return s;
    }

private slots:
    void init() {
        // A new directory for each test keeps one test's stored user out of the next.
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*dir);
        // This user has no phone, so a phone in the session later proves that the binding wrote
        // it.
        GlobalBloc::to().state().userInfo.set(
            UserModelEntity::fromJson(Json::parse(R"({"id":3,"nickname":"微信用户"})")));
        shown.clear();
        codeRequests.clear();
        UiHooks::showToast = [this](const QString& t) { shown << t; };
    }
    void cleanup() {
        Get::removeAll();
        UiHooks::showToast = nullptr;
    }

    void confirmTurnsThemeColouredAtElevenAndFour() {
        AuthLoginBindPhoneLogic l(fakes());
        l.setPhone("13800138000");
        l.setCode("123");
        QVERIFY(!l.state.isNextEnable());
        // The fifth digit is cut off: "12345" is kept as "1234", and with eleven digits in the
        // phone that enables the button.
        l.setCode("12345");
        QCOMPARE(l.state.code, QString("1234"));
        QVERIFY(l.state.isNextEnable());
    }

    // The ten-digit number gives a toast and no request. Then two taps send one request, because
    // the countdown starts although the provider rejects it.
    void rejectedCodeRequestStillCounts() {
        AuthLoginBindPhoneLogic l(fakes());
        l.setPhone("1380013800");
        l.codeButtonOnTap();
        QCOMPARE(shown, QStringList{"请检查手机号"});
        l.setPhone("13800138000");
        l.codeButtonOnTap();
        l.codeButtonOnTap();
        // Lets pending coroutine steps and queued events run before the results are read.
        QCoreApplication::processEvents();
        QCOMPARE(codeRequests.size(), 1);
        QCOMPARE(codeRequests[0], (Json{{"phone", "13800138000"}, {"action", "bind_auth_phone"}}));
        QVERIFY(l.sms.countdown.isCounting());
    }

    void bindingSaysSuccessOnlyWithAToken_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("bound");
        QTest::newRow("token") << R"({"accessToken":"t"})"
                               << "绑定成功" << true;
        QTest::newRow("no token") << R"({"ok":true})"
                                  << "accessToken获取失败,请联系管理员" << false;
        QTest::newRow("empty token") << R"({"accessToken":""})"
                                     << "accessToken获取失败,请联系管理员" << false;
        // The empty text becomes an empty optional below: the logic adds no message of its own and
        // stays open.
        QTest::newRow("failed") << ""
                                << "" << false;
    }
    void bindingSaysSuccessOnlyWithAToken() {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(bool, bound);
        bindReply = reply.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(reply.toStdString()));
        AuthLoginBindPhoneLogic l(fakes());
        QSignalSpy closed(&l, &AuthLoginBindPhoneLogic::closeRequested);
        l.setPhone("13800138000");
        l.setCode("1234");
        l.onNextTap();
        QCoreApplication::processEvents();
        QCOMPARE(shown, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(closed.count(), bound ? 1 : 0);
        QCOMPARE(GlobalBloc::to().state().userInfo().phone.has_value(), bound);
        // The store may be written a moment after the session, so this polls instead of checking
        // once.
        QTRY_COMPARE(
            UserModelEntity::fromJson(SpService::to().getObject(SpKeys::kUserInfo)).phone.has_value(), bound);
        // the reply's token never replaces the login
        QVERIFY(!SpService::to().contains(SpKeys::kAppToken));
    }
};

MIVORA_TEST(TstBindPhone)
#include "tst_bind_phone.moc"
