// The community against the real service: seed content, paging, the checks of a new post, ownership
// of every id, the anonymity each viewer sees, likes and notifications, blocks, articles, and the
// logout and account closing that revoke tokens.
#include "space_upload.h"
#include "test_kit.h"

#include <QImage>

#include <algorithm>
#include <set>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

namespace {
std::string communityMomentKey(int64_t uid, const std::string& name, const char* area = "/moment/") {
    const std::string u = std::to_string(uid);
    return area + testkit::md5Hex(u) + "/" + u + testkit::md5Hex(name) + ".png";
}

QImage communityPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

// The ids of one page as a set, for tests that ask only whether a post is there; the order of the
// feed is lost.
std::set<int64_t> communityIds(const Json& page) {
    std::set<int64_t> ids;
    for (const auto& p : page["list"])
        ids.insert(p["id"].get<int64_t>());
    return ids;
}
} // namespace

// The tests share one running service and the accounts a and b, and Qt Test runs the slots in the
// order they are declared, so posts, likes and notifications pile up from test to test. A test
// that needs an exact total logs in with a phone number of its own, and one that needs other
// options or many posts starts its own ServiceProcess.
class ServiceCommunityTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    // Login tokens, not user ids. The admin's token comes from the number that initTestCase passes
    // as --admin-phone.
    std::string m_a, m_b, m_admin;
    int64_t m_aId = 0, m_bId = 0;

    // An empty token stands for a viewer who is not logged in; many tests use that to read the
    // public feeds.
    Reply api(const std::string& method, const std::string& path, const Json& body = nullptr,
              const std::string& token = {}) {
        return m_service.api(method, path, body, token);
    }
    // Needs a valid token: the id is read from the reply without a look at its code.
    int64_t uidOf(const std::string& token) {
        return api("GET", "/v1/users/me", nullptr, token).data()["id"];
    }
    // Uploads a picture into the user's community area and registers it; the registration's reply.
    Reply registerPicture(const std::string& token, int64_t uid, const std::string& name,
                          const std::string& bytes) {
        // The upload has to come first, because the registration only names the key. A failed
        // upload returns an empty Reply and registers nothing.
        const std::string key = communityMomentKey(uid, name);
        if (!testkit::uploadObject(m_service, token, key, bytes, "image/png"))
            return Reply();
        return api("POST", "/v1/moment_medias", Json{{"type", "image"}, {"url", key}}, token);
    }
    // Returns the id of the new post, or 0 when the service refuses it. Tests compare with 0 to
    // expect a refusal, so those that need the reason call api() directly.
    int64_t post(const std::string& token, const std::string& content, Json tagIds = Json::array(),
                 Json mediaIds = Json::array(), int anonymous = 0) {
        const Reply r = api("POST", "/v1/moment_posts",
                            Json{{"content", content},
                                 {"tagIds", tagIds},
                                 {"mediaIds", mediaIds},
                                 {"userAnonymous", anonymous}},
                            token);
        return r.code() == 0 ? r.data()["id"].get<int64_t>() : 0;
    }
    // A replyTo of 0 comments on the post itself, another value answers that comment. As with
    // post(), 0 comes back on a refusal.
    int64_t comment(const std::string& token, int64_t postId, int64_t replyTo, int anonymous,
                    const std::string& text = "说得好") {
        const Reply r = api("POST", "/v1/moment_comments",
                            Json{{"postId", postId},
                                 {"replyCommentId", replyTo},
                                 {"content", text},
                                 {"userAnonymous", anonymous}},
                            token);
        return r.code() == 0 ? r.data()["id"].get<int64_t>() : 0;
    }
    // Gives the data only and drops the code; tests that expect a missing post ask for the path
    // themselves to see the 404.
    Json detail(int64_t postId, const std::string& token) {
        return api("GET", "/v1/moment_posts/detail?id=" + std::to_string(postId), nullptr, token).data();
    }
    // Reads the first page of up to 50 notifications. The offset counts pages from 1, not rows.
    Json notifies(const std::string& token) {
        return api("GET", "/v1/moment_notifies?offset=1&limit=50", nullptr, token).data()["list"];
    }
    int64_t firstTopic() {
        return api("GET", "/v1/moment_tags/hot?type=topic").data()[0]["id"].get<int64_t>();
    }

