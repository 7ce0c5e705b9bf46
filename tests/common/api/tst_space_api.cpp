// The space area against a local server, with its records.
#include "api_case.h"
#include "test_wait.h"

#include "page/module/space/api/api_space_provider.h"

using apicase::expect;

namespace {

// Builds a card with nothing but a size. That is enough to show that the document reaches
// structureData, since the body checks compare its width and height.
CardTemplateEntity document(double w, double h) {
    CardTemplateEntity d;
    d.width = w;
    d.height = h;
    return d;
}

// Starts from an explicit object and fills it in the order given, so the query built from it has a
// known order. A repeated key would keep its first place and take the last value.
Json obj(std::initializer_list<std::pair<const char*, Json>> entries) {
    Json o = Json::object();
    for (const auto& [k, v] : entries)
        o[k] = v;
    return o;
}

using Space = ApiSpaceProvider;
// Starts a request on the space provider and waits for its result. The result has whatever type f
// leads to: an optional record, a bool or a plain list.
template <class F> auto call(ApiService& api, F f) {
    return testkit::waitFor(f(api.spaceProvider()));
}

// An action: true on code 0, false on failure.
template <class F>
ApiCase action(const char* name, const char* method, const char* target, const char* body, F f) {
    // Bridges from the provider that f wants to the service that actionCase passes. The lambda
    // copies f, since the finished case outlives this call.
    return apicase::actionCase(name, method, target, body, [f](ApiService& api) { return call(api, f); });
}

// Built on first use and kept for the whole run. Rows for lists returned as plain vectors test
// failure with empty(), the others with a negated result, because a vector has no separate state
// for failure.
const std::vector<ApiCase>& cases() {
    static const std::vector<ApiCase> all = {
        {"works list",
         "GET",
         "/api/v1/space_templates?offset=1&limit=30&collectionId=4",
         {},
         {},
         false,
         R"({"code":0,"data":{"offset":1,"limit":30,"total":1,"list":[{"id":8,"type":"poster","width":375}]}})",
         [](ApiService& api) -> QString {
             const auto p = call(api, [](Space& s) {
                 // obj() keeps this order, so collectionId must come last in the target. The
                 // closing reply holds a work of type draft, a kind the reader does not know, and
                 // one such item must fail the page.
                 return s.getSpacesList(obj({{"offset", 1}, {"limit", 30}, {"collectionId", 4}}));
             });
             if (!p || !p->list || p->list->size() != 1)
                 return QStringLiteral("no page");
             return expect(p->list->at(0).width.value_or(0), 375.0, "width");
         },
         [](ApiService& api) { return !call(api, [](Space& s) { return s.getSpacesList(Json::object()); }); },
         R"({"code":0,"data":{"list":[{"id":8,"type":"draft"}]}})"},
        {"one work",
         "GET",
         "/api/v1/space_templates/8",
         {},
         {},
         false,
         R"({"code":0,"data":{"id":8,"title":"作品","structureData":{"width":375,"height":667}}})",
         [](ApiService& api) -> QString {
             const auto d = call(api, [](Space& s) { return s.getSpaces(8); });
             // The document is optional in the record, so it is tested before its height. An id
             // given as text, as in the closing reply, must reject the work.
             return expect(d && d->structureData && d->structureData->height == 667, true, "document");
         },
         [](ApiService& api) { return !call(api, [](Space& s) { return s.getSpaces(8); }); },
         R"({"code":0,"data":{"id":"8"}})"},
        {"save new work",
         "POST",
         "/api/v1/space_templates",
         {},
         [](const Json& b) -> QString {
             // The body is checked by a function because structureData holds a whole card, and
             // only parts of it matter here. The exact key list comes first, since indexing a
             // missing key of a const Json is undefined.
             const QStringList keys{"type",        "collectionId", "title",         "templateId",
                                    "fileName",    "fileUrl",      "structureData", "thumbnailUrl",
                                    "description", "width",        "height"};
             if (apicase::keysOf(b) != keys)
                 return apicase::keysOf(b).join(',');
             // Several values are not arguments of the call below: the title and the description
             // text are supplied by the provider. The single address passed in must appear twice,
             // as fileUrl and as thumbnailUrl.
             const bool right = b["type"] == "song" && b["collectionId"] == -1 &&
                                b["title"] == "未命名标题" && b["templateId"] == 12 &&
                                b["fileName"] == "cover.png" && b["fileUrl"] == "/u/c.png" &&
                                b["thumbnailUrl"] == "/u/c.png" && b["description"] == "草稿" &&
                                b["width"] == 375.0 && b["structureData"]["width"] == 375.0;
             // On a mismatch the whole body becomes the message, so the failing part can be found
             // without running again.
             return right ? QString() : QString::fromStdString(b.dump());
         },
         false,
         R"({"code":0,"data":{"id":9}})",
         [](ApiService& api) -> QString {
             const auto d = call(api, [](Space& s) {
                 // The first two arguments are the group and the source template, both plain
                 // numbers. The distinct values -1 and 12 make a swap visible in the body.
                 return s.createSpaces(-1, 12, TemplateType::song, QStringLiteral("cover.png"),
                                       QStringLiteral("/u/c.png"), 375, 667, document(375, 667));
             });
             return expect(d && d->id == 9, true, "record");
         },
         [](ApiService& api) {
             return !call(api, [](Space& s) {
                 return s.createSpaces(-1, 0, TemplateType::card, {}, {}, 1, 1, document(1, 1));
             });
         }},
        {"save over work",
         "PATCH",
         "/api/v1/space_templates/9",
         {},
         [](const Json& b) -> QString {
             // Saving over a work sends a shorter set of keys than creating one: type, group,
             // template and file fields must not be there, and an extra key fails the comparison.
             const QStringList keys{"title",       "structureData", "thumbnailUrl",
                                    "description", "width",         "height"};
             if (apicase::keysOf(b) != keys)
                 return apicase::keysOf(b).join(',');
             // The description is not passed in and must go out as an empty string, not as null.
             // The height is checked both in the document and beside it, as the two are separate
             // values in the body.
             const bool right = b["title"] == "新名字" && b["structureData"]["height"] == 667.0 &&
                                b["thumbnailUrl"] == "/u/c.png" && b["description"] == "" &&
                                b["height"] == 667.0;
             return right ? QString() : QString::fromStdString(b.dump());
         },
         false,
         R"({"code":0,"data":{"id":9,"title":"新名字"}})",
         [](ApiService& api) -> QString {
             const auto d = call(api, [](Space& s) {
                 // The id 9 appears in the path only; the key list above has no place for it.
                 return s.updateSpaces(9, document(375, 667), QStringLiteral("/u/c.png"),
                                       QStringLiteral("新名字"), 375, 667);
             });
             return expect(d && d->title == QStringLiteral("新名字"), true, "record");
         },
         [](ApiService& api) {
             return !call(api, [](Space& s) { return s.updateSpaces(9, document(1, 1), {}, {}, 1, 1); });
         }},
        action("delete works", "DELETE", "/api/v1/space_templates", R"({"ids":[1,2]})",
               [](Space& s) {
                   return s.deleteSpaces({1, 2});
               }),
        action("move works", "PATCH", "/api/v1/space_templates/move",
               R"({"collectionId":5,"templateIds":[3]})",
               [](Space& s) { return s.moveSpaceTemplates({3}, 5); }),
        {"works quota",
         "GET",
         "/api/v1/space_templates/stats",
         {},
         {},
         false,
         R"({"code":0,"data":{"templateCount":2.9,"templateLimitCount":50}})",
         [](ApiService& api) -> QString {
             const auto q = call(api, [](Space& s) { return s.getSpaceTemplateStats(); });
             // A count of 2.9 must read as 2, cut and not rounded. templateSize is not in the
             // reply and has to stay empty instead of turning into 0.
             return expect(q && q->templateCount == 2 && !q->templateSize, true, "quota");
         },
         [](ApiService& api) { return !call(api, [](Space& s) { return s.getSpaceTemplateStats(); }); },
         R"({"code":0,"data":{"templateCount":"2"}})"},
        {"user statistics",
         "GET",
         "/api/v1/space_templates/global_stats?userId=0",
         {},
         {},
         false,
         R"({"code":0,"data":{"templateCount":3,"posterSize":2048}})",
         [](ApiService& api) -> QString {
             // The user id is passed as text, and 0 is an ordinary value: it must be sent as
             // userId=0 and not be taken for no user.
             const auto st = call(api, [](Space& s) { return s.getUserTemplateStats(QStringLiteral("0")); });
             return expect(st && st->posterSize == 2048, true, "statistics");
         },
         [](ApiService& api) {
             return !call(api, [](Space& s) { return s.getUserTemplateStats(QStringLiteral("0")); });
         },
         R"({"code":0,"data":{"cardCount":"many"}})"},
        {"user statistics without user",
         "GET",
         "/api/v1/space_templates/global_stats",
         {},
         {},
         false,
         R"({"code":0,"data":{}})",
         [](ApiService& api) -> QString {
             // Without a user the query must vanish entirely, question mark included. The reply's
             // empty data object still reads as a record, which is why only the presence of a
             // value is checked.
             return expect(
                 call(api, [](Space& s) { return s.getUserTemplateStats(std::nullopt); }).has_value(), true,
                 "statistics");
         },
         [](ApiService& api) {
             return !call(api, [](Space& s) { return s.getUserTemplateStats(std::nullopt); });
         }},
        {"works preview",
         "GET",
         "/api/v1/space_templates/global_preview?offset=1&limit=30&type=poster&userId=12",
         {},
         {},
         false,
         R"({"code":0,"data":{"list":[{"id":1,"userId":12}]}})",
         [](ApiService& api) -> QString {
             const auto p = call(api, [](Space& s) {
                 // The user id is text in the query but a number in the reply, and the record
                 // compares it as a number.
                 return s.getSpacesPreviewList(
                     obj({{"offset", 1}, {"limit", 30}, {"type", "poster"}, {"userId", "12"}}));
             });
             return expect(p && p->list && p->list->at(0).userId == 12, true, "page");
         },
         [](ApiService& api) {
             return !call(api, [](Space& s) { return s.getSpacesPreviewList(Json::object()); });
         }},
        {"assets list",
         "GET",
         "/api/v1/space_assets?offset=1&limit=30&type=space_asset_font",
         {},
         {},
         false,
         R"({"code":0,"data":{"list":[{"id":6,"fileName":"a.ttf"}]}})",
         [](ApiService& api) -> QString {
             const auto p = call(api, [](Space& s) {
                 // The asset kind is given as plain text here, while the upload and group calls
                 // take the enum. A fileSize given as text, as in the closing reply, must fail the
                 // page.
                 return s.getSpaceAssetsList(
                     obj({{"offset", 1}, {"limit", 30}, {"type", "space_asset_font"}}));
             });
             return expect(p && p->list && p->list->at(0).fileName == QStringLiteral("a.ttf"), true, "page");
         },
         [](ApiService& api) {
             return !call(api, [](Space& s) { return s.getSpaceAssetsList(Json::object()); });
         },
         R"({"code":0,"data":{"list":[{"fileSize":"big"}]}})"},
        {"register upload",
         "POST",
         "/api/v1/space_assets",
         R"({"type":"space_asset_image","collectionId":-1,"fileName":"a.png","fileUrl":"/a.png","coverUrl":"/a.png","title":"a","description":"","extension":{}})",
         {},
         false,
         R"({"code":0,"data":{"id":6}})",
         [](ApiService& api) -> QString {
             const auto a = call(api, [](Space& s) {
                 // The enum is written by its name. The empty description and the empty extension
                 // object are not passed in, so the provider has to add them, and the exact body
                 // makes sure that it does.
                 return s.uploadSpaceAssets(-1, QStringLiteral("/a.png"), QStringLiteral("a.png"),
                                            QStringLiteral("/a.png"), SpaceEnum::space_asset_image,
                                            QStringLiteral("a"));
             });
             return expect(a && a->id == 6, true, "record");
         },
         [](ApiService& api) {
             return !call(api, [](Space& s) {
                 return s.uploadSpaceAssets(-1, {}, {}, {}, SpaceEnum::space_asset_image, {});
             });
         }},
        {"rename asset keeps its description and extension",
         "PATCH",
         "/api/v1/space_assets/6",
         R"({"title":"新","description":"旧说明","extension":{"k":1}})",
         {},
         false,
         R"({"code":0,"data":{"id":6,"title":"新"}})",
         [](ApiService& api) -> QString {
             // The stored description and extension are set here because the request must send
             // them back next to the new title. The id 6 is used for the path alone.
             AssetsEntity asset;
             asset.id = 6;
             asset.description = QStringLiteral("旧说明");
             asset.extension = Json{{"k", 1}};
             const auto a =
                 call(api, [asset](Space& s) { return s.updateSpaceAsset(asset, QStringLiteral("新")); });
             return expect(a && a->title == QStringLiteral("新"), true, "record");
         },
         [](ApiService& api) { return !call(api, [](Space& s) { return s.updateSpaceAsset({}, {}); }); }},
        action("delete assets", "DELETE", "/api/v1/space_assets", R"({"ids":[6]})",
               [](Space& s) { return s.deleteSpaceAsset({6}); }),
        action("move assets", "PATCH", "/api/v1/space_assets/move", R"({"collectionId":2,"assetIds":[6,7]})",
               [](Space& s) {
                   // The call takes the ids first and the group second, while the body lists the
                   // group first.
                   return s.moveSpaceAssets({6, 7}, 2);
               }),
        {"assets quota has no query",
         "GET",
         "/api/v1/space_assets/stats",
         {},
         {},
         false,
         R"({"code":0,"data":{"assetSize":1536.8,"assetLimitSize":1048576}})",
         [](ApiService& api) -> QString {
             const auto q = call(api, [](Space& s) { return s.getSpaceStats(); });
             // The fraction of 1536.8 is dropped, giving 1536. The closing reply has an empty list
             // where an object belongs, and that must count as failure, not as a record without
             // values.
             return expect(q && q->assetSize == 1536 && q->assetLimitSize == 1048576, true, "quota");
         },
         [](ApiService& api) { return !call(api, [](Space& s) { return s.getSpaceStats(); }); },
         R"({"code":0,"data":[]})"},
        {"groups",
         "GET",
         "/api/v1/space_collections?type=space_asset_video",
         {},
         {},
         false,
         R"({"code":0,"data":[{"id":3,"title":"旅行"},{"id":4}]})",
         [](ApiService& api) -> QString {
             const auto g =
                 call(api, [](Space& s) { return s.getSpaceCollectionsList(SpaceEnum::space_asset_video); });
             // The second group has no title and still counts, so a missing field is accepted. In
             // the closing reply a title of the wrong type empties the whole list, although its
             // first item could be read.
             return expect(g.size() == 2 && g[0].title == QStringLiteral("旅行"), true, "groups");
         },
         [](ApiService& api) {
             return call(api,
                         [](Space& s) { return s.getSpaceCollectionsList(SpaceEnum::space_asset_video); })
                 .empty();
         },
         R"({"code":0,"data":[{"id":3},{"title":5}]})"},
        {"add group",
         "POST",
         "/api/v1/space_collections",
         R"({"type":"space_asset_font","title":"字体组","description":""})",
         {},
         false,
         R"({"code":0,"data":{"id":5,"title":"字体组"}})",
         [](ApiService& api) -> QString {
             const auto g = call(api, [](Space& s) {
                 // Only kind and title are passed. The empty description in the expected body
                 // comes from the provider, as it does for the rename below.
                 return s.createSpaceCollections(SpaceEnum::space_asset_font, QStringLiteral("字体组"));
             });
             return expect(g && g->id == 5, true, "group");
         },
         [](ApiService& api) {
             return !call(api,
                          [](Space& s) { return s.createSpaceCollections(SpaceEnum::space_template, {}); });
         }},
        {"rename group",
         "PATCH",
         "/api/v1/space_collections/3",
         R"({"title":"新组","description":""})",
         {},
         false,
         R"({"code":0,"data":{"id":3,"title":"新组"}})",
         [](ApiService& api) -> QString {
             const auto g =
                 call(api, [](Space& s) { return s.updateSpaceCollection(3, QStringLiteral("新组")); });
             return expect(g && g->title == QStringLiteral("新组"), true, "group");
         },
         [](ApiService& api) { return !call(api, [](Space& s) { return s.updateSpaceCollection(3, {}); }); }},
        action("reorder groups", "PATCH", "/api/v1/space_collections/sort_order",
               R"({"collectionIds":[3,1,2]})",
               [](Space& s) {
                   // The ids are deliberately not in rising order, so sorting them anywhere on the
                   // way would change the body and fail the case.
                   return s.updateSpaceCollectionSortOrder({3, 1, 2});
               }),
        action("delete groups", "DELETE", "/api/v1/space_collections", R"({"ids":[3]})",
               [](Space& s) { return s.deleteSpaceCollection({3}); }),
        {"share codes",
         "GET",
         "/api/v1/space_shares?type=space_asset_image&relationId=6",
         {},
         {},
         false,
         R"({"code":0,"data":[{"id":4,"type":"space_asset_image","code":"AB12","expiredAt":"2027-01-01 00:00:00"}]})",
         [](ApiService& api) -> QString {
             // The item id comes first in the call but last in the query. A share of an unknown
             // kind, as in the closing reply, must leave the list empty.
             const auto l =
                 call(api, [](Space& s) { return s.getSpaceSharesList(6, SpaceEnum::space_asset_image); });
             return expect(l.size() == 1 && l[0].code == QStringLiteral("AB12"), true, "codes");
         },
         [](ApiService& api) {
             return call(api, [](Space& s) { return s.getSpaceSharesList(6, SpaceEnum::space_asset_image); })
                 .empty();
         },
         R"({"code":0,"data":[{"id":4,"type":"space_asset_gif"}]})"},
        {"create share code",
         "POST",
         "/api/v1/space_shares",
         R"({"type":"space_asset_image","relationId":6,"expiredDay":7})",
         {},
         false,
         R"({"code":0,"data":{"id":4,"code":"AB12"}})",
         [](ApiService& api) -> QString {
             // The first argument is the number of days and the second the item id. Both are plain
             // numbers, so a swap would compile; the body with expiredDay 7 and relationId 6
             // catches it.
             const auto c =
                 call(api, [](Space& s) { return s.createSpaceShares(7, 6, SpaceEnum::space_asset_image); });
             return expect(c && c->code == QStringLiteral("AB12"), true, "code");
         },
         [](ApiService& api) {
             return !call(api,
                          [](Space& s) { return s.createSpaceShares(7, 6, SpaceEnum::space_asset_image); });
         }},
        action("delete share code", "DELETE", "/api/v1/space_shares", R"({"ids":[4]})",
               [](Space& s) { return s.deleteSpaceShares({4}); }),
        {"share preview",
         "GET",
         "/api/v1/space_shares/preview?code=AB12",
         {},
         {},
         false,
         R"({"code":0,"data":{"share":{"id":4,"type":"space_asset_video","relationId":6},"shareUser":{"id":2,"nickname":"小明"},"shareRelation":{"id":6,"width":1280,"height":720,"duration":3000}}})",
         [](ApiService& api) -> QString {
             const auto d =
                 call(api, [](Space& s) { return s.getSpaceSharesPreview(QStringLiteral("AB12")); });
             if (!d)
                 return QStringLiteral("no preview");
             // shareRelation is a variant, and get_if gives null when it holds another kind. The
             // reply's type is a video, so an asset must be held, and the test of r below guards
             // the reads.
             const auto* r = std::get_if<ShareRelation>(&d->shareRelation);
             return expect(r && r->width == 1280 && d->shareUser->nickname == QStringLiteral("小明"), true,
                           "preview");
         },
         [](ApiService& api) {
             // The closing reply has a user and an item but no share object at all, and that must
             // fail. An empty share object is a different matter: the row named no type in a later
             // test expects it to be read.
             return !call(api, [](Space& s) { return s.getSpaceSharesPreview(QStringLiteral("AB12")); });
         },
         R"({"code":0,"data":{"shareUser":{},"shareRelation":{}}})"},
        action("save shared item", "POST", "/api/v1/space_shares/save", R"({"code":"AB12"})",
               [](Space& s) { return s.createSpaceSharesSave(QStringLiteral("AB12")); }),
    };
    return all;
}

} // namespace

