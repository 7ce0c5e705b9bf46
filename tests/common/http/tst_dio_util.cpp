/*
 * Exercises the HTTP client, largely against a local server whose handler is scripted by the test.
 * A typical test sets up a NetEnv, optionally holding a login token, starts a TestServer, sends
 * through the shared DioUtil and waits for the DioResult. It then checks three places: the result,
 * the toasts and navigations recorded by the environment, and the requests the server saw.
 * DioUtil, GlobalBloc, UiHooks and Clock are reached through global state, so the environment must
 * exist before a request is sent. Locals captured by reference in a handler are declared before
 * its server and so outlive it.
 */
#include "net_fixture.h"
#include "test_kit.h"

#include "common/http/response_interceptor.h"
#include "common/http/token_interceptors.h"
#include "common/utils/clock.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>

#include <atomic>
#include <csignal>
#include <future>

// Qt Test runs a private slot as a test and feeds it from the slot of the same name plus "_data",
// so such a pair must be renamed together. A failing QVERIFY or QCOMPARE returns from the slot at
// once, which is why cleanup cannot simply be placed after the checks.
class TstDioUtil : public QObject {
    Q_OBJECT

    static RequestOptions get(const QString& base, const QString& path = QStringLiteral("/api/v1/x")) {
        // Sets just the address; the other fields keep their defaults, so a test that changes a
        // time-out, cap or query states that itself.
        RequestOptions o;
        o.baseUrl = base;
        o.path = path;
        return o;
    }

private Q_SLOTS:
    // Rows pair a status and raw body with the expected outcome. On success the text column is the
    // exact serialised envelope, key order included; on failure it is the user-facing message,
    // which must also be the single toast when the toast column is true.
    void replyIsNormalisedOrRejected_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("movedAway");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text"); // failure text, or the normalised data on success
        QTest::addColumn<bool>("toast");