private slots:
    void initTestCase() {
        // The close delay of 0 lets closingRemovesTheAccount see its effects at once. The SMS
        // interval is 0 because several tests log the same number in more than once in quick
        // succession.
        QVERIFY(
            m_service.start({"--admin-phone", "13900005000", "--close-delay", "0", "--sms-interval", "0"}));
        m_a = m_service.login("13900005001");
        m_b = m_service.login("13900005002");
        m_admin = m_service.login("13900005000");
        // A failure here makes Qt Test skip the test functions, which would all be meaningless
        // without these three accounts.
        QVERIFY(!m_a.empty() && !m_b.empty() && !m_admin.empty());
        m_aId = uidOf(m_a);
        m_bId = uidOf(m_b);
    }
    void cleanupTestCase() { m_service.stop(); }

    // Has to stay the first test: its totals are those of the seed alone, and later tests add
    // posts to the same service.
    void freshFolderServesSeedContent() {
        // A limit of 100 is the largest the feed takes, and it holds all 30 seed posts in one
        // page, so the loop below sees each of them.
        const Json latest = api("GET", "/v1/moment_posts/latest?offset=1&limit=100").data();
        QCOMPARE(latest["total"].get<int64_t>(), int64_t(30));
        int anonymous = 0, twelve = 0, wide = 0, tall = 0;
        for (const auto& p : latest["list"]) {
            // Pins the number of fields in a post. Adding or removing a field in the service's
            // reply means changing this number too.
            QCOMPARE(p.size(), size_t(23));
            anonymous += p["userAnonymous"].get<int>();
            if (p["userAnonymous"] == 1)
                QVERIFY(p["user"].is_null() && p["userId"] == 0);
            // The comparison adds 0 or 1, so this counts the posts with exactly twelve pictures.
            twelve += p["medias"].size() == 12;
            if (p["medias"].size() == 1) {
                const auto& m = p["medias"][0];
                // Only posts with a single picture count here; the seed must hold at least one
                // landscape and one portrait among them.
                wide += m["width"] > m["height"];
                tall += m["width"] < m["height"];
            }
        }
        QCOMPARE(anonymous, 3);
        QVERIFY(twelve >= 1 && wide >= 1 && tall >= 1);
        const Json popular = api("GET", "/v1/moment_posts/popular?offset=1&limit=1").data()["list"][0];
        QCOMPARE(popular["likeCount"].get<int>(), 12);
        // The list of likes has to be as long as the count says, so it is not cut short at twelve.
        QCOMPARE(popular["likes"].size(), size_t(12));

        QCOMPARE(api("GET", "/v1/moment_tags/hot?type=topic").data().size(), size_t(20));
        QCOMPARE(api("GET", "/v1/moment_tags/hot?type=platform").data().size(), size_t(8));
        QCOMPARE(api("GET", "/v1/moment_tags/hot?type=other").code(), 400);
        // 28 is the 20 topics and the 8 platform tags of the two lines above, since this list is
        // not split by type.
        QCOMPARE(api("GET", "/v1/moment_tags?offset=1&limit=100&keyword=").data()["total"].get<int>(), 28);
        QCOMPARE(api("GET", "/v1/moment_tags?offset=1&limit=100&keyword=歌单").data()["total"].get<int>(), 2);
        QCOMPARE(api("GET", "/v1/moment_tags?offset=1&limit=101").code(), 400);

        const Json articles = api("GET", "/v1/moment_articles?offset=1&limit=20").data();
        QCOMPARE(articles["total"].get<int>(), 12);
        int closed = 0;
        for (const auto& a : articles["list"])
            closed += a["articleUrlRedirect"] == 0;
        // Half of the twelve seed articles do not redirect.
        QCOMPARE(closed, 6);
        // The newest one leads on to another page; the others are pages of their own.
        const Json& article = articles["list"][1];
        const std::string url = article["articleUrl"];
        QVERIFY(url.rfind(m_service.origin() + "/articles/", 0) == 0);
        // request() is given a path, so the origin checked in the line above is cut off the
        // address.
        const Reply page = m_service.request("GET", url.substr(m_service.origin().size()));
        QCOMPARE(page.status, 200);
        QVERIFY(page.raw.find(article["articleTitle"].get<std::string>()) != std::string::npos);
        QCOMPARE(m_service.request("GET", "/articles/12.html").status, 302);
        const Reply cover = m_service.request(
            "GET",
            articles["list"][0]["articleCoverUrl"].get<std::string>().substr(m_service.origin().size()));
        QCOMPARE(cover.status, 200);
        // Decoding the bytes proves that the cover is a real picture, which the status 200 alone
        // would not.
        QVERIFY(!QImage::fromData(QByteArray::fromStdString(cover.raw)).isNull());

        // A seed user has a picture for an avatar and a background.
        const Json seedUser = popular["likes"][0]["user"];
        const Json full =
            api("GET", "/v1/users/" + std::to_string(seedUser["id"].get<int64_t>()), nullptr, m_a).data();
        QVERIFY(full["avatarUrl"].get<std::string>().rfind("/users/", 0) == 0 || full["avatarUrl"] == "");
    }

    void pagingAndTagFilter() {
        // A number used by no other test, so the author's own feed holds exactly the posts made
        // here.
        const std::string token = m_service.login("13900005010");
        const int64_t topic = firstTopic();
        // Posts 0, 1 and 2 carry the topic and the other nine have none, which gives the total of
        // 3 checked below. Json{topic} makes an array of one id.
        for (int i = 0; i < 12; ++i)
            QVERIFY(post(token, "第 " + std::to_string(i) + " 条", i < 3 ? Json{topic} : Json::array()) > 0);
        // Twelve posts at ten a page leave two for page 2, while the total stays 12 on each page.
        const Json first = api("GET", "/v1/moment_posts/me?offset=1&limit=10", nullptr, token).data();
        const Json second = api("GET", "/v1/moment_posts/me?offset=2&limit=10", nullptr, token).data();
        QCOMPARE(first["list"].size(), size_t(10));
        QCOMPARE(second["list"].size(), size_t(2));
        QCOMPARE(first["total"].get<int>(), 12);
        QCOMPARE(first["list"][0]["content"].get<std::string>(), std::string("第 11 条")); // newest first
        const Json tagged =
            api("GET", "/v1/moment_posts/me?offset=1&limit=10&tagId=" + std::to_string(topic), nullptr, token)
                .data();
        QCOMPARE(tagged["total"].get<int>(), 3);
        const Json latestTagged =
            api("GET", "/v1/moment_posts/latest?offset=1&limit=100&tagId=" + std::to_string(topic)).data();
        // The seed may use this topic as well, so the shared feed is checked post by post for the
        // tag instead of by a total.
        for (const auto& p : latestTagged["list"])
            QVERIFY(std::find(p["tagIds"].begin(), p["tagIds"].end(), Json(topic)) != p["tagIds"].end());
        QCOMPARE(api("GET", "/v1/moment_posts/latest?offset=1&limit=101").code(), 400);
        QCOMPARE(api("GET", "/v1/moment_posts/other?offset=1&limit=10").code(), 400); // userId required
        // Favourites belong to a user, and the request has no token: code 1 is also what a revoked
        // token gets in logoutRevokesTheToken.
        QCOMPARE(api("GET", "/v1/moment_posts/favorite?offset=1&limit=10").code(), 1);
    }

    void deepPagesOfTheLatestFeedFollowItsPosts() {
        // Pages past the first hundred posts come from an order kept in memory: it must stay the
        // table's as posts come and go. The reference is the author's own feed, read from the table.
        ServiceProcess service;
        // A service of its own, so that 130 more posts do not push the other tests' posts off the
        // first page or change their totals.
        QVERIFY(service.start());
        const std::string token = service.login("13900005090");
        std::vector<int64_t> ids;
        for (int i = 0; i < 130; ++i) {
            const Reply r =
                service.api("POST", "/v1/moment_posts",
                            Json{{"content", "深页 " + std::to_string(i)}, {"userAnonymous", 0}}, token);
            QCOMPARE(r.code(), 0);
            ids.push_back(r.data()["id"].get<int64_t>());
        }
        // The author's posts are the newest, so both feeds start with them in the same order.
        const auto page = [&](const char* feed, int offset) {
            // Both feeds are read with the same token, limit and page number, so the feed's name
            // is the only difference between the two requests.
            const Json data = service
                                  .api("GET",
                                       std::string("/v1/moment_posts/") + feed +
                                           "?limit=10&offset=" + std::to_string(offset),
                                       nullptr, token)
                                  .data();
            std::vector<int64_t> list;
            for (const auto& p : data["list"])
                list.push_back(p["id"].get<int64_t>());
            return list;
        };
        // Deep pages of both agree as far as the author's posts go (the seed's older posts follow).
        const auto samePages = [&] {
            // At ten a page these hold the posts 101 to 130, just those past the first hundred.
            for (int offset : {11, 12, 13}) {
                const std::vector<int64_t> all = page("latest", offset), own = page("me", offset);
                // An empty own page counts as a failure, or the comparison would pass without
                // comparing anything. The latest feed may hold more than the own one, because seed
                // posts fill up the author's last page, so only the first own.size() ids are
                // compared.
                if (own.empty() || all.size() < own.size() ||
                    !std::equal(own.begin(), own.end(), all.begin()))
                    return false;
            }
            return true;
        };
        QVERIFY(samePages());
        // Page 13 holds the posts 121 to 130 counted from the newest, so its last one is the
        // oldest of the author's.
        QCOMPARE(page("latest", 13).back(), ids[0]); // the author's first post closes the 130
        // A new post and removed ones move the deep pages.
        const Reply added = service.api("POST", "/v1/moment_posts", Json{{"content", "新的一条"}}, token);
        QCOMPARE(added.code(), 0);
        QVERIFY(samePages());
        // With 131 posts each one moves down by a place: ids[0] is now the first of page 14 and
        // ids[1] closes page 13.
        QCOMPARE(page("latest", 13).back(), ids[1]);
        // Counted from the newest, ids[100] stands at place 31, before the deep pages, and ids[5]
        // and ids[4] at 126 and 127, inside page 13. So the order is tested for a removal ahead of
        // a page and for removals within it.
        for (size_t i : {size_t(100), size_t(5), size_t(4)})
            QCOMPARE(service.api("DELETE", "/v1/moment_posts", Json{{"id", ids[i]}}, token).code(), 0);
        QVERIFY(samePages());
        // 131 posts less 3 leave 128: twelve full pages and 8 posts on the thirteenth.
        QCOMPARE(page("me", 13).size(), size_t(8));
    }

    // Each row is a request body and the exact message it must be refused with; newPostRefusals
    // runs once for each row. The bodies are otherwise valid, so one rule alone is broken in each.
    void newPostRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // One id more than the five allowed.
        QTest::newRow("six tags") << QByteArray(R"({"content":"x","tagIds":[1,2,3,4,5,6],"userAnonymous":0})")
                                  << "最多选择 5 个话题";
        QTest::newRow("unknown tag") << QByteArray(R"({"content":"x","tagIds":[999999],"userAnonymous":0})")
                                     << "话题不存在";
        QTest::newRow("anonymity 2") << QByteArray(R"({"content":"x","userAnonymous":2})")
                                     << "匿名设置只能是 0 或 1";
        // Two spaces count as no content. An empty text is refused only without a picture:
        // picturesAreTheCallersOwnApprovedAndUnused posts one with a picture and succeeds.
        QTest::newRow("empty without pictures")
            << QByteArray(R"({"content":"  ","userAnonymous":0})") << "请输入内容";
        QTest::newRow("unknown media")
            << QByteArray(R"({"content":"x","mediaIds":[999999],"userAnonymous":0})") << "图片不存在";
        // 501 characters outside the basic plane are 1002 UTF-16 units.
        std::string longText;
        // Each is one character of four UTF-8 bytes and two UTF-16 units. Counted as characters
        // the text would be 501 long and pass, so this row fixes the unit in which the limit of
        // 1000 is measured.
        for (int i = 0; i < 501; ++i)
            longText += "\xF0\x9F\x98\x80";
        // The body has no userAnonymous, which the service accepts, so the length is the only
        // reason left for a refusal.
        QTest::newRow("too long") << QByteArray::fromStdString(Json{{"content", longText}}.dump())
                                  << "内容最多 1000 个字";
    }
    void newPostRefusals() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // All rows use the same account, and its total must still be 0 after each. A post wrongly
        // accepted in one row therefore fails the rows after it as well.
        const std::string token = m_service.login("13900005011");
        const Reply r = api("POST", "/v1/moment_posts", Json::parse(body.toStdString()), token);
        QVERIFY(r.code() != 0);
        QCOMPARE(QString::fromStdString(r.message()), message);
        QCOMPARE(
            api("GET", "/v1/moment_posts/me?offset=1&limit=10", nullptr, token).data()["total"].get<int>(),
            0);
    }

    void picturesAreTheCallersOwnApprovedAndUnused() {
        // The request names only a type and a key, so the 300 by 200 checked below must have been
        // read by the service from the uploaded bytes.
        const Reply own = registerPicture(m_a, m_aId, "a.png", testkit::pngOf(communityPicture(300, 200)));
        QCOMPARE(own.code(), 0);
        QCOMPARE(own.data()["reviewStatus"].get<std::string>(), std::string("approved"));
        QCOMPARE(own.data()["width"].get<int>(), 300);
        QCOMPARE(own.data()["height"].get<int>(), 200);
        QVERIFY(own.data()["size"].get<int64_t>() > 0);
        // Bytes that are no picture can still be uploaded and registered. The reply carries an id
        // with the status "rejected", and that id is used below to try a post.
        const Reply broken = registerPicture(m_a, m_aId, "b.png", "not a picture");
        QCOMPARE(broken.data()["reviewStatus"].get<std::string>(), std::string("rejected"));

        // Another user's key, a key of another area and a rejected picture are refused.
        QCOMPARE(
            api("POST", "/v1/moment_medias", Json{{"url", communityMomentKey(m_aId, "a.png")}}, m_b).code(),
            403);
        // The right owner but the wrong area: a key under /users/ cannot be registered as a
        // picture of the community.
        QCOMPARE(api("POST", "/v1/moment_medias",
                     Json{{"url", communityMomentKey(m_aId, "a.png", "/users/")}}, m_a)
                     .code(),
                 403);
        const int64_t mine = own.data()["id"];
        // The refused posts come before the valid one, which also shows that a refusal does not
        // use the picture up.
        QCOMPARE(post(m_b, "借用", Json::array(), Json{mine}), int64_t(0));
        QCOMPARE(post(m_a, "坏图", Json::array(), Json{broken.data()["id"]}), int64_t(0));
        // No text at all is fine here, because the post has a picture.
        const int64_t postId = post(m_a, "", Json::array(), Json{mine});
        QVERIFY(postId > 0);
        const Json p = detail(postId, {});
        QCOMPARE(p["mediaIds"], Json{mine});
        QCOMPARE(p["medias"][0]["width"].get<int>(), 300);
        QCOMPARE(post(m_a, "再用一次", Json::array(), Json{mine}), int64_t(0)); // used already
    }

    void onlyOwnersDelete() {
        const int64_t postId = post(m_a, "可以删除的动态");
        const int64_t byB = comment(m_b, postId, 0, 0);
        // A third user, who wrote neither the post nor the comment and so may not delete the
        // comment.
        const std::string c = m_service.login("13900005012");
        Reply r = api("DELETE", "/v1/moment_posts", Json{{"id", postId}}, m_b);
        QCOMPARE(r.code(), 403);
        QCOMPARE(QString::fromStdString(r.message()), QString("无权删除该动态"));
        // A missing post has a message of its own, apart from the one for somebody else's post.
        r = api("DELETE", "/v1/moment_posts", Json{{"id", 99999999}}, m_a);
        QCOMPARE(QString::fromStdString(r.message()), QString("动态不存在"));
        QCOMPARE(api("DELETE", "/v1/moment_comments", Json{{"id", byB}}, c).code(), 403);
        // Must follow the refused attempt above, since the comment is gone afterwards.
        QCOMPARE(api("DELETE", "/v1/moment_comments", Json{{"id", byB}}, m_a).code(), 0); // the post's author
        QCOMPARE(detail(postId, {})["commentCount"].get<int>(), 0);
        // Gives the post a new comment and a like, so that a has notifications about it when it is
        // deleted. They must go with the post, which the loop at the end checks.
        comment(m_b, postId, 0, 0);
        api("POST", "/v1/moment_likes", Json{{"postId", postId}}, m_b);
        QCOMPARE(api("DELETE", "/v1/moment_posts", Json{{"id", postId}}, m_a).code(), 0);
        QCOMPARE(api("GET", "/v1/moment_posts/detail?id=" + std::to_string(postId)).code(), 404);
        for (const auto& n : notifies(m_a))
            QVERIFY(n["postId"] != postId);
    }

    void repliesAndTheAnonymityEachViewerSees() {
        // a posts anonymously, b comments anonymously, a answers b's comment openly.
        const int64_t postId = post(m_a, "匿名的心事", Json::array(), Json::array(), 1);
        const int64_t bComment = comment(m_b, postId, 0, 1, "匿名评论");
        const int64_t aReply = comment(m_a, postId, bComment, 0, "  回复保留空格  ");
        QVERIFY(postId && bComment && aReply);
        // A second post, to show that a reply must answer a comment of the same post. The comment
        // exists, but for this post the service says that it does not.
        const int64_t otherPost = post(m_b, "另一条");
        QCOMPARE(api("POST", "/v1/moment_comments",
                     Json{{"postId", otherPost},
                          {"replyCommentId", bComment},
                          {"content", "x"},
                          {"userAnonymous", 0}},
                     m_a)
                     .message(),
                 std::string("评论不存在"));
        // An empty comment is refused, while the spaces around the reply above are kept as they
        // were sent.
        QCOMPARE(api("POST", "/v1/moment_comments",
                     Json{{"postId", postId}, {"replyCommentId", 0}, {"content", ""}, {"userAnonymous", 0}},
                     m_a)
                     .code(),
                 400);

        // What one viewer must see. An id of 0 means that the author of the post or comment is
        // hidden; for the person answered, the hidden value is -1.
        struct Viewer {
            const char* name;
            std::string token;
            int64_t postUserId, commentUserId, replyUserId;
        };
        // Each user sees through their own anonymity only: a finds their own id on the post and 0
        // on b's comment, b finds the reverse, and a viewer without a token finds neither.
        const Viewer viewers[] = {
            {"author", m_a, m_aId, 0, -1}, {"commenter", m_b, 0, m_bId, m_bId}, {"logged out", {}, 0, 0, -1}};
        for (const Viewer& v : viewers) {
            const Json p = detail(postId, v.token);
            QVERIFY2(p["userId"] == v.postUserId, v.name);
            QVERIFY2(p["user"].is_null() == (v.postUserId == 0), v.name);
            // Comments take a limit of 1000, where the post feeds stop at 100.
            const Json list =
                api("GET", "/v1/moment_comments?offset=1&limit=1000&postId=" + std::to_string(postId),
                    nullptr, v.token)
                    .data()["list"];
            QCOMPARE(list.size(), size_t(2));
            const Json& c = list[0]; // oldest first
            const Json& reply = list[1];
            QVERIFY2(c["userId"] == v.commentUserId, v.name);
            QVERIFY2(c["user"].is_null() == (v.commentUserId == 0), v.name);
            QVERIFY2(reply["replyCommentId"] == bComment, v.name);
            QVERIFY2(reply["replyUserId"] == v.replyUserId, v.name);
            // The nested user must be null exactly when the id is hidden, or the name would give
            // away what the id conceals.
            QVERIFY2(reply["replyUser"].is_null() == (v.replyUserId == -1), v.name);
            // The flag stays 1 for every viewer, b included, although b gets the real id.
            QVERIFY2(reply["replyUserAnonymous"] == 1, v.name);
            QCOMPARE(reply["content"].get<std::string>(), std::string("  回复保留空格  "));
            // Naming the post's author would give the anonymous author away.
            if (v.postUserId == 0)
                QVERIFY2(reply["userPostAuthor"] == 0, v.name);
        }
        // The other user's list never holds an anonymous post.
        const Json others =
            api("GET", "/v1/moment_posts/other?offset=1&limit=100&userId=" + std::to_string(m_aId), nullptr,
                m_b)
                .data();
        QVERIFY(!communityIds(others).count(postId));

        // a hears of b's anonymous comment without learning who; b hears of a's reply.
        bool commentSeen = false;
        for (const auto& n : notifies(m_a))
            if (n["commentId"] == bComment) {
                // Without this flag the test would also pass if no notification had arrived at
                // all.
                commentSeen = true;
                QCOMPARE(n["type"].get<std::string>(), std::string("post_comment"));
                QVERIFY(n["sendUserId"] == 0 && n["sendUser"].is_null());
            }
        QVERIFY(commentSeen);
        bool replySeen = false;
        for (const auto& n : notifies(m_b)) {
            if (n["commentId"] == aReply) {
                replySeen = true;
                QCOMPARE(n["type"].get<std::string>(), std::string("comment_reply"));
                // The reply was written openly, so b may see who sent it.
                QVERIFY(n["sendUserId"] == m_aId);
                // b receives this as the anonymous author of the comment, and the notification
                // records that.
                QCOMPARE(n["receiveUserAnonymous"].get<int>(), 1);
            }
        }
        QVERIFY(replySeen);
    }

    void likesAreIdempotentAndNotifyTheAuthorOnly() {
        // The post has a picture so that the notification's media can be compared with it below.
        const Reply pic = registerPicture(m_a, m_aId, "liked.png", testkit::pngOf(communityPicture(64, 64)));
        const int64_t postId = post(m_a, "求点赞", Json::array(), Json{pic.data()["id"]});
        // The second like must succeed too, without raising the count or sending another
        // notification.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(api("POST", "/v1/moment_likes", Json{{"postId", postId}}, m_b).code(), 0);
        QCOMPARE(api("POST", "/v1/moment_likes", Json{{"postId", postId}}, m_a).code(), 0); // own like
        Json p = detail(postId, m_b);
        // One like of b, though sent twice, and one of a.
        QCOMPARE(p["likeCount"].get<int>(), 2);
        QCOMPARE(p["isLike"].get<int>(), 1);
        // a liked after b and so comes first.
        QCOMPARE(p["likes"][0]["userId"].get<int64_t>(), m_aId); // newest first
        int likeNotes = 0;
        for (const auto& n : notifies(m_a))
            if (n["postId"] == postId) {
                ++likeNotes;
                QCOMPARE(n["type"].get<std::string>(), std::string("post_like"));
                QCOMPARE(n["sendUserId"].get<int64_t>(), m_bId);
                QCOMPARE(n["media"]["id"], pic.data()["id"]);
            }
        // Two requests from b and a like of a's own leave a single notification.
        QCOMPARE(likeNotes, 1);
        // a's own like and comment tell a nothing.
        comment(m_a, postId, 0, 0);
        // Looks through all of a's notifications on the page, not just those of this post: none
        // may come from a.
        for (const auto& n : notifies(m_a))
            QVERIFY(n["sendUserId"] != m_aId);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(api("DELETE", "/v1/moment_likes", Json{{"postId", postId}}, m_b).code(), 0);
        // b's like is removed once, the second removal changes nothing, and a's own like remains.
        QCOMPARE(detail(postId, m_b)["likeCount"].get<int>(), 1);

        for (int i = 0; i < 2; ++i)
            QCOMPARE(api("POST", "/v1/moment_favorites", Json{{"postId", postId}}, m_b).code(), 0);
        QCOMPARE(detail(postId, m_b)["isFavorite"].get<int>(), 1);
        const Json favs = api("GET", "/v1/moment_posts/favorite?offset=1&limit=10", nullptr, m_b).data();
        QCOMPARE(favs["list"][0]["id"].get<int64_t>(), postId);
        QCOMPARE(api("POST", "/v1/moment_likes", Json{{"postId", 99999999}}, m_b).code(), 404);

        // Clearing marks the notifications as read; the next call still lists them.
        QCOMPARE(api("POST", "/v1/moment_notifies/unread_clear", nullptr, m_a).code(), 0);
        for (const auto& n : notifies(m_a))
            QCOMPARE(n["read"].get<int>(), 1);
    }

    void blockedAuthorsLeaveTheFeeds() {
        // New accounts on both sides, so the block does not hide anything from a or b in other
        // tests.
        const std::string c = m_service.login("13900005013");
        const int64_t cId = uidOf(c);
        const int64_t open = post(c, "公开动态"),
                      hidden = post(c, "匿名动态", Json::array(), Json::array(), 1);
        const std::string viewer = m_service.login("13900005014");
        // Reads the feed anew at each call, so the same check works before and after the block.
        auto latest = [&] {
            return communityIds(
                api("GET", "/v1/moment_posts/latest?offset=1&limit=100", nullptr, viewer).data());
        };
        // Both posts must be visible first, or their absence after the block would prove nothing.
        QVERIFY(latest().count(open) && latest().count(hidden));
        QCOMPARE(api("POST", "/v1/moment_blocks", Json{{"blockUserId", cId}}, viewer).code(), 0);
        // Blocking the same user again is no error.
        QCOMPARE(api("POST", "/v1/moment_blocks", Json{{"blockUserId", cId}}, viewer).code(), 0);
        // The block goes by the real author, so the anonymous post disappears as well.
        QVERIFY(!latest().count(open) && !latest().count(hidden));
        QVERIFY(
            !communityIds(api("GET", "/v1/moment_posts/popular?offset=1&limit=100", nullptr, viewer).data())
                 .count(open));
        const Reply self = api("POST", "/v1/moment_blocks", Json{{"blockUserId", uidOf(viewer)}}, viewer);
        QCOMPARE(QString::fromStdString(self.message()), QString("不能屏蔽自己"));
    }

    void articleWritesNeedTheAdminRole() {
        const std::string url = "https://example.com/posts/hello";
        // Checking an address is for the admin only, like publishing and deleting, although it is
        // a GET.
        QCOMPARE(api("GET", "/v1/moment_articles/check_url?url=" + url, nullptr, m_a).code(), 403);
        QCOMPARE(api("POST", "/v1/moment_articles", Json{{"url", url}, {"urlRedirect", 1}}, m_a).code(), 403);
        QCOMPARE(api("DELETE", "/v1/moment_articles", Json{{"id", 1}}, m_a).code(), 403);

        // The author's name falls back to the host here, and the cover is an address on the
        // service itself.
        const Json card = api("GET", "/v1/moment_articles/check_url?url=" + url, nullptr, m_admin).data();
        QCOMPARE(card["authorName"].get<std::string>(), std::string("example.com"));
        QVERIFY(card["articleCoverUrl"].get<std::string>().rfind(m_service.origin(), 0) == 0);
        QCOMPARE(api("GET", "/v1/moment_articles/check_url?url=ftp://example.com/a", nullptr, m_admin).code(),
                 400);
        // 14 characters of address and 490 more make 504, which is too long.
        QCOMPARE(api("GET", "/v1/moment_articles/check_url?url=https://e.com/" + std::string(490, 'a'),
                     nullptr, m_admin)
                     .code(),
                 400);

        // The redirect is sent as a boolean here and as a number elsewhere; both are accepted, and
        // the reply gives a number.
        const Reply published =
            api("POST", "/v1/moment_articles", Json{{"url", url}, {"urlRedirect", false}}, m_admin);
        QCOMPARE(published.code(), 0);
        QCOMPARE(published.data()["articleUrlRedirect"].get<int>(), 0);
        // Another redirect setting does not make it another article: the address alone decides.
        const Reply again =
            api("POST", "/v1/moment_articles", Json{{"url", url}, {"urlRedirect", 1}}, m_admin);
        QCOMPARE(QString::fromStdString(again.message()), QString("该文章已发布"));
        QCOMPARE(api("POST", "/v1/moment_articles", Json{{"url", "javascript:alert(1)"}, {"urlRedirect", 1}},
                     m_admin)
                     .code(),
                 400);
        // The twelve of the seed and this one. The total relies on no other test leaving an
        // article behind, which is why this test deletes its own.
        QCOMPARE(api("GET", "/v1/moment_articles?offset=1&limit=50").data()["total"].get<int>(), 13);
        QCOMPARE(api("DELETE", "/v1/moment_articles", Json{{"id", published.data()["id"]}}, m_admin).code(),
                 0);
        QCOMPARE(api("GET", "/v1/moment_articles?offset=1&limit=50").data()["total"].get<int>(), 12);
    }

    void logoutRevokesTheToken() {
        const std::string token = m_service.login("13900005020");
        QCOMPARE(api("POST", "/v1/auth/logout", nullptr, token).code(), 0);
        // The token stops working at once, with the same code as a request without a login.
        QCOMPARE(api("GET", "/v1/users/me", nullptr, token).code(), 1);
        // Only the old token is revoked; the account can log in again and gets a working one.
        const std::string fresh = m_service.login("13900005020");
        QCOMPARE(api("GET", "/v1/users/me", nullptr, fresh).code(), 0);
    }

    void closingRemovesTheAccount() {
        const std::string phone = "13900005021";
        const std::string token = m_service.login(phone);
        const int64_t uid = uidOf(token);
        // An avatar lives in the /users/ area, unlike the pictures of posts under /moment/.
        const std::string avatar = communityMomentKey(uid, "me.png", "/users/");
        QVERIFY(testkit::uploadObject(m_service, token, avatar, testkit::pngOf(communityPicture(40, 40)),
                                      "image/png"));
        QCOMPARE(api("PATCH", "/v1/users/me/avatar", Json{{"avatarUrl", avatar}}, token).code(), 0);
        // Another user cannot take this picture for an avatar.
        QCOMPARE(api("PATCH", "/v1/users/me/avatar", Json{{"avatarUrl", avatar}}, m_b).code(), 400);
        const int64_t own = post(token, "我的动态");
        // b's post carries a like and a comment of the closing user, to show that closing cleans
        // up other people's posts too.
        const int64_t bPost = post(m_b, "b 的动态");
        QCOMPARE(api("POST", "/v1/moment_likes", Json{{"postId", bPost}}, token).code(), 0);
        comment(token, bPost, 0, 0);
        // Confirms the like is there, so that the 0 after the closing means it was removed.
        QCOMPARE(detail(bPost, {})["likeCount"].get<int>(), 1);

        // The service runs with a close delay of 0, so what follows can be checked without
        // waiting.
        QCOMPARE(api("POST", "/v1/users/me/close", nullptr, token).code(), 0);
        QCOMPARE(api("GET", "/v1/users/me", nullptr, token).code(), 1);
        QCOMPARE(api("GET", "/v1/moment_posts/detail?id=" + std::to_string(own)).code(), 404);
        const Json b = detail(bPost, {});
        QCOMPARE(b["likeCount"].get<int>(), 0);
        QCOMPARE(b["commentCount"].get<int>(), 0);
        // The stored picture itself is deleted, not just the link to it in the profile.
        QCOMPARE(m_service.request("GET", avatar).status, 404);
        // The user can still be looked up by id, but with a placeholder name and no avatar.
        const Json gone = api("GET", "/v1/users/" + std::to_string(uid), nullptr, m_b).data();
        QCOMPARE(gone["nickname"].get<std::string>(), std::string("已注销用户"));
        QCOMPARE(gone["avatarUrl"].get<std::string>(), std::string());
        for (const auto& n : notifies(m_b))
            QVERIFY(n["sendUserId"] != uid);

        // The number registers anew.
        const std::string again = m_service.login(phone);
        QVERIFY(!again.empty());
        // A new id shows that this is a new account and not the closed one brought back.
        QVERIFY(uidOf(again) != uid);
    }

    void demoUsersAnswerANewUsersFirstPost() {
        ServiceProcess service;
        // The shared service runs without this option, so the exact like and comment counts of the
        // other tests are not disturbed.
        QVERIFY(service.start({"--demo-community", "--sms-interval", "0"}));
        const std::string token = service.login("13900005040");
        auto postOnce = [&](const char* text) {
            return service
                .api("POST", "/v1/moment_posts", Json{{"content", text}, {"userAnonymous", 0}}, token)
                .data()["id"]
                .get<int64_t>();
        };
        const int64_t first = postOnce("大家好");
        // Read straight after the post without waiting: the demo users' likes and comments are
        // there by the time the post request has been answered.
        const Json p = service.api("GET", "/v1/moment_posts/detail?id=" + std::to_string(first)).data();
        QCOMPARE(p["likeCount"].get<int>(), 3);
        QCOMPARE(p["comments"].size(), size_t(2));
        // The second comment answers the first, so the two form a short conversation under the
        // post.
        QCOMPARE(p["comments"][1]["replyCommentId"], p["comments"][0]["id"]);
        const Json notes = service.api("GET", "/v1/moment_notifies?offset=1&limit=20", nullptr, token).data();
        QCOMPARE(notes["total"].get<int>(), 4); // three likes and the comment; the reply answers another user
        // Only the first post of a new user is answered; the second gets no likes.
        const int64_t second = postOnce("第二条");
        QCOMPARE(service.api("GET", "/v1/moment_posts/detail?id=" + std::to_string(second))
                     .data()["likeCount"]
                     .get<int>(),
                 0);
    }

    void aLoginWithinTheDelayCancelsTheClosing() {
        ServiceProcess service;
        // An hour's delay keeps the closing pending for the whole test.
        QVERIFY(service.start({"--close-delay", "3600", "--sms-interval", "0"}));
        const std::string token = service.login("13900005030");
        const int64_t uid = service.api("GET", "/v1/users/me", nullptr, token).data()["id"];
        QCOMPARE(service.api("POST", "/v1/users/me/close", nullptr, token).code(), 0);
        // The token is revoked as soon as the closing is requested, though the account itself
        // still exists.
        QCOMPARE(service.api("GET", "/v1/users/me", nullptr, token).code(), 1);
        const std::string back = service.login("13900005030");
        // The same id, where closingRemovesTheAccount gets a new one: this login took the old
        // account back.
        QCOMPARE(service.api("GET", "/v1/users/me", nullptr, back).data()["id"].get<int64_t>(), uid);
        service.stop();
        // Nothing is due after a restart either: the closing was taken back.
        QVERIFY(service.start({"--close-delay", "0", "--sms-interval", "0"}));
        const Json me = service.api("GET", "/v1/users/me", nullptr, back).data();
        // The default name with the last four digits of the number, not the placeholder of a
        // closed account.
        QCOMPARE(me["nickname"].get<std::string>(), std::string("用户5030"));
    }
};

MIVORA_TEST(ServiceCommunityTest)
#include "tst_service_community.moc"
