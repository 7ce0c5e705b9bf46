// The community area against a local server, with its records.
#include "api_case.h"
#include "test_wait.h"

#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/enum/tab_type.h"

using apicase::expect;

namespace {

using Community = ApiCommunityProvider;
// Success and failure checks both go through here: f gets the community provider and starts the
// request, and waitFor turns what it returns into a plain result. The return type follows f, so
// one helper serves pages, records and bools.
template <class F> auto call(ApiService& api, F f) {
    return testkit::waitFor(f(api.communityProvider()));
}

// Gives the query shared by the list calls: offset 1, limit 10, then the extras. Key order matters
// because the cases compare the full target text.
Json paging(std::initializer_list<std::pair<const char*, Json>> extra = {}) {
    Json q = Json::object();
    q["offset"] = 1;
    q["limit"] = 10;
    // Assignment replaces a key that is already there and leaves it in its place, so an extra
    // limit overrides the default without moving behind the other keys.
    for (const auto& [k, v] : extra)
        q[k] = v;
    return q;
}

// A paged list: one item comes back; an item whose id is text fails the page.
template <class F> ApiCase pageCase(const char* name, const char* target, F f) {
    // f is copied into both lambdas because the case stays in a static table after this call ends.
    // The item type differs from list to list, but each must offer list and id, or the template
    // will not compile.
    return {name,
            "GET",
            QString::fromLatin1(target),
            {},
            {},
            false,
            R"({"code":0,"data":{"offset":1,"limit":10,"total":1,"list":[{"id":11}]}})",
            [f](ApiService& api) -> QString {
                // The tests run from the outside in, so a failed call or a missing list gives a
                // mismatch instead of a bad dereference. The id is an optional, and an empty one
                // does not equal 11.
                const auto p = call(api, f);
                return expect(p && p->list && p->list->size() == 1 && p->list->at(0).id == 11, true, "page");
            },
            [f](ApiService& api) { return !call(api, f); },
            R"({"code":0,"data":{"list":[{"id":"11"}]}})"};
}

// An action with a body: true on code 0, false on failure.
template <class F>
ApiCase action(const char* name, const char* method, const char* target, const char* body, F f) {
    // Only adapts f, which expects the provider, to the form actionCase expects, which takes the
    // service. The body text is the JSON the request must carry, and f has to return something
    // that reads as a bool.
    return apicase::actionCase(name, method, target, body, [f](ApiService& api) { return call(api, f); });
}

// Built once and shared by calls_data and calls. Plain lists and actions come from the helpers
// above; a case is spelled out in full where it needs to look at particular fields, send a body
// that is not a simple action, or expect a result of another kind.
const std::vector<ApiCase>& cases() {
    static const std::vector<ApiCase> all = {
        pageCase("latest posts", "/api/v1/moment_posts/latest?offset=1&limit=10&tagId=5",
                 [](Community& c) {
                     return c.getMomentPostsLatestList(paging({{"tagId", 5}}));
                 }),
        pageCase("popular posts", "/api/v1/moment_posts/popular?offset=1&limit=10",
                 [](Community& c) { return c.getMomentPostsPopularList(paging()); }),
        pageCase("favourite posts", "/api/v1/moment_posts/favorite?offset=1&limit=10",
                 [](Community& c) { return c.getMomentPostsFavoriteList(paging()); }),
        pageCase("own posts", "/api/v1/moment_posts/me?offset=1&limit=10",
                 [](Community& c) { return c.getMomentPostsMeList(paging()); }),
        pageCase("other user's posts", "/api/v1/moment_posts/other?offset=1&limit=10&userId=3",
                 [](Community& c) {
                     return c.getMomentPostsOtherList(paging({{"userId", 3}}));
                 }),
        {"one post",
         "GET",
         "/api/v1/moment_posts/detail?id=11",
         {},
         {},
         false,
         R"({"code":0,"data":{"id":11,"likeCount":2,"user":{"id":3,"nickname":"阿青"},"medias":[{"id":1,"width":800}],"comments":[{"id":2,"replyUser":{"id":4}}]}})",
         [](ApiService& api) -> QString {
             const auto p = call(api, [](Community& c) { return c.getMomentDetail(11); });
             if (!p)
                 return QStringLiteral("no post");
             // One test covers three levels of nesting, down to the user a comment replies to. The
             // reply has no isLike, yet the field must equal 0, because reading a post fills in a
             // missing flag. The closing reply gives medias as an object, and that must fail the
             // whole post.
             return expect(p->user->nickname == QStringLiteral("阿青") && p->medias->at(0).width == 800 &&
                               p->comments->at(0).replyUser->id == 4 && p->isLike == 0,
                           true, "post");
         },
         [](ApiService& api) { return !call(api, [](Community& c) { return c.getMomentDetail(11); }); },
         R"({"code":0,"data":{"id":11,"medias":{"id":1}}})"},
        {"publish post",
         "POST",
         "/api/v1/moment_posts",
         R"({"content":"你好 [12]","tagIds":[5],"mediaIds":[7,8],"userAnonymous":1})",
         {},
         false,
         R"({"code":0,"data":{"id":20}})",
         [](ApiService& api) -> QString {
             const auto d = call(api, [](Community& c) {
                 // The arguments are text, tag ids, media ids and the anonymous flag. The two id
                 // lists have the same form, so the distinct values 5 and 7, 8 would expose a
                 // swap. The flag true must go out as the number 1, and the bracketed part of the
                 // text must stay untouched.
                 return c.uploadMomentPosts(QStringLiteral("你好 [12]"), {5}, {7, 8}, true);
             });
             return expect(d && (*d)["id"] == 20, true, "data");
         },
         [](ApiService& api) {
             return !call(api, [](Community& c) { return c.uploadMomentPosts({}, {}, {}, false); });
         }},
        {"publish post accepted without data",
         "POST",
         "/api/v1/moment_posts",
         R"({"content":"x","tagIds":[],"mediaIds":[],"userAnonymous":0})",
         {},
         false,
         R"({"code":0,"data":null})",
         [](ApiService& api) -> QString {
             // published all the same: the editor must not offer a second post
             const auto d = call(
                 api, [](Community& c) { return c.uploadMomentPosts(QStringLiteral("x"), {}, {}, false); });
             // An optional that holds a Json null means success without data, while an empty
             // optional means failure. Testing only for null data would mix the two up.
             return expect(d && d->is_null(), true, "data");
         },
         [](ApiService& api) {
             return !call(
                 api, [](Community& c) { return c.uploadMomentPosts(QStringLiteral("x"), {}, {}, false); });
         }},
        action("delete post", "DELETE", "/api/v1/moment_posts", R"({"id":11})",
               [](Community& c) { return c.deleteMomentPosts(11); }),
        pageCase("comments", "/api/v1/moment_comments?offset=1&limit=1000&postId=11",
                 [](Community& c) {
                     // The limit passed here replaces the 10 from paging() and keeps its second
                     // place, giving offset=1&limit=1000&postId=11.
                     return c.getMomentCommentsList(paging({{"limit", 1000}, {"postId", 11}}));
                 }),
        {"comment on the post",
         "POST",
         "/api/v1/moment_comments",
         R"({"postId":11,"replyCommentId":0,"content":"好","userAnonymous":0})",
         {},
         false,
         R"({"code":0,"data":{"id":30,"postId":11,"replyUserId":0}})",
         [](ApiService& api) -> QString {
             // A reply id of 0 stands for a comment on the post itself and is still written to the
             // body, not left out. The same goes for replyUserId 0 in the answer: it must read as
             // 0, not as absent.
             const auto cm = call(
                 api, [](Community& c) { return c.sendMomentComments(11, 0, QStringLiteral("好"), false); });
             return expect(cm && cm->id == 30 && cm->replyUserId == 0, true, "comment");
         },
         [](ApiService& api) {
             return !call(api, [](Community& c) { return c.sendMomentComments(11, 0, {}, false); });
         },
         R"({"code":0,"data":{"id":30,"user":"阿青"}})"},
        action("delete comment", "DELETE", "/api/v1/moment_comments", R"({"id":30})",
               [](Community& c) { return c.deleteMomentComment(30); }),
        pageCase("likes", "/api/v1/moment_likes?offset=1&limit=10&postId=11",
                 [](Community& c) {
                     return c.getMomentLikesList(paging({{"postId", 11}}));
                 }),
        action("like", "POST", "/api/v1/moment_likes", R"({"postId":11})",
               [](Community& c) { return c.momentLike(11); }),
        action("unlike", "DELETE", "/api/v1/moment_likes", R"({"postId":11})",
               [](Community& c) { return c.momentLikeDelete(11); }),
        action("keep", "POST", "/api/v1/moment_favorites", R"({"postId":11})",
               [](Community& c) { return c.momentFavorites(11); }),
        action("unkeep", "DELETE", "/api/v1/moment_favorites", R"({"postId":11})",
               [](Community& c) { return c.momentFavoriteDelete(11); }),
        {"register picture",
         "POST",
         "/api/v1/moment_medias",
         R"({"type":"image","url":"/moment/a.png"})",
         {},
         false,
         R"({"code":0,"data":{"id":7,"reviewStatus":"approved"}})",
         [](ApiService& api) -> QString {
             // The caller gives only the address; the type image in the expected body is added by
             // the provider. A size given as text, as in the closing reply, must fail the record.
             const auto m = call(
                 api, [](Community& c) { return c.uploadMomentMedias(QStringLiteral("/moment/a.png")); });
             return expect(m && m->reviewStatus == QStringLiteral("approved"), true, "media");
         },
         [](ApiService& api) { return !call(api, [](Community& c) { return c.uploadMomentMedias({}); }); },
         R"({"code":0,"data":{"id":7,"size":"1k"}})"},
        pageCase("notifications", "/api/v1/moment_notifies?offset=1&limit=10",
                 [](Community& c) { return c.getMomentNotifiesList(paging()); }),
        {"clear unread",
         "POST",
         "/api/v1/moment_notifies/unread_clear",
         {},
         {},
         true,
         R"({"code":0,"data":null})",
         [](ApiService& api) -> QString {
             // The answer has null data, which still counts as success here: the call reports a
             // bool and has no record to read.
             return expect(call(api, [](Community& c) { return c.momentNotifiesUnreadClear(); }), true,
                           "result");
         },
         [](ApiService& api) {
             return !call(api, [](Community& c) { return c.momentNotifiesUnreadClear(); });
         }},
        pageCase("topics", "/api/v1/moment_tags?offset=1&limit=100&keyword=",
                 [](Community& c) {
                     // An empty keyword is sent as keyword= and not dropped, so the target ends in
                     // an equals sign.
                     return c.getMomentTagsList(paging({{"limit", 100}, {"keyword", ""}}));
                 }),
        {"hot topics",
         "GET",
         "/api/v1/moment_tags/hot?type=platform",
         {},
         {},
         false,
         R"({"code":0,"data":[{"id":1,"name":"抖音"}]})",
         [](ApiService& api) -> QString {
             const auto t =
                 call(api, [](Community& c) { return c.getMomentHotTagsList(QStringLiteral("platform")); });
             // This list comes back in an optional, so failure and an empty list are different
             // results. hotTagsNullAndNonListData below pins down which reply gives which.
             return expect(t && t->size() == 1, true, "tags");
         },
         [](ApiService& api) {
             return !call(api,
                          [](Community& c) { return c.getMomentHotTagsList(QStringLiteral("platform")); });
         },
         R"({"code":0,"data":[{"name":1}]})"},
        pageCase("articles", "/api/v1/moment_articles?offset=1&limit=10",
                 [](Community& c) { return c.getMomentArticles(paging()); }),
        {"check article link",
         "GET",
         "/api/v1/moment_articles/check_url?url=https%3A%2F%2Fmp.example%2Fs%3Fa%3D1",
         {},
         {},
         false,
         R"({"code":0,"data":{"articleTitle":"标题","articleUrl":"https://mp.example/s?a=1"}})",
         [](ApiService& api) -> QString {
             const auto a = call(api, [](Community& c) {
                 // The link is itself a query value, so its reserved characters must be escaped:
                 // the ?a=1 at its end becomes %3Fa%3D1. Unescaped, an ampersand in such a link
                 // would start a new parameter of the outer query.
                 return c.checkMomentArticles(QStringLiteral("https://mp.example/s?a=1"));
             });
             // A missing articleUrlRedirect stays empty here, unlike the like flag of a post,
             // which reads as 0.
             return expect(a && a->articleTitle == QStringLiteral("标题") && !a->articleUrlRedirect, true,
                           "article");
         },
         [](ApiService& api) { return !call(api, [](Community& c) { return c.checkMomentArticles({}); }); },
         R"({"code":0,"data":{"articleUrlRedirect":"yes"}})"},
        {"publish article",
         "POST",
         "/api/v1/moment_articles",
         R"({"url":"","urlRedirect":1})",
         {},
         false,
         R"({"code":0,"data":{"id":40,"articleUrlRedirect":1}})",
         [](ApiService& api) -> QString {
             // An empty address is still sent, as an empty string, and the flag true is sent as 1.
             const auto a = call(api, [](Community& c) { return c.publishMomentArticles(QString(), true); });
             return expect(a && a->articleUrlRedirect == 1, true, "article");
         },
         [](ApiService& api) {
             return !call(api, [](Community& c) { return c.publishMomentArticles({}, false); });
         }},
        action("delete article", "DELETE", "/api/v1/moment_articles", R"({"id":40})",
               [](Community& c) { return c.deleteMomentArticles(40); }),
    };
    return all;
}

} // namespace

