/*
 * Drives the API providers against a local server that answers from a table keyed by method and
 * path, then checks decoded values, login state, request text and toasts. Each test builds a
 * NetEnv first and hands it to serve(), which fills the table, starts the server, sets the host
 * variable and then puts a fresh ApiService in place. Provider calls come after that, and
 * m_server->seen() gives the requests in order of arrival. After each test function or data row,
 * cleanup() stops the server and clears the variable.
 */
#include "../http/net_fixture.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/api/common_rest_client.h"

#include <QDateTime>

// Serves fixed bodies by path and records what came in.
class TstApiProviders : public QObject {
    Q_OBJECT

    std::map<std::string, std::string> m_bodies;
    // Its handler reads m_bodies through this; being declared after m_bodies, the server is
    // destroyed first.
    std::unique_ptr<TestServer> m_server;

    // Keys of bodies are the method, a space and the path as sent, without its query.
    void serve(NetEnv& env, std::map<std::string, std::string> bodies) {
        m_bodies = std::move(bodies);
        m_server = std::make_unique<TestServer>([this](const httplib::Request& req, httplib::Response& res) {
            // "/api/v1/tags?resource=font" is looked up as "/api/v1/tags"; without a '?' find
            // gives npos and the whole target stays. Percent escapes are not decoded, so a key
            // must hold them too.
            const std::string raw = req.target.substr(0, req.target.find('?'));
            auto it = m_bodies.find(req.method + " " + raw);
            // An unlisted request still gets HTTP 200, so the failure travels in the envelope's
            // code 9 and its message, not in the transport.
            reply(res, 200, it == m_bodies.end() ? R"({"code":9,"message":"无此接口"})" : it->second);
        });
        // Set before the service is constructed, so the new service can't start out with an
        // earlier host.
        qputenv("MIVORA_API_HOST", m_server->url().toUtf8());
        Get::put<ApiService>(std::make_unique<ApiService>());
    }

private Q_SLOTS:
    void cleanup() {
        m_server.reset();
        qunsetenv("MIVORA_API_HOST");
    }

    void settingsAreKeptInStatics() {
        NetEnv env;
        serve(env, {{"GET /api/v1/settings",
                     R"({"code":0,"data":{"cdn_domain":null,"official_group":{"name":"群"}}})"}});
        // A value planted beforehand: the empty result below then proves that the reply's null
        // overwrote it.
        Global::cdnDomain = QStringLiteral("old");
        const auto s = testkit::waitFor(ApiService::to().commonProvider().getSettings());
        QVERIFY(s.has_value());
        QCOMPARE(Global::cdnDomain, QString());
        QCOMPARE(Global::settingConfig->officialGroup->name, QStringLiteral("群"));
        QCOMPARE(m_server->seen().at(0).headers.count("appId"), size_t(1));
        QVERIFY(env.toasts.isEmpty()); // silent
    }

