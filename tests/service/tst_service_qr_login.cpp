// The WeChat QR login stand-in and open-platform bindings against the real service.
#include "service_process.h"
#include "test_kit.h"

#include <QImage>
#include <QUrl>
#include <QUrlQuery>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

// The tests act as browser, phone and client at once. openPage asks for the QR page and reads its
// ticket, confirmPath finds the matching confirm address in the service's log, and scan confirms,
// polls for the redirect and takes out the code, which openLogin or a bind call then spends. The
// service keeps the state between these calls, while the helpers hold none and pass on empty
// strings when a step gives no result.
class ServiceQrLoginTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;

    // The page is asked to redirect here and the first test compares the answer with this very
    // string, so the doubled slash has to survive as it is.
    std::string callback() const { return m_service.origin() + "/api/v1//auth/wechat/web_login_callback"; }

    // Opens the QR page and gives its ticket.
    std::string openPage(const std::string& state = "s1") {
        const Reply page = m_service.request(
            "GET", "/connect/qrconnect?appid=wx1&redirect_uri=" +
                       QUrl::toPercentEncoding(QString::fromStdString(callback())).toStdString() +
                       "&response_type=code&scope=snsapi_login&state=" + state);
        // The ticket is the 32 hex digits in the QR image's address. An empty string stands for a
        // failed request as well as for a page without such an address, and scan stops on it.
        const auto m =
            QRegularExpression("/connect/qrcode/([0-9a-f]{32})").match(QString::fromStdString(page.raw));
        return page.status == 200 && m.hasMatch() ? m.captured(1).toStdString() : std::string();
    }
    // The confirm address the log shows for that ticket (path and query).
    std::string confirmPath(const std::string& ticket) {
        // The group takes in the path and query without the host, which is the form request is
        // given. The ticket is part of the pattern, so a line logged for another page doesn't
        // match, and being hex it needs no escaping.
        const QString url = m_service.waitForLog(
            QRegularExpression("请打开: http://127\\.0\\.0\\.1:\\d+(/connect/confirm\\?ticket=" +
                               QString::fromStdString(ticket) + "&secret=[0-9a-f]{32})"));
        return url.toStdString();
    }
    struct Scan {
        std::string code;
        std::string identity; // the WeChat user, for a later scan as the same user
    };
    // Opens the QR page, confirms (as a new WeChat user, or as the given identity) and gives the
    // code from the redirect.
    Scan scan(const std::string& identity = {}) {
        const std::string ticket = openPage();
        if (ticket.empty())
            return {};
        std::string confirm = confirmPath(ticket);
        if (!identity.empty())
            confirm += "&identity=" + QUrl::toPercentEncoding(QString::fromStdString(identity)).toStdString();
        const Reply confirmed = m_service.request("GET", confirm);
        if (confirmed.code() != 0)
            return {};
        // Confirmation has to come first: before it the poll answers waiting. The redirect is
        // handed out once, so the code must be taken from this reply.
        const Reply poll = m_service.request("GET", "/connect/qrconnect/poll?ticket=" + ticket);
        const QUrl redirect(QString::fromStdString(poll.data().value("redirect", std::string())));
        return {QUrlQuery(redirect).queryItemValue("code").toStdString(),
                confirmed.data().value("identity", std::string())};
    }
    std::string openLogin(const std::string& code) {
        return m_service.api("POST", "/v1/auth/open/login", Json{{"code", code}, {"type", "wechat_web"}})
            .data()
            .value("accessToken", std::string());
    }