// The table covers single requests. The slots after it deal with what spans more than one step: an
// update that loads the work first, the loading overlay, and the choice of record type in a share
// preview.
class TstSpaceApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void calls_data() { apicase::addRows(cases()); }
    // calls_data must add its rows from this same table, because Qt Test pairs the two slots by
    // name and each row is looked up again here.
    void calls() { apicase::runRow(cases()); }

    // A work renamed from a list, whose document was never loaded, keeps its stored card.
    void renameWithoutDocumentSendsTheStoredCard() {
        NetEnv env;
        // An update without a document makes two requests to the same address, so the reply is
        // chosen by method: the load gets the stored card and the save gets the renamed record.
        TestServer server([](const httplib::Request& req, httplib::Response& res) {
            if (req.method == "GET")
                reply(
                    res, 200,
                    R"({"code":0,"data":{"id":9,"thumbnailUrl":"/u/t.png","structureData":{"width":640,"height":960,"backgroundImage":"/u/bg.png"}}})");
            else
                reply(res, 200, R"({"code":0,"data":{"id":9,"title":"新名字"}})");
        });
        apicase::serveApi(server);
        // No document, no thumbnail and a size of 0 by 0 are passed. All of these must be filled
        // in from the loaded work; only the title is new.
        const auto d = testkit::waitFor(ApiService::to().spaceProvider().updateSpaces(
            9, std::nullopt, {}, QStringLiteral("新名字"), 0, 0));
        QVERIFY(d);
        const auto seen = server.seen();
        // Exactly two requests are expected, the load and then the save. This check also has to
        // stand before seen[1] is read.
        QCOMPARE(seen.size(), size_t(2));
        QCOMPARE(seen[0].target, std::string("/api/v1/space_templates/9"));
        const Json body = *json::parse(QByteArray::fromStdString(seen[1].body)).value;
        // The background image is something the caller never had, so finding it here shows that
        // the stored card itself was sent, not a new one with only a size.
        QCOMPARE(body["structureData"]["backgroundImage"], Json("/u/bg.png"));
        // The width comes from the stored card: 640 replaces the 0 that was passed, and the height
        // becomes 960 in the same way.
        QCOMPARE(body["width"], Json(640.0));
        QCOMPARE(body["height"], Json(960.0));
        QCOMPARE(body["thumbnailUrl"], Json("/u/t.png"));
        // The overlay must open and close once for the whole update, not once for each of its two
        // requests.
        QCOMPARE(env.loadingShown, 1);
        QCOMPARE(env.loadingDismissed, 1);
    }

    void renameWithoutDocumentSendsNothingWhenTheWorkDoesNotLoad_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("rejected") << QByteArray(R"({"code":9,"msg":"不存在"})");
        // This reply is accepted and has the right id, but it lacks structureData, so there is
        // still no card to send back.
        QTest::newRow("no document") << QByteArray(R"({"code":0,"data":{"id":9}})");
    }
    void renameWithoutDocumentSendsNothingWhenTheWorkDoesNotLoad() {
        QFETCH(QByteArray, stored);
        NetEnv env;
        TestServer server = apicase::fixed(stored.toStdString());
        apicase::serveApi(server);
        QVERIFY(
            !testkit::waitFor(ApiService::to().spaceProvider().updateSpaces(9, std::nullopt, {}, {}, 0, 0)));
        // One request means that the load was made and the save was not. Saving anyway would
        // replace the stored card with an empty one.
        QCOMPARE(server.seen().size(), size_t(1));
        // The two counts are compared with each other, so the test holds whether or not the
        // overlay was opened, as long as each opening was ended.
        QCOMPARE(env.loadingDismissed, env.loadingShown);
    }

    // The error toast goes only to the page that sent the request; the overlay must end either way.
    void failedUpdateEndsTheOverlay_data() {
        QTest::addColumn<bool>("pageLeft");
        QTest::newRow("page on screen") << false;
        QTest::newRow("page left") << true;
    }
    void failedUpdateEndsTheOverlay() {
        QFETCH(bool, pageLeft);
        NetEnv env;
        int asked = 0;
        // With pageLeft set, the first question gets the real route and each later one gets
        // /other, as if the user had moved on while the request was running. With pageLeft false
        // the counter is not touched and the route stays the same. The lambda refers to locals, so
        // it must not be called after this test returns.
        UiHooks::currentRoute = [&] {
            return pageLeft && asked++ > 0 ? QStringLiteral("/other") : env.route;
        };
        TestServer server = apicase::fixed(R"({"code":9,"msg":"保存失败"})");
        apicase::serveApi(server);
        QVERIFY(!testkit::waitFor(
            ApiService::to().spaceProvider().updateSpaces(9, document(1, 1), {}, QStringLiteral("t"), 1, 1)));
        QCOMPARE(env.loadingShown, 1);
        QCOMPARE(env.loadingDismissed, 1);
        // The toast list must be empty exactly when the page was left, while the overlay counts
        // above are the same in both rows.
        QCOMPARE(env.toasts.isEmpty(), pageLeft);
    }

    void sharePreviewReadsTheItemByKind_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind"); // 0 none, 1 saved work, 2 asset
        // Shared by the rows that need a valid user, so that in those rows only the share type or
        // the item decides the outcome.
        const QByteArray user = R"("shareUser":{"id":2})";
        QTest::newRow("saved work")
            << QByteArray(R"({"share":{"type":"space_template"},)" + user +
                          R"(,"shareRelation":{"id":1,"structureData":{"width":1,"height":2}}})")
            << 1;
        QTest::newRow("font") << QByteArray(R"({"share":{"type":"space_asset_font"},)" + user +
                                            R"(,"shareRelation":{"id":1,"fileUrl":"/f.ttf"}})")
                              << 2;
        // A share without a type is read as an asset, whereas a type that is present but unknown,
        // as in the next row, gives no result.
        QTest::newRow("no type") << QByteArray(R"({"share":{},)" + user + R"(,"shareRelation":{"id":1}})")
                                 << 2;
        QTest::newRow("unknown type")
            << QByteArray(R"({"share":{"type":"space_gif"},)" + user + R"(,"shareRelation":{}})") << 0;
        // The kind is known, but the id is text, so the work cannot be read. The whole preview is
        // then refused instead of being returned without its item.
        QTest::newRow("work that does not read")
            << QByteArray(R"({"share":{"type":"space_template"},)" + user + R"(,"shareRelation":{"id":"1"}})")
            << 0;
        QTest::newRow("relation not an object")
            << QByteArray(R"({"share":{"type":"space_asset_image"},)" + user + R"(,"shareRelation":[]})")
            << 0;
        QTest::newRow("no user") << QByteArray(R"({"share":{},"shareRelation":{}})") << 0;
    }
    void sharePreviewReadsTheItemByKind() {
        QFETCH(QByteArray, data);
        QFETCH(int, kind);
        const auto d = ApiSpaceProvider::shareDetailFromJson(*json::parse(data).value);
        // Kind 0 stands for no result, so the row's number decides both whether a value is
        // expected and, below, which one.
        QCOMPARE(d.has_value(), kind != 0);
        if (!d)
            return;
        // The number is the position in the variant: 1 for a saved work and 2 for an asset.
        // Reordering the alternatives would break this test even if the reading stayed right.
        QCOMPARE(int(d->shareRelation.index()), kind);
        QCOMPARE(d->toJson()["shareUser"]["id"], Json(2));
    }

    void recordsReadAndWrite() {
        // A whole number written as 7.0 is accepted as an id, and the text below shows that it is
        // written back as 7, without a fraction.
        const auto g = SpaceCollectionsEntity::tryFromJson(Json{{"id", 7.0}, {"title", "旅行"}});
        QVERIFY(g && g->id == 7);
        QCOMPARE(json::dumpString(g->toJson()),
                 QStringLiteral(R"({"id":7,"userId":null,"resource":null,"title":"旅行","description":null,)"
                                R"("createdAt":null,"updatedAt":null})"));
        QVERIFY(!SpaceCollectionsEntity::tryFromJson(Json{{"title", 5}}));
        const auto q = SpaceStatsEntity::tryFromJson(Json::object());
        // An empty object is a valid record with nothing known in it; missing sizes must not turn
        // into zeros.
        QVERIFY(q && !q->assetSize && !q->assetLimitSize);
        const auto share = SpaceShareEntity::tryFromJson(Json{{"type", "space_template"}, {"id", 1}});
        QVERIFY(share);
        // The kind must survive the way in and out under the same name. An unknown name, checked
        // next, rejects the record instead of falling back to some default.
        QCOMPARE(share->toJson()["type"], Json("space_template"));
        QVERIFY(!SpaceShareEntity::tryFromJson(Json{{"type", "space_gif"}}));
        QCOMPARE(apicase::keysOf(ShareRelation{}.toJson()).size(), 19);
        // The names are compared in order, so this pins the order of writing too, while the line
        // above fixes only the number of keys.
        QCOMPARE(apicase::keysOf(ShareUser{}.toJson()), (QStringList{"id", "nickname", "avatarUrl"}));
    }
};

MIVORA_TEST(TstSpaceApi)
#include "tst_space_api.moc"