// The table drives one request per row. The slots after it cover what a row cannot express:
// toasts, the difference between null and wrongly shaped data, and records read and written
// without a server.
class TstCommunityApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void calls_data() { apicase::addRows(cases()); }
    void calls() { apicase::runRow(cases()); }

    void blockToastsOnlyOnSuccess_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("accepted") << QByteArray(R"({"code":0})") << true;
        QTest::newRow("refused") << QByteArray(R"({"code":9,"msg":"不能屏蔽"})") << false;
    }
    // Both rows send the same request and differ only in the reply, so the bool result and the
    // toast have to follow the reply's code.
    void blockToastsOnlyOnSuccess() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, blocked);
        NetEnv env;
        TestServer server = apicase::fixed(reply.toStdString());
        apicase::serveApi(server);
        QCOMPARE(testkit::waitFor(ApiService::to().communityProvider().momentBlocks(3)), blocked);
        QCOMPARE(server.seen().at(0).body, std::string(R"({"blockUserId":3})"));
        // Looks for this one text instead of an empty toast list, so a toast with the server's own
        // message in the refused row does not disturb the test.
        QCOMPARE(env.toasts.contains(QStringLiteral("已屏蔽该用户")), blocked);
    }

    void hotTagsNullAndNonListData_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("null data") << QByteArray(R"({"code":0,"data":null})") << true;
        QTest::newRow("object data") << QByteArray(R"({"code":0,"data":{"id":1}})") << false;
    }
    void hotTagsNullAndNonListData() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, isNull);
        NetEnv env;
        TestServer server = apicase::fixed(reply.toStdString());
        apicase::serveApi(server);
        const auto tags =
            testkit::waitFor(ApiService::to().communityProvider().getMomentHotTagsList("topic"));
        // Null data gives no value at all, while an object in place of the list gives a value
        // holding an empty list. Callers that show an error for a missing value would treat the
        // two differently.
        QCOMPARE(!tags.has_value(), isNull);
        if (tags)
            QVERIFY(tags->empty());
    }

    void postReadsAndWritesItsKeys() {
        // Covers three rules in one record: 12.9 is cut to 12, a flag given as null reads as 0,
        // and so does a flag that is not there at all.
        const auto absent = MomentPostInfo::tryFromJson(Json{{"id", 12.9}, {"isLike", nullptr}});
        QVERIFY(absent);
        QCOMPARE(absent->id, std::optional<qint64>(12));
        QCOMPARE(absent->isLike, std::optional<qint64>(0));
        QCOMPARE(absent->isFavorite, std::optional<qint64>(0));
        // Only the two flags get a default. Counts and lists stay empty when absent, so unknown is
        // not mistaken for zero.
        QVERIFY(!absent->likeCount && !absent->medias);
        const Json back = absent->toJson();
        // Absent fields are written as null instead of being left out, so the number of keys does
        // not depend on the data. isExpanded is a field of the program's own and must not appear.
        QCOMPARE(back.size(), size_t(23));
        QVERIFY(back["medias"].is_null() && back["likeCount"].is_null() && !back.contains("isExpanded"));

        const auto empty = MomentPostInfo::tryFromJson(Json{{"medias", Json::array()}});
        QVERIFY(empty && empty->medias && empty->medias->empty());
        // A wrong type rejects the whole record, even when it sits deep inside, as with the
        // numeric tag name in the next check.
        QVERIFY(!MomentPostInfo::tryFromJson(Json{{"id", "12"}}));
        QVERIFY(!MomentPostInfo::tryFromJson(Json{{"tags", {{{"id", 1}, {"name", 2}}}}}));

        // A stub the program builds leaves the flags absent.
        MomentPostInfo stub;
        stub.id = 5;
        // The default of 0 comes from reading JSON, not from the type, so a post built in code
        // writes null until someone sets the flag.
        QVERIFY(stub.toJson()["isLike"].is_null());
    }

    void recordKeyCounts() {
        // Default records are enough here, because absent fields still count as keys. Adding or
        // removing a written field means changing the number for that type.
        QCOMPARE(CommentEntity{}.toJson().size(), size_t(17));
        QCOMPARE(User{}.toJson().size(), size_t(4));
        QCOMPARE(CommentLike{}.toJson().size(), size_t(5));
        QCOMPARE(MomentTags{}.toJson().size(), size_t(3));
        QCOMPARE(NotifiesEntity{}.toJson().size(), size_t(16));
        QCOMPARE(MomentMediasInfo{}.toJson().size(), size_t(10));
        QCOMPARE(MomentArticlesEntity{}.toJson().size(), size_t(10));
        const auto n = NotifiesEntity::tryFromJson(
            Json{{"type", "post_like"}, {"sendUser", {{"id", 2}}}, {"media", {{"url", "/m.png"}}}});
        QVERIFY(n && n->sendUser->id == 2 && n->media->url == QStringLiteral("/m.png"));
        // The text includes the name of the enum before the dot, not just the value.
        QCOMPARE(toString(TabType::hots), QStringLiteral("TabType.hots"));
    }
};

MIVORA_TEST(TstCommunityApi)
#include "tst_community_api.moc"
