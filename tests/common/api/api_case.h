#pragma once
// One API call checked end to end against a local server: what goes out (method, path and query,
// body with its key order), how a sample reply decodes, the empty value on a rejected reply and
// whether that failure shows a toast, and (optionally) a reply that passes the envelope check but
// cannot be read.
#include "../http/net_fixture.h"
#include "test_kit.h"

#include "common/api/api_service.h"

#include <QtTest>
#include <functional>

struct ApiCase {
    QString name;
    QByteArray method;
    QString target; // path and query as sent, e.g. "/api/v1/tags?resource=asset_mask"
    QString body;   // compact JSON as sent; empty when no body goes out
    // Checks a body too long to spell out (used instead of body when set); returns what was wrong.
    std::function<QString(const Json&)> checkBody = {};
    bool silent = false; // a rejected reply shows no toast
    std::string reply;   // served for the success run
    // Runs the call on the sample reply; returns what was wrong with the result, empty when right.
    std::function<QString(ApiService&)> succeed;
    // Runs the call again; true when the provider gave its empty value.
    std::function<bool(ApiService&)> fail;
    std::string badReply = {}; // envelope with code 0 whose data does not read; empty: not checked
};

namespace apicase {

inline void serveApi(const TestServer& server) {
    qputenv("MIVORA_API_HOST", server.url().toUtf8());
    Get::put<ApiService>(std::make_unique<ApiService>());
}

inline TestServer fixed(std::string body) {
    return TestServer([body](const httplib::Request&, httplib::Response& res) { reply(res, 200, body); });
}

inline void addRows(const std::vector<ApiCase>& cases) {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(cases.size()); ++i)
        QTest::newRow(qPrintable(cases[i].name)) << i;
}

inline void run(const ApiCase& c) {
    {
        NetEnv env;
        TestServer server = fixed(c.reply);
        serveApi(server);
        const QString wrong = c.succeed(ApiService::to());
        qunsetenv("MIVORA_API_HOST");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        const auto seen = server.seen();
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(seen[0].method), c.method);
        QCOMPARE(QString::fromStdString(seen[0].target), c.target);
        if (c.checkBody) {
            const auto sent = json::parse(QByteArray::fromStdString(seen[0].body));
            QVERIFY(sent.ok());
            const QString bodyWrong = c.checkBody(*sent.value);
            QVERIFY2(bodyWrong.isEmpty(), qPrintable(bodyWrong));
        } else {
            QCOMPARE(QString::fromStdString(seen[0].body), c.body);
        }
        QVERIFY(env.toasts.isEmpty());
    }
    {
        NetEnv env;
        TestServer server = fixed(R"({"code":9,"msg":"服务出错","data":null})");
        serveApi(server);
        const bool empty = c.fail(ApiService::to());
        qunsetenv("MIVORA_API_HOST");
        QVERIFY2(empty, "a rejected reply must give the empty value");
        QCOMPARE(env.toasts.isEmpty(), c.silent);
    }
    if (!c.badReply.empty()) {
        NetEnv env;
        TestServer server = fixed(c.badReply);
        serveApi(server);
        const bool empty = c.fail(ApiService::to());
        qunsetenv("MIVORA_API_HOST");
        QVERIFY2(empty, "a reply that does not read must give the empty value");
        QVERIFY(env.toasts.isEmpty());
    }
}

// The case of the current test row (addRows' "index"), run.
inline void runRow(const std::vector<ApiCase>& cases) {
    QFETCH(int, index);
    run(cases[size_t(index)]);
}

// "" when equal, else a description for the failure message.
template <class A, class B> QString expect(const A& actual, const B& wanted, const char* what) {
    if (actual == wanted)
        return {};
    QString a, w;
    QDebug(&a) << actual;
    QDebug(&w) << wanted;
    return QStringLiteral("%1: got %2, wanted %3").arg(QLatin1String(what), a, w);
}

// A call that answers true on code 0 and false on failure, sent with body; run(api) makes the
// call and waits for its answer.
template <class Run>
ApiCase actionCase(const char* name, const char* method, const char* target, const char* body, Run run) {
    return {name,
            method,
            QString::fromLatin1(target),
            QString::fromUtf8(body),
            {},
            false,
            R"({"code":0,"data":null})",
            [run](ApiService& api) -> QString { return expect(run(api), true, "result"); },
            [run](ApiService& api) { return !run(api); }};
}

// The keys of a JSON object in order.
inline QStringList keysOf(const Json& j) {
    QStringList keys;
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it)
            keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace apicase