    void userInfoFailureCodeOneLogsOut_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("loggedIn");
        // How many requests for the user's settings must follow; 1 also marks the row in which the
        // user decodes.
        QTest::addColumn<int>("settingRequests");
        QTest::newRow("success") << QByteArray(R"({"code":0,"data":{"id":7}})") << true << 1;
        QTest::newRow("code 1") << QByteArray(R"({"code":1,"message":"登录失效"})") << false << 0;
        QTest::newRow("code 2") << QByteArray(R"({"code":2,"message":"稍后再试"})") << true << 0;
    }
    void userInfoFailureCodeOneLogsOut() {
        QFETCH(QByteArray, body);
        QFETCH(bool, loggedIn);
        QFETCH(int, settingRequests);
        // The token's time lies an hour ahead, so each row starts logged in and only the "code 1"
        // reply may change that.
        NetEnv env(makeJwt(QDateTime::currentSecsSinceEpoch() + 3600));
        serve(env, {{"GET /api/v1/users/me", body.toStdString()},
                    {"GET /api/v1/user_settings", R"({"code":0,"data":{"kMessageSwitch":"0"}})"}});
        const auto user = testkit::waitFor(ApiService::to().userProvider().getUserInfo());
        QCOMPARE(user.has_value(), settingRequests == 1);
        QCOMPARE(GlobalBloc::to().isLogin(), loggedIn);
        // Takes a fresh copy of the recorded requests at each call, so it can be polled.
        auto settingCalls = [this] {
            const auto seen = m_server->seen();
            return int(std::count_if(seen.begin(), seen.end(),
                                     [](const auto& s) { return s.path == "/api/v1/user_settings"; }));
        };
        // The settings request may still be under way when getUserInfo() has answered, hence the
        // polling.
        QTRY_COMPARE(settingCalls(), settingRequests);
        // The served "0" has to end up as true in the stored switch, and this too may happen after
        // the answer.
        if (settingRequests)
            QTRY_VERIFY(SpService::to().getBool(SpKeys::kMessageSwitch));
    }

    void requestsAreBuiltAsTheAreasSay() {
        NetEnv env;
        // The id "1/2" has to go out as "1%2F2"; with a bare slash the request would miss its
        // entry and get code 9.
        serve(env, {{"GET /api/v1/auth/open/bind", R"({"code":0,"data":{"not":"a list"}})"},
                    {"DELETE /api/v1/auth/open/bind/1%2F2", R"({"code":0})"},
                    {"GET /api/v1/tags", R"({"code":0,"data":{}})"},
                    {"POST /api/v1/auth/phone/code", R"({"code":0})"},
                    {"GET /api/v1/invites/invite_count", R"({"code":0,"data":{}})"},
                    {"POST /api/v1/access/cos/direct_sign", R"({"code":0,"data":null})"}});
        ApiService& api = ApiService::to();
        const auto binds = testkit::waitFor(api.authProvider().getUserBindList(QStringLiteral("wechat")));
        // Data that is an object instead of a list counts as an empty list here, not as a failure.
        QVERIFY(binds && binds->empty());
        QVERIFY(testkit::waitFor(api.authProvider().deletePlatformAtId(QStringLiteral("1/2"))));
        const auto tags = testkit::waitFor(commonRequest().getTagList(QStringLiteral("font")));
        QVERIFY(tags.ok() && tags.resp->data->empty());
        QCOMPARE(testkit::waitFor(
                     api.authProvider().getLoginCode(Json{{"phone", "1"}, {"action", "login_or_register"}})),
                 std::optional<int>(0));
        // Of the calls so far only getLoginCode() dismisses the loading display; the failed login
        // below adds the second.
        QCOMPARE(env.loadingDismissed, 1);
        QCOMPARE(testkit::waitFor(api.userProvider().getInviteCount()), qint64(0));
        // Code 0 with null data gives no value, and the toast check below shows that it does so
        // silently.
        QVERIFY(!testkit::waitFor(api.commonProvider().cosDirectSign(QStringLiteral("/k"))));
        // Failures give the empty result and the service's text.
        QVERIFY(!testkit::waitFor(
            api.authProvider().authLoginAtParams(Json{{"code", "c"}, {"type", "wechat_web"}})));
        QCOMPARE(env.loadingDismissed, 2);
        // Comparing the whole list also proves that none of the earlier calls showed a toast.
        QCOMPARE(env.toasts, QStringList{QStringLiteral("无此接口")});

        // Indexes follow the order of the calls above: 0 bind list, 1 delete, 2 tags, 3 login
        // code.
        const auto seen = m_server->seen();
        QCOMPARE(QString::fromStdString(seen[0].target),
                 QStringLiteral("/api/v1/auth/open/bind?platform=wechat"));
        QCOMPARE(QString::fromStdString(seen[2].target), QStringLiteral("/api/v1/tags?resource=font"));
        // Compared as text, so key order counts: phone was put in before action and must stay
        // there.
        QCOMPARE(QString::fromStdString(seen[3].body),
                 QStringLiteral(R"({"phone":"1","action":"login_or_register"})"));
    }

    // A record whose reply holds a value of the wrong type does not decode: the call fails, the
    // provider gives its failure value and, the envelope being fine, nothing is shown.
    void wrongTypeInAReplyFailsTheCall_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("binds");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("right types") << QByteArray(R"({"code":0,"data":{"id":7,"nickname":"七"}})")
                                     << QByteArray(R"({"code":0,"data":[{"id":1,"platform":"wechat"}]})")
                                     << true;
        // The first bind record is fine and the second is not: one bad record fails the whole
        // list.
        QTest::newRow("text for a number")
            << QByteArray(R"({"code":0,"data":{"id":"seven"}})")
            << QByteArray(R"({"code":0,"data":[{"id":1},{"id":"2"}]})") << false;
        QTest::newRow("not an object") << QByteArray(R"({"code":0,"data":[7]})")
                                       << QByteArray(R"({"code":0,"data":[{"id":1},7]})") << false;
    }
    void wrongTypeInAReplyFailsTheCall() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, binds);
        QFETCH(bool, decodes);
        NetEnv env;
        serve(env, {{"GET /api/v1/users/7", user.toStdString()},
                    {"GET /api/v1/auth/open/bind", binds.toStdString()}});
        ApiService& api = ApiService::to();
        const auto u = testkit::waitFor(api.userProvider().getUserInfoById(7));
        // The nickname is read only in the decoding row, as the other rows leave u without a
        // value.
        QCOMPARE(u.has_value(), decodes);
        if (decodes)
            QCOMPARE(*u->nickname, QStringLiteral("七"));
        const auto b = testkit::waitFor(api.authProvider().getUserBindList(QStringLiteral("wechat")));
        QCOMPARE(b.has_value(), decodes);
        if (decodes)
            QCOMPARE(*b->at(0).platform, QStringLiteral("wechat"));
        QVERIFY(env.toasts.isEmpty());
    }
};

MIVORA_TEST(TstApiProviders)
#include "tst_api_providers.moc"
