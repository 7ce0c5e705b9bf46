// Transport rules of the service: the envelope on every answer, body limits, bare query keys,
// paging, the request log and the persisted secret.
#include "service/paging.h"
#include "service/query_params.h"
#include "service_process.h"
#include "test_kit.h"

#include <QFile>
#include <sys/stat.h>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

// Starts a service process once, logs in one user, and checks its HTTP answers, log and secret
// file from outside; two tests instead call the query parsing and paging classes directly, with no
// request. The process and the login token are shared by the tests, and Qt Test runs the slots in
// declaration order. The restart test comes last because it replaces the process that the others
// rely on.
class ServiceTransportTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    std::string m_token;

private Q_SLOTS:
    void initTestCase() {
        // The limit is set to 65536 bytes (64 KiB) so that the oversized-body test can exceed it
        // with a small payload.
        QVERIFY(m_service.start({"--max-body", "65536"}));
        m_token = m_service.login("13500000001");
        // A failed check in initTestCase makes Qt Test skip the remaining tests, so none of them
        // runs with an empty token.
        QVERIFY(!m_token.empty());
    }

    // Qt Test pairs this with envelopeOnEveryErrorPath through the _data suffix and runs that slot
    // once per row. Column names and types must match the QFETCH calls there, and values are
    // streamed in column order.
    void envelopeOnEveryErrorPath_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("auth"); // "user", "none", "tampered", "basic"
        // The HTTP status and the envelope's own code are separate columns because they can
        // differ: a rejected login is status 401 with code 1.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown path") << "GET"
                                      << "/api/v1/nothing"
                                      << ""
                                      << "user" << 404 << 404;
        // This path does answer GET, as the oversized-body test shows, so the row pins that a
        // wrong method gives 404 rather than 405.
        QTest::newRow("wrong method") << "PUT"
                                      << "/api/v1/settings"
                                      << "{}"
                                      << "user" << 404 << 404;
        QTest::newRow("malformed json") << "POST"
                                        << "/api/v1/auth/phone/code"
                                        << "{bad"
                                        << "none" << 400 << 400;
        // The body is valid JSON, but its top level is not an object, so it must fail like
        // malformed input.
        QTest::newRow("json array") << "POST"
                                    << "/api/v1/auth/phone/code"
                                    << "[1]"
                                    << "none" << 400 << 400;
        QTest::newRow("missing field") << "POST"
                                       << "/api/v1/auth/phone/login"
                                       << R"({"code":"1234"})"
                                       << "none" << 400 << 400;
        // The phone is sent as a bare number; it must be refused, not converted to a string.
        QTest::newRow("wrong type") << "POST"
                                    << "/api/v1/auth/phone/login"
                                    << R"({"phone":13500000001,"code":"1234"})"
                                    << "none" << 400 << 400;
        QTest::newRow("no token") << "GET"
                                  << "/api/v1/users/me"
                                  << ""
                                  << "none" << 401 << 1;
        QTest::newRow("tampered token") << "GET"
                                        << "/api/v1/users/me"
                                        << ""
                                        << "tampered" << 401 << 1;
        QTest::newRow("not a bearer") << "GET"
                                      << "/api/v1/user_settings"
                                      << ""
                                      << "basic" << 401 << 1;
        QTest::newRow("unknown user") << "GET"
                                      << "/api/v1/users/424242"
                                      << ""
                                      << "user" << 404 << 404;
        QTest::newRow("unknown setting") << "PATCH"
                                         << "/api/v1/user_settings/theme"
                                         << R"({"value":"true"})"
                                         << "user" << 404 << 404;
        QTest::newRow("unknown binding") << "DELETE"
                                         << "/api/v1/auth/open/bind/77"
                                         << ""
                                         << "user" << 404 << 404;
        // The path lies outside /api, yet its errors must use the same envelope.
        QTest::newRow("unknown object") << "GET"
                                        << "/space/abc/1.png"
                                        << ""
                                        << "none" << 404 << 404;
        QTest::newRow("unknown qr ticket") << "GET"
                                           << "/connect/qrcode/zz"
                                           << ""
                                           << "none" << 404 << 404;
        QTest::newRow("bad open code") << "POST"
                                       << "/api/v1/auth/open/login"
                                       << R"({"code":"x","type":"wechat_web"})"
                                       << "none" << 400 << 400;
        QTest::newRow("bad open type") << "POST"
                                       << "/api/v1/auth/open/login"
                                       << R"({"code":"x","type":"qq"})"
                                       << "none" << 400 << 400;
        // The token is valid here, so the 403 is about the requested path and not about the login.
        QTest::newRow("bad paging-free key") << "POST"
                                             << "/api/v1/access/cos/direct_sign"
                                             << R"({"resourcePath":"/etc/passwd"})"
                                             << "user" << 403 << 403;
    }
    void envelopeOnEveryErrorPath() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, auth);
        QFETCH(int, status);
        QFETCH(int, code);
        httplib::Headers headers;
        if (auth == "tampered") {
            std::string forged = m_token;
            // The index counts back from the end, so the token must have at least ten characters
            // or the unsigned subtraction wraps.
            char& c = forged[forged.size() - 10]; // inside the signature
            // Swapping A for B, and anything else for A, guarantees that the character really
            // changes.
            c = c == 'A' ? 'B' : 'A';
            headers.emplace("Authorization", "Bearer " + forged);
        } else if (auth == "basic")
            headers.emplace("Authorization", "Basic dXNlcjpwdw==");
        // Only "user" rows pass the real token; for "tampered" and "basic" the argument stays
        // empty, leaving the hand-made header as the only credential.
        const Reply r = m_service.request(method.toStdString(), path.toStdString(), body.toStdString(),
                                          auth == "user" ? m_token : std::string(), headers);
        QCOMPARE(r.status, status);
        QCOMPARE(r.code(), code);
        QVERIFY2(r.isEnvelope(), r.raw.c_str());
        // A Chinese message for the user.
        QVERIFY(QString::fromStdString(r.message()).contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")));
    }

    void fieldErrorsNameTheField() {
        const Reply r = m_service.api("POST", "/v1/auth/phone/login", Json{{"code", "1234"}});
        QVERIFY(r.body["errors"].contains("phone"));
    }

    void oversizedBodyIsRefusedAndServiceKeepsServing() {
        // 200 * 1024 gives 204800 bytes of content, about three times the limit set in
        // initTestCase.
        const std::string big = Json{{"content", std::string(200 * 1024, 'a')}, {"type", 5}}.dump();
        const Reply r = m_service.request("POST", "/api/v1/feedback", big, m_token);
        // The refusal travels as HTTP 400, while the envelope carries the more exact 413.
        QCOMPARE(r.status, 400);
        QCOMPARE(r.code(), 413);
        QVERIFY(r.isEnvelope());
        // One request without a token and one with it show that the refusal did not bring the
        // process down.
        QCOMPARE(m_service.api("GET", "/v1/settings").code(), 0);
        QCOMPARE(m_service.api("GET", "/v1/users/me", nullptr, m_token).code(), 0);
    }

    void deleteCarriesAJsonBody() {
        // Broken JSON gives 400, whereas the "unknown binding" row sends an empty body and gets
        // 404. So a DELETE body is parsed when present but is not required.
        const Reply r = m_service.request("DELETE", "/api/v1/auth/open/bind/1", "{not json", m_token);
        QCOMPARE(r.code(), 400);
    }

    void bareQueryKeysReadAsNull() {
        using mivora::service::QueryParams;
        // Covers four forms: a key without "=", a plain value, an empty value and an encoded one.
        // %E4%B8%AD is the UTF-8 for one Chinese character, and "+" decodes to a space.
        const auto q = QueryParams::fromTarget("/v1/templates?type&colorId=3&name=&q=%E4%B8%AD+a");
        QVERIFY(q.has("type"));
        QVERIFY(!q.value("type").has_value());
        QCOMPARE(q.value("colorId").value_or(""), std::string("3"));
        // The fallback "null" differs from the expected empty string, so "name=" cannot be
        // mistaken for a key without a value.
        QCOMPARE(q.value("name").value_or("null"), std::string(""));
        QCOMPARE(q.value("q").value_or(""), std::string("中 a"));
        QVERIFY(!q.has("missing"));
    }

    void pagingCountsPagesFromOne() {
        using mivora::service::Paging;
        using mivora::service::QueryParams;
        // The offset parameter is a page number, not a row count: page 3 with limit 40 skips (3 -
        // 1) * 40 = 80 rows.
        Paging p = Paging::fromQuery(QueryParams::fromTarget("/x?offset=3&limit=40"));
        QCOMPARE(p.page, int64_t(3));
        QCOMPARE(p.skip(), int64_t(80));
        // Keys without a value read as null, so paging falls back to page 1 and limit 10.
        p = Paging::fromQuery(QueryParams::fromTarget("/x?offset&limit"));
        QCOMPARE(p.page, int64_t(1));
        QCOMPARE(p.limit, int64_t(10));
        const Json result = p.result(Json::array({1, 2}), 25);
        // Comparing the dumped text also fixes the key order. The total stays 25 although the list
        // holds two items.
        QCOMPARE(result.dump(), std::string(R"({"offset":1,"limit":10,"list":[1,2],"total":25})"));
        // Out-of-range and non-numeric values must throw rather than be clamped or replaced by the
        // defaults.
        for (const char* bad : {"/x?offset=0", "/x?limit=1001", "/x?offset=abc", "/x?limit=-5"})
            QVERIFY_THROWS_EXCEPTION(mivora::service::ApiError,
                                     Paging::fromQuery(QueryParams::fromTarget(bad)));
    }

    void requestLogKeepsSecretsOut() {
        m_service.api("PATCH", "/v1/users/me/signature", Json{{"signature", "secret-body-text"}}, m_token);
        // Waiting for the request's log line first matters: otherwise the absence checks below
        // could pass just because nothing had been written yet. The 200 also confirms that the
        // update succeeded.
        QVERIFY(
            !m_service.waitForLog(QRegularExpression("(PATCH /api/v1/users/me/signature 200)")).isEmpty());
        const QString log = m_service.log();
        QVERIFY(!log.contains(QString::fromStdString(m_token)));
        QVERIFY(!log.contains("secret-body-text"));
    }

    void secretIsOwnerOnlyAndSurvivesARestart() {
        const QString secret = m_service.dataDir() + "/data/secret.key";
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(secret).constData(), &st), 0);
        // The mask drops the file type bits, leaving the permissions: read and write for the
        // owner, nothing for group or others.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        m_service.stop();
        // No --max-body is passed this time, so a test added after this one cannot count on the
        // 65536 limit.
        QVERIFY(m_service.start());
        // Same secret and database: the old token still works.
        QCOMPARE(m_service.api("GET", "/v1/users/me", nullptr, m_token).code(), 0);
    }
};

MIVORA_TEST(ServiceTransportTest)
#include "tst_service_transport.moc"
