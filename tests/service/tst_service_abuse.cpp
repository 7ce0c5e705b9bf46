// The service against users who misuse what is open to them: an empty token, a space that never
// frees, SMS codes used up for someone else, traces a closed account leaves, QR tickets, pictures
// drawn for nothing, and guessing or flooding through logged-in routes.
#include "space_upload.h"
#include "test_kit.h"

#include <QDir>
#include <QImage>

#include <sqlite3.h>

#include <csignal>

using testkit::Json;
using testkit::pngOf;
using testkit::Reply;
using testkit::ServiceProcess;

namespace {

Json abuseAssetBody(const std::string& key) {
    return Json{{"type", "space_asset_image"},
                {"collectionId", -1},
                {"fileName", "a.png"},
                {"fileUrl", key},
                {"coverUrl", key},
                {"title", "a"},
                {"description", ""}};
}

// A work whose document shows the picture at that address.
Json abuseWorkBody(const std::string& pictureAddress) {
    Json image{{"id", 1700000000002}, {"type", "image"}, {"imgUrl", pictureAddress}, {"x", 0.0}, {"y", 0.0},
               {"width", 100.0},      {"height", 100.0}};
    return Json{{"type", "card"},
                {"title", "t"},
                {"structureData", Json{{"width", 400.0}, {"height", 400.0}, {"widgets", {image}}}}};
}

// Rows of a table of the service's database that mention the user (read beside the running service).
int64_t abuseRowsOf(const QString& dataDir, const std::string& sql, int64_t userId) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    const QByteArray path = QDir(dataDir).filePath(QStringLiteral("data/service.db")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, userId);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                n = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}
} // namespace

class ServiceAbuseTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    std::string m_token;

    int64_t uidOf(ServiceProcess& service, const std::string& token) {
        return service.api("GET", "/v1/users/me", nullptr, token).data().value("id", int64_t(0));
    }
    int64_t assetSize(ServiceProcess& service, const std::string& token) {
        return service.api("GET", "/v1/space_assets/stats", nullptr, token)
            .data()
            .value("assetSize", int64_t(-1));
    }