        const QByteArray js = "application/json", txt = "text/plain";
        // The text "0" becomes the number 0, "message" is renamed "msg", and the absent "errors"
        // is filled in as null.
        QTest::newRow("code as text")
            << 200 << QByteArray(R"({"code":"0","message":"好","data":{"a":[1]}})") << js << false << false
            << true << R"({"code":0,"msg":"好","data":{"a":[1]},"errors":null})" << false;
        // The body is parsed as JSON despite the text/plain type. The absent message becomes a
        // null "msg", while "errors" passes through unchanged.
        QTest::newRow("JSON text body")
            << 200 << QByteArray(R"({"code":0,"data":3,"errors":{"e":1}})") << txt << false << false << true
            << R"({"code":0,"msg":null,"data":3,"errors":{"e":1}})" << false;
        QTest::newRow("non-zero code") << 200 << QByteArray(R"({"code":3,"message":"名称已存在"})") << js
                                       << false << false << false << "名称已存在" << true;
        QTest::newRow("non-zero, empty message") << 200 << QByteArray(R"({"code":3,"message":""})") << js
                                                 << false << false << false << "未知错误" << true;
        // Without a code the reply is a failure, yet its own message is still shown rather than
        // the parsing text.
        QTest::newRow("no code") << 200 << QByteArray(R"({"message":"缺少参数"})") << js << false << false
                                 << false << "缺少参数" << true;
        // A code that cannot be read as a number counts as a malformed envelope, so the parsing
        // text appears.
        QTest::newRow("code text not a number") << 200 << QByteArray(R"({"code":"abc"})") << js << false
                                                << false << false << "数据解析异常..." << true;
        QTest::newRow("empty body") << 200 << QByteArray() << js << false << false << false
                                    << "数据解析异常..." << true;
        QTest::newRow("blank body") << 200 << QByteArray(" \r\n") << js << false << false << false
                                    << "数据解析异常..." << true;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QByteArray("text/html") << false << false
                                  << false << "数据解析异常..." << true;
        // Valid JSON is not enough: the top level has to be an object.
        QTest::newRow("JSON list") << 200 << QByteArray("[1,2]") << js << false << false << false
                                   << "数据解析异常..." << true;
        QTest::newRow("code of another type") << 200 << QByteArray(R"({"code":true})") << js << false << false
                                              << false << "数据解析异常..." << true;
        // Code 0 does not rescue the reply here, since a message that is present must be text.
        QTest::newRow("message not text") << 200 << QByteArray(R"({"code":0,"message":7})") << js << false
                                          << false << false << "数据解析异常..." << true;
        // A 404 is judged by its envelope just like a 200: code 0 succeeds here, and code 2 in the
        // next row fails with the message from the body.
        QTest::newRow("404 with code 0")
            << 404 << QByteArray(R"({"code":0,"data":null})") << js << false << false << true
            << R"({"code":0,"msg":null,"data":null,"errors":null})" << false;
        QTest::newRow("404 with code 2") << 404 << QByteArray(R"({"code":2,"message":"不存在"})") << js
                                         << false << false << false << "不存在" << true;
        // For 409 the body's message is ignored and the HTTP reason phrase is shown instead.
        QTest::newRow("409 shows reason") << 409 << QByteArray(R"({"code":2,"message":"冲突"})") << js
                                          << false << false << false << "Conflict" << true;
        // The code 0 in the body has no say: a 500 fails with its fixed text.
        QTest::newRow("500") << 500 << QByteArray(R"({"code":0})") << js << false << false << false
                             << "服务器内部错误" << true;
        QTest::newRow("502") << 502 << QByteArray() << js << false << false << false << "无效的请求" << true;
        QTest::newRow("503") << 503 << QByteArray() << js << false << false << false << "服务器异常" << true;
        QTest::newRow("505") << 505 << QByteArray() << js << false << false << false << "不支持HTTP协议请求"
                             << true;
        // Unlike 502, 503 and 505, which have fixed texts, 504 falls back to the reason phrase.
        QTest::newRow("504 reason phrase")
            << 504 << QByteArray() << js << false << false << false << "Gateway Timeout" << true;
        // Silence removes only the toast; the caller still receives the failure and its text.
        QTest::newRow("silent request") << 200 << QByteArray(R"({"code":3,"message":"失败"})") << js << true
                                        << false << false << "失败" << false;
        // The failure belongs to a page the user has left, so it reaches the caller but is not
        // shown on the new page.
        QTest::newRow("user moved to another page") << 200 << QByteArray(R"({"code":3,"message":"失败"})")
                                                    << js << false << true << false << "失败" << false;
    }
    void replyIsNormalisedOrRejected() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, silent);
        QFETCH(bool, movedAway);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QFETCH(bool, toast);

        NetEnv env;
        // The handler reads the row's values by reference on the server's side; they stay valid
        // because the server is destroyed first.
        TestServer server([&](const httplib::Request&, httplib::Response& res) {
            reply(res, status, body.toStdString(), contentType.constData());
        });
        RequestOptions o = get(server.url());
        if (silent)
            o.extra["showLoading"] = false;
        // The first route lookup answers "/a" and later ones "/b", so the page noted for the
        // request differs from the page current when the reply is handled.
        int routeCalls = 0;
        if (movedAway)
            UiHooks::currentRoute = [&] {
                return routeCalls++ == 0 ? QStringLiteral("/a") : QStringLiteral("/b");
            };

        const DioResult r = testkit::waitFor(DioUtil::to().request(o));
        QCOMPARE(r.ok(), ok);
        if (ok) {
            // Compares serialised text, so a missing, additional or reordered key fails the row,
            // not just a wrong value.
            QCOMPARE(json::dumpString(r.response->data), text);
            QVERIFY(env.toasts.isEmpty());
        } else {
            // The text is checked on the error itself as well as in the toasts, so silent failures
            // are covered too. A toast shown twice also fails, because the whole list is compared.
            QCOMPARE(ResponseInterceptor::fromDioError(*r.error), text);
            QCOMPARE(env.toasts, toast ? QStringList{text} : QStringList{});
        }
    }

    // The normalised envelope always has a whole-number code: anything else is a failure of its
    // own, whatever the reply handlers after it would make of a missing code.
    void envelopesWithoutAWholeNumberCodeFail_data() {
        // These rows call the handler directly, which lets them check its verdict before any later
        // reply handler can turn it into something else.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code"); // the normalised code, empty for a failure
        QTest::newRow("text code") << QByteArray(R"({"code":"abc"})") << QString();
        QTest::newRow("empty body") << QByteArray() << QString();
        QTest::newRow("null code") << QByteArray(R"({"code":null,"message":"m"})") << QString();
        // 0.5 must be refused, not truncated to 0, which would read as success.
        QTest::newRow("fraction") << QByteArray(R"({"code":0.5})") << QString();
        // Surrounding blanks are tolerated in a textual code: " 7 " is normalised to the number 7.
        // Being non-zero does not make it a failure at this stage.
        QTest::newRow("number as text") << QByteArray(R"({"code":" 7 "})") << QStringLiteral("7");
    }
    void envelopesWithoutAWholeNumberCodeFail() {
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        Response response;
        response.statusCode = 200;
        response.body = body;
        json::ParseResult parsed = json::parse(body);
        // Builds the three shapes of data the handler may be given: null for no body, the parsed
        // value for valid JSON, and the raw text as a JSON string otherwise.
        response.data = body.isEmpty() ? Json(nullptr)
                        : parsed.ok()  ? *parsed.value
                                       : Json(body.toStdString());
        // handleResponse rewrites response.data in place and returns an error only on failure, so
        // the code is read back from the same object below.
        const std::optional<DioError> failure = DioUtil::handleResponse(response);
        QCOMPARE(!failure, !code.isEmpty());
        if (!failure)
            QCOMPARE(json::dumpString(response.data["code"]), code);
    }

    void commonHeadersCookieAndTokenGoOutInOrder() {
        const QString token = makeJwt(QDateTime::currentSecsSinceEpoch() + 3600);
        NetEnv env(token);
        // Starts from the default options so that adding the cookie does not lose the other
        // defaults. The configuration must be installed before the request is made.
        HttpConfig config{DioUtil::getDefOptions()};
        config.options.headers.set(QStringLiteral("Cookie"), QStringLiteral("sid=1"));
        DioUtil::to().setConfig(config);
        TestServer server(
            [](const httplib::Request&, httplib::Response& res) { reply(res, 200, R"({"code":0})"); });

        RequestOptions o = get(server.url());
        // Covers the encoding of each kind of value: 1 gives "a=1", null gives a bare "b" with no
        // equals sign, "x y&" gives "x%20y%26", and true gives "true". Leaving the ampersand
        // unescaped would start a new parameter.
        o.queryParameters = Json{{"a", 1}, {"b", nullptr}, {"c", "x y&"}, {"d", true}};
        const DioResult r = testkit::waitFor(DioUtil::to().request(o));
        QVERIFY(r.ok());
        // The request is tagged with the route it was sent from, here the environment's
        // "/tabBarPage".
        QCOMPARE(r.response->requestOptions.extraString("requestTag"), QStringLiteral("/tabBarPage"));

        const auto seen = server.seen();
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(QString::fromStdString(seen[0].target), QStringLiteral("/api/v1/x?a=1&b&c=x%20y%26&d=true"));
        const auto& h = seen[0].headers;
        // An absent header reads as "-", so a check on it fails with a clear difference instead of
        // dereferencing the end iterator.
        auto header = [&](const char* k) {
            return QString::fromStdString(h.count(k) ? h.find(k)->second : "-");
        };
        QCOMPARE(header("appId"), QStringLiteral("1"));
        // The session key, timestamp and signature are checked by shape, since this test does not
        // fix their values.
        QCOMPARE(header("sessionKey").size(), 10);
        QVERIFY(QRegularExpression("^\\d{14}$").match(header("timestamp")).hasMatch());
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(header("sign")).hasMatch());
        QCOMPARE(header("channel"), QStringLiteral("official_website"));
        QCOMPARE(header("Cookie"), QStringLiteral("sid=1"));
        QCOMPARE(header("Authorization"), QStringLiteral("Bearer ") + token);
        // The chain: request, logger, response, then the token interceptor while logged in.
        QCOMPARE(DioUtil::to().interceptors().size(), size_t(4));
        QCOMPARE(DioUtil::to().options().receiveTimeoutMs, 60000);
    }

    // Besides a token whose time is past, tokens that cannot be read as a JWT must end the login
    // too, so an unreadable token is treated like an expired one.
    void expiredTokenEndsTheLoginOnceAndNeverGoesOut_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("expired JWT") << makeJwt(QDateTime::currentSecsSinceEpoch() - 10);
        QTest::newRow("not a JWT") << QStringLiteral("opaque-token");
        QTest::newRow("payload not JSON") << QStringLiteral("a.bm90IGpzb24.c");
    }
    void expiredTokenEndsTheLoginOnceAndNeverGoesOut() {
        QFETCH(QString, token);
        NetEnv env(token);
        TestServer server(
            [](const httplib::Request&, httplib::Response& res) { reply(res, 200, R"({"code":0})"); });

        // Two requests race the expired token.
        auto first = DioUtil::to().request(get(server.url()));
        // Issued before the first is waited on, so both are under way when the expired token is
        // found.
        auto second = DioUtil::to().request(get(server.url()));
        const DioResult r1 = testkit::waitFor(std::move(first));
        const DioResult r2 = testkit::waitFor(std::move(second));

        // The first request fails locally with the login message. The second finds the login
        // already ended and goes out as an anonymous request, which is why it succeeds.
        QVERIFY(!r1.ok());
        QCOMPARE(r1.error->message, QStringLiteral("登录已过期，请重新登录！"));
        QVERIFY(r2.ok());
        // One toast and one navigation for two requests show that the login is ended once, not
        // once per request.
        QCOMPARE(env.toasts, QStringList{QStringLiteral("登录已过期，请重新登录！")});
        QCOMPARE(env.navigations, QStringList{QStringLiteral("/tabBarPage > /loginPage")});
        QVERIFY(!GlobalBloc::to().isLogin());
        QVERIFY(GlobalBloc::to().state().accessToken.isEmpty());
        // The token interceptors must go with the login; otherwise later requests would still pass
        // through them.
        QVERIFY(!DioUtil::to().hasTokenInterceptors());
        const auto seen = server.seen();
        // The single request seen is the second one, without an Authorization header, so the
        // expired token never reached the server.
        QCOMPARE(seen.size(), size_t(1));
        QVERIFY(!seen[0].headers.count("Authorization"));
    }

    // A 401 shows only for the session the user is in: a request sent before a logout (or another
    // login) and refused after it stays quiet.
    void aRefusalShowsOnlyForTheSessionStillIn_data() {
        QTest::addColumn<int>("meanwhile"); // 0 nothing, 1 logged out, 2 a logout telling the service
        QTest::newRow("same session") << 0;
        QTest::newRow("logged out meanwhile") << 1;
        QTest::newRow("logout under way") << 2;
    }
    void aRefusalShowsOnlyForTheSessionStillIn() {
        QFETCH(int, meanwhile);
        NetEnv env(makeJwt(QDateTime::currentSecsSinceEpoch() + 3600));
        // Holds the 401 back until the test has changed the session. The handler keeps its own
        // copy of the shared future and blocks on it in the server's thread.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        TestServer server([released](const httplib::Request&, httplib::Response& res) {
            released.wait();
            reply(res, 401, R"({"code":1,"message":"登录已失效，请重新登录"})");
        });
        auto pending = DioUtil::to().request(get(server.url()));
        // Waits until the server has the request, which proves it left under the original session.
        // Changing the state any earlier could alter the request itself instead of the handling of
        // its refusal.
        QTRY_COMPARE_WITH_TIMEOUT(server.seen().size(), size_t(1), 20000);
        if (meanwhile == 1)
            GlobalBloc::to().state().accessToken = QString();
        // The token is still in place in this case; the flag alone must be enough to keep the
        // refusal quiet.
        if (meanwhile == 2)
            GlobalBloc::to().state().endingSession = true;
        // Only now can the 401 be sent, so it is handled under the changed state.
        release.set_value();
        const DioResult r = testkit::waitFor(std::move(pending));
        // The request fails in every row; what the session decides is whether the user is told.
        QVERIFY(!r.ok());
        const QStringList shown =
            meanwhile != 0 ? QStringList{} : QStringList{QStringLiteral("登录已失效，请重新登录")};
        QCOMPARE(env.toasts, shown);
    }

    void tokenExpiry_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("expired");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Having no token is not the same as having an expired one, in contrast to the malformed
        // "a.b" below.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("valid") << makeJwt(now + 60) << false;
        QTest::newRow("past") << makeJwt(now - 1) << true;
        QTest::newRow("padded payload") << QString(makeJwt(now + 60)).replace(".eyJ", ".eyJ") << false;
        QTest::newRow("two parts") << QStringLiteral("a.b") << true;
        // A token with three parts but no expiry counts as expired rather than as valid for ever.
        QTest::newRow("no exp") << QStringLiteral("eyJhIjoxfQ.eyJzdWIiOjF9.c") << true;
    }
    void tokenExpiry() {
        QFETCH(QString, token);
        QFETCH(bool, expired);
        QCOMPARE(TokenInterceptors::isExpired(token), expired);
    }

    // A pinned clock decides both the "timestamp" header and whether the token has run out.
    void headerTimeAndTokenExpiryReadTheClock() {
        // Built in local time. The header is expected to carry these same local digits, 2031-05-06
        // 07:08:09 becoming "20310506070809".
        const QDateTime pinned = QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9));
        Clock::setSource([ms = pinned.toMSecsSinceEpoch()] { return ms; });
        // Gives the clock back its default source even when a check below returns early; a pinned
        // clock would otherwise leak into the tests that follow.
        const auto restore = qScopeGuard([] { Clock::setSource({}); });
        const qint64 pinnedSecs = pinned.toSecsSinceEpoch();
        // One second before the pinned moment is expired and sixty seconds after it is not.
        QVERIFY(TokenInterceptors::isExpired(makeJwt(pinnedSecs - 1)));
        QVERIFY(!TokenInterceptors::isExpired(makeJwt(pinnedSecs + 60)));
        // valid by the system clock, long past by the pinned one
        QVERIFY(TokenInterceptors::isExpired(makeJwt(QDateTime::currentSecsSinceEpoch() + 3600)));

        NetEnv env;
        TestServer server(
            [](const httplib::Request&, httplib::Response& res) { reply(res, 200, R"({"code":0})"); });
        QVERIFY(testkit::waitFor(DioUtil::to().request(get(server.url()))).ok());
        // The time is read from what the server received, so this covers the header as sent.
        const auto seen = server.seen();
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(QString::fromStdString(seen[0].headers.find("timestamp")->second),
                 QStringLiteral("20310506070809"));
    }

    void failuresWithoutReplyGiveTheirTexts() {
        NetEnv env;
        TestServer server([](const httplib::Request&, httplib::Response& res) {
            // Sleeps four times as long as the client's 150 ms limit, so the time-out comes well
            // before the reply.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            reply(res, 200, R"({"code":0})");
        });
        RequestOptions slow = get(server.url());
        slow.receiveTimeoutMs = 150;
        DioResult r = testkit::waitFor(DioUtil::to().request(slow));
        QVERIFY(!r.ok());
        QCOMPARE(r.error->type, DioErrorType::receiveTimeout);
        // value(0) yields an empty string when there was no toast, so the comparison fails instead
        // of indexing past the end.
        QCOMPARE(env.toasts.value(0), QStringLiteral("响应超时"));

        // A port nobody listens on.
        QTcpServer probe;
        // Listening without a port number lets the system choose a free one. Closing the probe
        // then leaves a port on which a connection should be refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int freePort = probe.serverPort();
        probe.close();
        r = testkit::waitFor(DioUtil::to().request(get(QStringLiteral("http://127.0.0.1:%1").arg(freePort))));
        QVERIFY(!r.ok());
        QCOMPARE(ResponseInterceptor::fromDioError(*r.error), QStringLiteral("网络连接异常,请检查网络！"));
    }

    // API requests follow redirects only within their origin, credentials or not.
    void apiRequestsFollowOnlySameOriginRedirects_data() {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("withCookie");
        QTest::addColumn<bool>("crossOrigin");
        QTest::addColumn<bool>("followed");
        QTest::newRow("plain, same origin") << false << false << false << true;
        QTest::newRow("plain, other origin") << false << false << true << false;
        QTest::newRow("token, same origin") << true << false << false << true;
        QTest::newRow("token, other origin") << true << false << true << false;
        QTest::newRow("stored cookie, same origin") << false << true << false << true;
        QTest::newRow("stored cookie, other origin") << false << true << true << false;
    }
    void apiRequestsFollowOnlySameOriginRedirects() {
        QFETCH(bool, withToken);
        QFETCH(bool, withCookie);
        QFETCH(bool, crossOrigin);
        QFETCH(bool, followed);
        NetEnv env(withToken ? makeJwt(QDateTime::currentSecsSinceEpoch() + 3600) : QString());
        // Declared before the redirecting server, whose handler needs its URL. The two listen on
        // different ports, which makes them different origins.
        TestServer target(
            [](const httplib::Request&, httplib::Response& res) { reply(res, 200, R"({"code":0})"); });
        TestServer origin([&](const httplib::Request& req, httplib::Response& res) {
            // The same-origin case sends the relative location "/end", which resolves against the
            // redirecting server; the other case sends the target's full URL.
            if (req.path == "/start")
                res.set_redirect(QString((crossOrigin ? target.url() : QString()) + "/end").toStdString());
            else
                reply(res, 200, R"({"code":0})");
        });
        if (withCookie) {
            // Put straight into the client's own cookie jar. Cookies are not bound to a port, so
            // this one would match the target server as well if the redirect were followed.
            QNetworkCookie session("sid", "secret");
            session.setDomain(QStringLiteral("127.0.0.1"));
            session.setPath(QStringLiteral("/"));
            QVERIFY(DioUtil::to().manager()->cookieJar()->insertCookie(session));
        }
        const DioResult r =
            testkit::waitFor(DioUtil::to().request(get(origin.url(), QStringLiteral("/start"))));
        QCOMPARE(r.ok(), followed);
        // No row expects a redirect to another origin to be followed, so the target must see
        // nothing at all, not merely a request stripped of credentials.
        QCOMPARE(target.seen().size(), size_t(crossOrigin && followed ? 1 : 0));
        if (followed && !crossOrigin)
            QCOMPARE(origin.seen().size(), size_t(2));
    }

    // A plain request weighs each redirect when it comes: a cookie the redirect itself sets is a
    // credential by then (for the other port of the same host too), and it never leaves its origin.
    void aCookieSetByARedirectStaysOnItsOrigin_data() {
        QTest::addColumn<bool>("setsCookie");
        QTest::newRow("redirect without a cookie") << false;
        QTest::newRow("redirect that sets a cookie") << true;
    }
    // Sends on a manager of its own, bypassing DioUtil, whose requests refuse other origins in any
    // case. The fresh manager starts with no cookies, so the redirect's cookie is the only
    // credential that can appear.
    void aCookieSetByARedirectStaysOnItsOrigin() {
        QFETCH(bool, setsCookie);
        QNetworkAccessManager nam;
        TestServer target(
            [](const httplib::Request&, httplib::Response& res) { reply(res, 200, R"({"code":0})"); });
        TestServer origin([&](const httplib::Request&, httplib::Response& res) {
            if (setsCookie)
                res.set_header("Set-Cookie", "sid=secret; Path=/");
            res.set_redirect(QString(target.url() + "/end").toStdString());
        });
        RequestOptions o = get(origin.url(), QStringLiteral("/start"));
        // Allows redirects in general; the refusal must then come from the check made at the
        // redirect itself.
        o.followRedirects = true;
        const DioResult r = testkit::waitFor(sendOnManager(&nam, o));
        QCOMPARE(r.ok(), !setsCookie);
        // With the cookie the target sees no request, which shows the hop was refused before it
        // was sent and not after the reply.
        QCOMPARE(target.seen().size(), size_t(setsCookie ? 0 : 1));
        if (setsCookie)
            QVERIFY(r.error->message.startsWith(QStringLiteral("redirect refused")));
    }

    // Envelope replies are capped, whether the size is announced or the reply comes in chunks.
    void oversizedRepliesFail_data() {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("announced length") << false;
        QTest::newRow("chunked") << true;
    }
    void oversizedRepliesFail() {
        QFETCH(bool, chunked);
        std::signal(SIGPIPE, SIG_IGN); // the local server writes on after the client drops the reply
        NetEnv env;
        // The 3 MiB of padding is three times the 1 MiB cap set on the request below.
        const std::string big(3 << 20, ' ');
        TestServer server([&](const httplib::Request&, httplib::Response& res) {
            if (!chunked) {
                reply(res, 200, "{\"code\":0,\"data\":\"" + big + "\"}");
                return;
            }
            res.set_chunked_content_provider(
                "application/json", [&big](size_t offset, httplib::DataSink& sink) {
                    // The offset counts the bytes already sent. Slices of up to 65536 bytes go out
                    // until it reaches 3 MiB, when done() ends the chunked body.
                    if (offset >= big.size()) {
                        sink.done();
                        return true;
                    }
                    return sink.write(big.data() + offset, std::min<size_t>(65536, big.size() - offset));
                });
        });
        RequestOptions o = get(server.url());
        o.maxReplyBytes = 1 << 20;
        const DioResult r = testkit::waitFor(DioUtil::to().request(o));
        QVERIFY(!r.ok());
        QCOMPARE(r.error->type, DioErrorType::badResponse);
        // Envelope requests have a cap without being told.
        QVERIFY(DioUtil::to().options().maxReplyBytes > 0);
        QVERIFY(DioUtil::to().options().totalTimeoutMs > 0);
    }

    // A chunked reply far past the cap stops near it while it arrives, not once it has all come.
    void aChunkedFloodStopsNearTheCap() {
        // The default action of this signal is to end the process, and here the server is expected
        // to write to a connection the client has closed.
        std::signal(SIGPIPE, SIG_IGN);
        NetEnv env;
        const std::string piece(1 << 20, ' ');
        // Written by the server's handler while the test thread reads them, hence atomic.
        std::atomic<size_t> sent{0};
        std::atomic<bool> cut{false};
        TestServer server([&](const httplib::Request&, httplib::Response& res) {
            // Not a compressible type: compressed, the server would count far more than it sends.
            res.set_chunked_content_provider("application/octet-stream",
                                             [&](size_t offset, httplib::DataSink& sink) {
                                                 // Ends the flood at 300 MiB, so the test finishes
                                                 // even if the client never stops reading.
                                                 if (offset >= (size_t(300) << 20)) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 // A failed write is how the server learns that the
                                                 // client closed the connection; returning false
                                                 // gives up the reply.
                                                 if (!sink.write(piece.data(), piece.size())) {
                                                     cut = true;
                                                     return false;
                                                 }
                                                 // Running total after this piece: the one sent at
                                                 // offset 2 MiB makes it 3 MiB.
                                                 sent = offset + piece.size();
                                                 return true;
                                             });
        });
        // Sets no cap of its own, so the default one is what has to stop the reply.
        const DioResult r = testkit::waitFor(DioUtil::to().request(get(server.url())));
        QVERIFY(!r.ok());
        QCOMPARE(r.error->type, DioErrorType::badResponse);
        // The connection is closed, not left open with the peer held back: its next write fails.
        QTRY_VERIFY_WITH_TIMEOUT(cut, 3000);
        // Near the 16 MiB cap; what the loopback sockets hold on both ends comes on top.
        QVERIFY2(sent < (size_t(48) << 20), std::to_string(sent).c_str());
    }

    // A reply that drips a byte at a time never trips the receive time-out; the deadline ends it.
    void aDrippingReplyMeetsTheDeadline() {
        NetEnv env;
        std::atomic<bool> stop{false};
        TestServer server([&](const httplib::Request&, httplib::Response& res) {
            // Not a compressible type: the server would hold the drops back to compress them.
            res.set_chunked_content_provider(
                "application/octet-stream", [&](size_t, httplib::DataSink& sink) {
                    // At most 100 drops, 100 ms apart, which is about ten seconds, far beyond the
                    // 1.5 s deadline. The stop flag lets the loop end sooner.
                    for (int i = 0; i < 100 && !stop; ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        if (!sink.write(" ", 1))
                            return false;
                    }
                    sink.done();
                    return true;
                });
        });
        RequestOptions o = get(server.url());
        // The 100 ms gaps stay well under this 1000 ms limit, which restarts as data arrives. The
        // total of 1500 ms does not restart, so it ends the request after roughly fifteen drops.
        o.receiveTimeoutMs = 1000;
        o.totalTimeoutMs = 1500;
        const DioResult r = testkit::waitFor(DioUtil::to().request(o));
        // Set before the checks, because a failing one returns at once and the handler would go on
        // dripping while the server is being shut down.
        stop = true;
        QVERIFY(!r.ok());
        // Passing the overall deadline is reported with the same error type as a silent server, so
        // callers need no separate case for it.
        QCOMPARE(r.error->type, DioErrorType::receiveTimeout);
    }
};

MIVORA_TEST(TstDioUtil)
#include "tst_dio_util.moc"