private Q_SLOTS:
    // Every test here opens QR pages: the per-address limit is lifted.
    void initTestCase() { QVERIFY(m_service.start({"--qr-per-minute", "1000"})); }

    void qrPageConfirmRedirectAndOneTimeCode() {
        const std::string state = "Ab12Cd34";
        const Reply page = m_service.request(
            "GET", "/connect/qrconnect?appid=wx1&redirect_uri=" +
                       QUrl::toPercentEncoding(QString::fromStdString(callback())).toStdString() +
                       "&response_type=code&scope=snsapi_login&state=" + state);
        QCOMPARE(page.status, 200);
        // The pattern contains a closing bracket followed by a quote, which would end a plain raw
        // string, so the re delimiter is needed. Group 1 is the image path and group 2, nested in
        // it, is the ticket.
        const QRegularExpression img(
            R"re(<img class="js_qrcode_img web_qrcode_img" src="(/connect/qrcode/([0-9a-f]{32}))">)re");
        const auto m = img.match(QString::fromStdString(page.raw));
        QVERIFY(m.hasMatch());
        const std::string ticket = m.captured(2).toStdString();

        // The QR image is a real PNG, fetched without a login.
        const Reply png = m_service.request("GET", m.captured(1).toStdString());
        QCOMPARE(png.header("Content-Type"), std::string("image/png"));
        QVERIFY(!QImage::fromData(QByteArray::fromStdString(png.raw)).isNull());

        QCOMPARE(m_service.request("GET", "/connect/qrconnect/poll?ticket=" + ticket)
                     .data()["status"]
                     .get<std::string>(),
                 std::string("waiting"));
        const std::string confirm = confirmPath(ticket);
        QVERIFY(!confirm.empty());
        QCOMPARE(m_service.request("GET", confirm).code(), 0);
        QCOMPARE(m_service.request("GET", confirm).code(), 400); // scanned once

        const Reply poll = m_service.request("GET", "/connect/qrconnect/poll?ticket=" + ticket);
        const QUrl redirect(QString::fromStdString(poll.data()["redirect"].get<std::string>()));
        QVERIFY(redirect.toString().startsWith(QString::fromStdString(callback()) + "?"));
        QCOMPARE(QUrlQuery(redirect).queryItemValue("state").toStdString(), state);
        const std::string code = QUrlQuery(redirect).queryItemValue("code").toStdString();
        QVERIFY(!code.empty());
        // The poll above has used up the redirect. A second one no longer hands it out, so a
        // client has to keep what the first one gave.
        QVERIFY(!m_service.request("GET", "/connect/qrconnect/poll?ticket=" + ticket)
                     .data()
                     .contains("redirect"));

        Reply login =
            m_service.api("POST", "/v1/auth/open/login", Json{{"code", code}, {"type", "wechat_web"}});
        QCOMPARE(login.code(), 0);
        QCOMPARE(login.data()["register"].get<bool>(), true);
        const std::string token = login.data()["accessToken"];
        QVERIFY(m_service.api("GET", "/v1/users/me", nullptr, token).data()["phone"].is_null());
        QCOMPARE(m_service.api("GET", "/v1/auth/open/stats", nullptr, token)
                     .data()["wechat"]["nickname"]
                     .get<std::string>()
                     .empty(),
                 false);

        // The code is spent.
        login = m_service.api("POST", "/v1/auth/open/login", Json{{"code", code}, {"type", "wechat_web"}});
        QCOMPARE(login.code(), 400);
        QVERIFY(login.isEnvelope());
    }

    void confirmNeedsTheLoggedSecretAndTheServiceMakesTheIdentity() {
        // A victim logged in through the QR page before.
        const Scan victim = scan();
        const std::string victimToken = openLogin(victim.code);
        QVERIFY(!victimToken.empty());
        // Kept to show at the end that the account reached through the second page is a different
        // one.
        const int64_t victimId = m_service.api("GET", "/v1/users/me", nullptr, victimToken).data()["id"];

        // Someone who reaches the port opens a page of their own and tries to confirm it.
        const std::string ticket = openPage();
        const std::string logged = confirmPath(ticket);
        QVERIFY(!logged.empty());
        const std::string bare = "/connect/confirm?ticket=" + ticket;
        // No secret, a chosen openid, an empty secret and a wrong one of the right length must get
        // 403 alike. None of them may use up the ticket, because the same one is confirmed further
        // down.
        for (const std::string& attempt : {bare, bare + "&openid=wx_dev_user",
                                           bare + "&secret=", bare + "&secret=" + std::string(32, '0')}) {
            const Reply r = m_service.request("GET", attempt);
            QCOMPARE(r.status, 403);
            QVERIFY(r.isEnvelope());
        }
        // A made-up or altered identity is refused even with the secret.
        const std::string forged = victim.identity.substr(0, victim.identity.size() - 1) +
                                   (victim.identity.back() == '0' ? "1" : "0");
        // forged differs from the real identity in its last character alone: an identity ending in
        // 7 ends in 0 here, and one ending in 0 ends in 1. Both refusals must leave the ticket
        // open for the confirmation that follows.
        QCOMPARE(m_service.request("GET", logged + "&identity=wx_dev_user").code(), 400);
        QCOMPARE(m_service.request("GET", logged + "&identity=" + forged).code(), 400);
        // With the secret, a chosen openid is ignored: a new WeChat user, not the victim.
        QCOMPARE(m_service.request("GET", logged + "&openid=wx_dev_user").code(), 0);
        const Reply poll = m_service.request("GET", "/connect/qrconnect/poll?ticket=" + ticket);
        const QUrl redirect(QString::fromStdString(poll.data().value("redirect", std::string())));
        const std::string token = openLogin(QUrlQuery(redirect).queryItemValue("code").toStdString());
        QVERIFY(!token.empty());
        QVERIFY(m_service.api("GET", "/v1/users/me", nullptr, token).data()["id"] != victimId);
    }

    void qrPageRefusesForeignRedirects_data() {
        QTest::addColumn<QString>("redirect");
        // The rows differ in what a check has to look at. The first has another host, the second
        // keeps a loopback host but puts a user name before it, so comparing the host name alone
        // would let it through, and the third has no host at all.
        QTest::newRow("other host") << "https://evil.example/cb";
        QTest::newRow("user info") << "http://me@127.0.0.1/cb";
        QTest::newRow("script") << "javascript:alert(1)";
    }
    void qrPageRefusesForeignRedirects() {
        QFETCH(QString, redirect);
        const Reply r =
            m_service.request("GET", "/connect/qrconnect?appid=wx1&response_type=code&redirect_uri=" +
                                         QUrl::toPercentEncoding(redirect).toStdString());
        QCOMPARE(r.status, 400);
        QVERIFY(r.isEnvelope());
    }

    void phoneBindAfterOpenLogin() {
        const std::string token = openLogin(scan().code);
        QVERIFY(!token.empty());
        const std::string smsCode = m_service.sendCode("13700000001", "bind_auth_phone", token);
        Reply r = m_service.api("POST", "/v1/auth/phone/bind",
                                Json{{"phone", "13700000001"}, {"code", smsCode}}, token);
        QCOMPARE(r.code(), 0);
        QVERIFY(testkit::jwtPayload(r.data()["accessToken"]).is_object());
        // The bind answers with a new token, yet this check uses the old one, so the old one must
        // stay valid after the binding.
        QCOMPARE(m_service.api("GET", "/v1/users/me", nullptr, token).data()["phone"].get<std::string>(),
                 std::string("13700000001"));
        // A second binding is refused: the account has a phone now.
        QCOMPARE(m_service
                     .api("POST", "/v1/auth/phone/code",
                          Json{{"phone", "13700000002"}, {"action", "bind_auth_phone"}}, token)
                     .code(),
                 400);
    }

    void bindListAndUnbindBelongToTheCaller() {
        const std::string alice = m_service.login("13700000011");
        const std::string bob = m_service.login("13700000012");
        // The identity is kept for the second scan below. A code is good for one use, so trying
        // bob with first.code would fail for that reason; a fresh code for the same WeChat user
        // makes the 409 speak about the user.
        const Scan first = scan();
        QVERIFY(!first.identity.empty());
        QCOMPARE(
            m_service
                .api("POST", "/v1/auth/open/bind", Json{{"type", "wechat_app"}, {"code", first.code}}, alice)
                .code(),
            0);
        // The same WeChat account cannot go to a second user.
        QCOMPARE(m_service
                     .api("POST", "/v1/auth/open/bind",
                          Json{{"type", "wechat_app"}, {"code", scan(first.identity).code}}, bob)
                     .code(),
                 409);
        // A WeChat code does not pass for Apple.
        QCOMPARE(
            m_service
                .api("POST", "/v1/auth/open/bind", Json{{"type", "apple_app"}, {"code", scan().code}}, bob)
                .code(),
            400);

        Reply list = m_service.request("GET", "/api/v1/auth/open/bind?platform=wechat", {}, alice);
        QCOMPARE(int(list.data().size()), 1);
        const int64_t id = list.data()[0]["id"];
        QVERIFY(m_service.request("GET", "/api/v1/auth/open/bind?platform=apple", {}, alice).data().empty());
        // With no equals sign the filter has no value and must not shut out the binding, unlike
        // apple above, which matches nothing.
        QCOMPARE(int(m_service.request("GET", "/api/v1/auth/open/bind?platform", {}, alice).data().size()),
                 1); // bare key: all

        // Bob gets 404, as if the binding didn't exist, and it must still be there afterwards:
        // alice's own request for the same id succeeds next.
        QCOMPARE(m_service.api("DELETE", "/v1/auth/open/bind/" + std::to_string(id), nullptr, bob).code(),
                 404);
        // Alice may remove her one binding because she logged in with a phone and can get in
        // without WeChat.
        QCOMPARE(m_service.api("DELETE", "/v1/auth/open/bind/" + std::to_string(id), nullptr, alice).code(),
                 0);
        QVERIFY(m_service.request("GET", "/api/v1/auth/open/bind?platform=wechat", {}, alice).data().empty());
    }

    void lastBindingOfAnAccountWithoutPhoneStays() {
        // A scan without an identity makes a new WeChat user, so this account has one binding and
        // no phone. Removing that binding would leave it no way to log in, hence the 400.
        const std::string token = openLogin(scan().code);
        const int64_t id =
            m_service.request("GET", "/api/v1/auth/open/bind?platform=wechat", {}, token).data()[0]["id"];
        QCOMPARE(m_service.api("DELETE", "/v1/auth/open/bind/" + std::to_string(id), nullptr, token).code(),
                 400);
    }
};

MIVORA_TEST(ServiceQrLoginTest)
#include "tst_service_qr_login.moc"