private Q_SLOTS:
    void initTestCase() {
        std::signal(SIGPIPE, SIG_IGN);
        QVERIFY(
            m_service.start({"--sms-interval", "0", "--sms-per-minute", "1000", "--qr-per-minute", "1000"}));
        m_token = m_service.login("13700000001");
        QVERIFY(!m_token.empty());
    }

    // An empty or blank bearer is nobody: never user 0 on a logged-in route, never a caller on any.
    void anEmptyBearerIsNoCaller_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("authorization");
        const std::vector<std::pair<const char*, const char*>> routes = {
            {"GET", "/api/v1/users/me"},
            {"GET", "/api/v1/users/0"},
            {"GET", "/api/v1/moment_notifies"},
            {"GET", "/api/v1/space_templates"},
            {"GET", "/api/v1/space_shares/preview?code=ABCDEFGHJK"},
            {"POST", "/api/v1/auth/logout"},
            {"POST", "/api/v1/auth/open/bind"},
            {"POST", "/api/v1/auth/phone/code"}, // a sent token must hold even where none is needed
        };
        for (const auto& [method, path] : routes)
            for (const char* auth : {"Bearer ", "Bearer \t  "})
                QTest::newRow((std::string(method) + " " + path + " [" + auth + "]").c_str())
                    << method << path << auth;
    }
    void anEmptyBearerIsNoCaller() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, authorization);
        const std::string body =
            method == "POST" ? R"({"phone":"13700000009","action":"login_or_register"})" : "";
        const Reply r = m_service.request(method.toStdString(), path.toStdString(), body, {},
                                          {{"Authorization", authorization.toStdString()}});
        QCOMPARE(r.status, 401);
        QCOMPARE(r.code(), 1);
        QVERIFY(r.isEnvelope());
    }

    // Deleting the last asset or work that names a stored file frees its room; a file something
    // else still names stays, and one only another user still holds counts against that user.
    void deletingFreesTheSpace() {
        // Two pictures fill the space, a third does not fit.
        const std::string big = pngOf(testkit::noiseImage(250, 250, 1));
        ServiceProcess space;
        QVERIFY(space.start(
            {"--sms-interval", "0", "--asset-quota", QString::number(qint64(big.size()) * 5 / 2)}));
        const std::string owner = space.login("13700000011"), friendToken = space.login("13700000012");
        const int64_t uid = uidOf(space, owner);
        const std::string first = testkit::spaceKey(uid, "/a.png", ".png");
        const std::string second = testkit::spaceKey(uid, "/b.png", ".png");
        QVERIFY(testkit::uploadObject(space, owner, first, big, "image/png"));
        QVERIFY(testkit::uploadObject(space, owner, second, big, "image/png"));
        const int64_t a = space.api("POST", "/v1/space_assets", abuseAssetBody(first), owner)
                              .data()
                              .value("id", int64_t(0));
        const int64_t b = space.api("POST", "/v1/space_assets", abuseAssetBody(second), owner)
                              .data()
                              .value("id", int64_t(0));
        QVERIFY(a > 0 && b > 0);
        QCOMPARE(assetSize(space, owner), int64_t(2 * big.size()));
        const std::string third = testkit::spaceKey(uid, "/c.png", ".png");
        QVERIFY(!testkit::uploadObject(space, owner, third, big, "image/png"));

        // A work shows the first picture: deleting its asset keeps the file for the work.
        const int64_t work = space
                                 .api("POST", "/v1/space_templates",
                                      abuseWorkBody(space.origin() + first + "?imageView2/2/w/80"), owner)
                                 .data()
                                 .value("id", int64_t(0));
        QVERIFY(work > 0);
        QCOMPARE(space.api("DELETE", "/v1/space_assets", Json{{"ids", {a}}}, owner).code(), 0);
        QCOMPARE(space.request("GET", first).status, 200);
        QCOMPARE(assetSize(space, owner), int64_t(2 * big.size()));
        // The work goes too: the file and its bytes go with it.
        QCOMPARE(space.api("DELETE", "/v1/space_templates", Json{{"ids", {work}}}, owner).code(), 0);
        QCOMPARE(space.request("GET", first).status, 404);
        QCOMPARE(assetSize(space, owner), int64_t(big.size()));
        QVERIFY(testkit::uploadObject(space, owner, third, big, "image/png"));

        // A friend saved the second picture through a share: when the owner lets it go, it stays
        // for the friend and counts in the friend's space.
        const std::string code =
            space
                .api("POST", "/v1/space_shares",
                     Json{{"type", "space_asset_image"}, {"relationId", b}, {"expiredDay", 7}}, owner)
                .data()
                .value("code", std::string());
        QCOMPARE(space.api("POST", "/v1/space_shares/save", Json{{"code", code}}, friendToken).code(), 0);
        QCOMPARE(space.api("DELETE", "/v1/space_assets", Json{{"ids", {b}}}, owner).code(), 0);
        QCOMPARE(space.request("GET", second).status, 200);
        QCOMPARE(assetSize(space, owner), int64_t(big.size())); // the third, unregistered upload
        QCOMPARE(assetSize(space, friendToken), int64_t(big.size()));
        const Json held = space.api("GET", "/v1/space_assets", nullptr, friendToken).data()["list"];
        QCOMPARE(held.size(), size_t(1));
        QCOMPARE(space.api("DELETE", "/v1/space_assets", Json{{"ids", {held[0]["id"]}}}, friendToken).code(),
                 0);
        QCOMPARE(space.request("GET", second).status, 404);
        QCOMPARE(assetSize(space, friendToken), int64_t(0));

        // A document cannot keep someone else's file alive by naming it, nor a saved copy of it.
        const std::string kept = testkit::spaceKey(uid, "/d.png", ".png");
        QVERIFY(
            testkit::uploadObject(space, owner, kept, pngOf(testkit::noiseImage(20, 20, 2)), "image/png"));
        const int64_t d =
            space.api("POST", "/v1/space_assets", abuseAssetBody(kept), owner).data().value("id", int64_t(0));
        const int64_t naming =
            space.api("POST", "/v1/space_templates", abuseWorkBody(space.origin() + kept), friendToken)
                .data()
                .value("id", int64_t(0));
        QVERIFY(naming > 0);
        const std::string workCode =
            space
                .api("POST", "/v1/space_shares",
                     Json{{"type", "space_template"}, {"relationId", naming}, {"expiredDay", 7}}, friendToken)
                .data()
                .value("code", std::string());
        const std::string thirdUser = space.login("13700000013");
        QCOMPARE(space.api("POST", "/v1/space_shares/save", Json{{"code", workCode}}, thirdUser).code(), 0);
        QCOMPARE(space.api("DELETE", "/v1/space_assets", Json{{"ids", {d}}}, owner).code(), 0);
        QCOMPARE(space.request("GET", kept).status, 404);
    }

    // Codes for binding a phone to another account never use up the phone's own logins, and one
    // caller never takes all of a phone's codes.
    void smsCodesStayForThePhonesOwner() {
        ServiceProcess sms;
        QVERIFY(sms.start({"--sms-interval", "0", "--sms-per-minute", "1000"}));
        const std::string victim = "13700000020";
        QVERIFY(!sms.sendCode(victim, "login_or_register").empty());
        for (int i = 0; i < 9; ++i) {
            const std::string token = sms.login("1370000003" + std::to_string(i));
            QVERIFY(!token.empty());
            sms.api("POST", "/v1/auth/phone/code", Json{{"phone", victim}, {"action", "bind_new_phone"}},
                    token);
        }
        QVERIFY(!sms.sendCode(victim, "login_or_register").empty());

        // Without an account, one address asks again and again: a few codes stay for others.
        const std::string other = "13700000021";
        int sent = 0;
        for (int i = 0; i < 10; ++i)
            sent += sms.api("POST", "/v1/auth/phone/code",
                            Json{{"phone", other}, {"action", "login_or_register"}})
                        .code() == 0;
        QCOMPARE(sent, 7);
        const Reply elsewhere = sms.apiFrom("127.0.0.2", "POST", "/v1/auth/phone/code",
                                            Json{{"phone", other}, {"action", "login_or_register"}});
        QCOMPARE(elsewhere.code(), 0);
    }

    // A closing removes the account's feedback, tool runs and invitations in the same write.
    void aClosedAccountLeavesNoFeedbackJobsOrInvites() {
        ServiceProcess closing;
        QVERIFY(closing.start({"--sms-interval", "0", "--close-delay", "0"}));
        const std::string inviter = closing.login("13700000041"), leaving = closing.login("13700000042");
        const int64_t leavingId = uidOf(closing, leaving);
        const std::string inviteCode =
            closing.api("GET", "/v1/users/me", nullptr, inviter).data().value("inviteCode", std::string());
        QCOMPARE(closing.api("POST", "/v1/invites", Json{{"inviteCode", inviteCode}}, leaving).code(), 0);
        QCOMPARE(closing.api("GET", "/v1/invites/invite_count", nullptr, inviter).data()["inviteCount"], 1);
        QCOMPARE(closing
                     .api("POST", "/v1/feedback",
                          Json{{"type", 1}, {"content", "我的住址是某某路 1 号"}, {"contact", "13700000042"}},
                          leaving)
                     .code(),
                 0);
        // Link extraction keeps a row of the run (when the tool worker is installed).
        const bool tools =
            closing
                .api("POST", "/v1/tools/extract",
                     Json{{"resource", "extract_video"}, {"content", "https://v.douyin.com/iMvR5sQ/"}},
                     leaving)
                .code() == 0;
        QCOMPARE(abuseRowsOf(closing.dataDir(), "SELECT COUNT(*) FROM feedback WHERE user_id = ?", leavingId),
                 1);
        QCOMPARE(
            abuseRowsOf(closing.dataDir(), "SELECT COUNT(*) FROM tool_jobs WHERE user_id = ?", leavingId),
            int64_t(tools ? 1 : 0));

        QCOMPARE(closing.api("POST", "/v1/users/me/close", nullptr, leaving).code(), 0);
        QCOMPARE(closing.api("GET", "/v1/invites/invite_count", nullptr, inviter).data()["inviteCount"], 0);
        for (const char* sql : {"SELECT COUNT(*) FROM feedback WHERE user_id = ?",
                                "SELECT COUNT(*) FROM tool_jobs WHERE user_id = ?",
                                "SELECT COUNT(*) FROM invites WHERE inviter_id = ?1 OR invitee_id = ?1"})
            QCOMPARE(abuseRowsOf(closing.dataDir(), sql, leavingId), int64_t(0));
    }

    // 110 addresses opening QR pages in a loop hold only a few live tickets each: another address
    // still gets its page, and an address keeps its newest pages while its oldest expire.
    void qrTicketsAreCappedPerAddress() {
        const std::string page = "/connect/qrconnect?appid=wx1&response_type=code&state=s&redirect_uri="
                                 "http%3A%2F%2F127.0.0.1%2Fcb";
        for (int host = 2; host < 112; ++host) {
            const std::string source = "127.0.1." + std::to_string(host);
            for (int i = 0; i < 10; ++i)
                QCOMPARE(m_service.requestFrom(source.c_str(), "GET", page).status, 200);
        }
        std::vector<std::string> tickets;
        for (int i = 0; i < 6; ++i) {
            const Reply r = m_service.requestFrom("127.0.2.1", "GET", page);
            QCOMPARE(r.status, 200);
            const auto at = r.raw.find("/connect/qrcode/");
            QVERIFY(at != std::string::npos);
            tickets.push_back(r.raw.substr(at + 16, 32));
        }
        for (size_t i = 0; i < tickets.size(); ++i)
            QCOMPARE(
                m_service.request("GET", "/connect/qrconnect/poll?ticket=" + tickets[i]).data()["status"],
                i < 2 ? "expired" : "waiting");
    }

    // Article pictures are drawn only for digests a stored article names.
    void articlePicturesOnlyForStoredArticles() {
        const Json list = m_service.api("GET", "/v1/moment_articles?offset=1&limit=1").data()["list"];
        QCOMPARE(list.size(), size_t(1));
        const std::string cover = list[0]["articleCoverUrl"];
        const std::string path = cover.substr(m_service.origin().size());
        const Reply first = m_service.request("GET", path);
        QCOMPARE(first.status, 200);
        QVERIFY(!QImage::fromData(QByteArray::fromStdString(first.raw), "PNG").isNull());
        QCOMPARE(m_service.request("GET", path).raw, first.raw);
        for (const char* made : {"/articles/img/cover-0123456789abcdef0123456789abcdef.png",
                                 "/articles/img/avatar-ffffffffffffffffffffffffffffffff.png"}) {
            const Reply r = m_service.request("GET", made);
            QCOMPARE(r.status, 404);
            QVERIFY(r.isEnvelope());
        }
    }

    // Feedback and invitation codes have per-user windows; a user who used a code learns nothing.
    void feedbackAndInviteGuessesAreLimitedPerUser() {
        ServiceProcess limits;
        QVERIFY(limits.start({"--sms-interval", "0"}));
        const std::string flooder = limits.login("13700000051"), guesser = limits.login("13700000052");
        const std::string inviter = limits.login("13700000053"), invited = limits.login("13700000054");
        const Json feedback{
            {"type", 1}, {"content", std::string(2000, 'x')}, {"contact", std::string(500, 'y')}};
        int taken = 0;
        for (int i = 0; i < 30; ++i)
            taken += limits.api("POST", "/v1/feedback", feedback, flooder).code() == 0;
        QCOMPARE(taken, 10);
        QCOMPARE(limits.api("POST", "/v1/feedback", feedback, flooder).code(), 429);
        QCOMPARE(limits.api("POST", "/v1/feedback", feedback, guesser).code(), 0); // another user
        QVERIFY(limits.advanceClock(3600));
        QCOMPARE(limits.api("POST", "/v1/feedback", feedback, flooder).code(), 0);

        const std::string real =
            limits.api("GET", "/v1/users/me", nullptr, inviter).data().value("inviteCode", std::string());
        for (int i = 0; i < 10; ++i)
            QCOMPARE(
                limits.api("POST", "/v1/invites", Json{{"inviteCode", "GUESS" + std::to_string(i)}}, guesser)
                    .message(),
                std::string("邀请码不存在"));
        const Reply stopped = limits.api("POST", "/v1/invites", Json{{"inviteCode", real}}, guesser);
        QCOMPARE(stopped.code(), 429);
        QVERIFY(stopped.isEnvelope());

        QCOMPARE(limits.api("POST", "/v1/invites", Json{{"inviteCode", real}}, invited).code(), 0);
        const Reply known = limits.api("POST", "/v1/invites", Json{{"inviteCode", real}}, invited);
        const Reply unknown = limits.api("POST", "/v1/invites", Json{{"inviteCode", "NOSUCHCODE"}}, invited);
        QCOMPARE(known.raw, unknown.raw);
        QCOMPARE(known.message(), std::string("您已填写过邀请码"));
    }
};

MIVORA_TEST(ServiceAbuseTest)
#include "tst_service_abuse.moc"
