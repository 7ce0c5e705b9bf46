// The card area against the real service: tags of every resource, the seeded catalogue with its
// filters and paging, template details whose documents the editor can read, favourites, and the
// admin-only template writes.
#include "model/vuvorozo/card_document_reader.h"
#include "service_process.h"
#include "test_kit.h"

#include <set>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

namespace {
// Collects the ids of one page. A set hides repeats within that page, so the paging test also
// compares the final number of ids with the reported total.
std::set<int64_t> idsOf(const Json& list) {
    std::set<int64_t> ids;
    for (const auto& item : list)
        ids.insert(item["id"].get<int64_t>());
    return ids;
}
// A small valid card document.
Json document(double w, double h) {
    // The widget list is empty but present. The admin test compares the stored document with a
    // second call of this function, so the result must depend on the two sizes alone.
    return Json{{"width", w}, {"height", h}, {"backgroundColor", "#ffffff"}, {"widgets", Json::array()}};
}
} // namespace

// Checks the card catalogue of one live service, from the seeded tags and templates to favourites
// and admin writes. The small helpers turn a query into a request, so a test mostly compares what
// two queries return. All tests share the same stored data, and several count the whole catalogue,
// so a test that adds a template or favourite must remove it again. The slots run in the order
// they are declared, with the restart test last because it stops and starts the shared process.
class ServiceCatalogueTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    // Set once in initTestCase. The first belongs to an ordinary user and the second to the admin
    // number, and the write tests need both to tell a missing role from a missing login.
    std::string m_token, m_adminToken;

    Json tags(const std::string& resource) {
        return m_service.api("GET", "/v1/tags?resource=" + resource).data();
    }
    // Looks a tag up by its displayed name, since ids are given out by the service. The name must
    // match exactly, and each call fetches the full tag list again.
    int64_t tagId(const std::string& resource, const std::string& name) {
        for (const auto& t : tags(resource))
            if (t["name"] == name)
                return t["id"];
        // In an id list 0 means "no tag", so a misspelt name does not fail here. The template
        // would be sent without that tag, and the fault shows only where the ids are compared.
        return 0;
    }
    // The query is appended as it stands, so text outside plain ASCII must already be
    // percent-encoded. Without a token the request is made as a visitor, which the favourites test
    // relies on.
    Reply list(const std::string& query, const std::string& token = {}) {
        return m_service.api("GET", "/v1/templates?" + query, nullptr, token);
    }
    // Builds a body that is valid in every field, so a test can spoil one field and know what
    // caused the refusal. The size appears twice, in the record and in the document, and both must
    // be changed together. Labels and styles are [0], which the service stores as an empty list.
    Json templateBody(const std::string& type, const std::string& title) {
        return Json{{"type", type},          {"colorIds", {tagId("template_color", "蓝色")}},
                    {"styleIds", {0}},       {"ratioIds", {tagId("template_ratio", "1:1")}},
                    {"labelIds", {0}},       {"title", title},
                    {"description", "说明"}, {"width", 800.0},
                    {"height", 800.0},       {"structureData", document(800, 800)},
                    {"thumbnailUrl", ""}};
    }

private Q_SLOTS:
    // No --sms-interval is passed, so the normal wait between codes applies. Each number logs in
    // just once and the tokens are kept for all tests.
    void initTestCase() {
        QVERIFY(m_service.start({"--admin-phone", "13700000009"}));
        m_token = m_service.login("13700000001");
        m_adminToken = m_service.login("13700000009");
        // Stops the whole run when a login failed. With an empty token the role and favourites
        // tests would fail for misleading reasons.
        QVERIFY(!m_token.empty() && !m_adminToken.empty());
    }

    // One row per resource, named after it, so a failure says which tag list is wrong and the
    // others still run.
    void everyTagResourceHasTags_data() {
        QTest::addColumn<QString>("resource");
        for (const char* r : {"template_color", "template_style", "template_ratio", "template_card_label",
                              "template_song_label", "template_poster_label", "asset_mask", "material_type",
                              "asset_font", "preset_text_effect", "asset_texture"})
            QTest::newRow(r) << QString(r);
    }
    void everyTagResourceHasTags() {
        QFETCH(QString, resource);
        const Reply r = m_service.api("GET", "/v1/tags?resource=" + resource.toStdString());
        QCOMPARE(r.code(), 0);
        const Json data = r.data();
        // The check for an empty list has to come first, because data[0] is read next.
        QVERIFY(data.is_array() && !data.empty());
        const Json& first = data[0];
        // Collects the keys in the order they were sent. Comparing lists and not sets means that a
        // moved key fails just like a missing one.
        std::vector<std::string> keys;
        for (auto it = first.begin(); it != first.end(); ++it)
            keys.push_back(it.key());
        QCOMPARE(keys, (std::vector<std::string>{"id", "resource", "parentId", "name", "value", "coverUrl",
                                                 "createdAt", "updatedAt"}));
        // Every tag must belong to the requested resource, which shows that the filter is applied.
        for (const auto& t : data)
            QCOMPARE(t["resource"].get<std::string>(), resource.toStdString());
        // Colour tags carry a colour as their value: a hash and six lowercase hex digits.
        // "#1a2b3c" passes, while "#1A2B3C" and "#abc" do not.
        if (resource == "template_color")
            for (const auto& t : data)
                QVERIFY(QRegularExpression("^#[0-9a-f]{6}$")
                            .match(QString::fromStdString(t["value"].get<std::string>()))
                            .hasMatch());
    }

    // An unknown resource is a valid question with no results, while leaving the parameter out is
    // an error.
    void unknownTagResourceGivesAnEmptyList() {
        QCOMPARE(m_service.api("GET", "/v1/tags?resource=nothing").data(), Json::array());
        QCOMPARE(m_service.api("GET", "/v1/tags").code(), 400);
    }

    void catalogueDefaultQueryListsEachKind_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("card") << "card";
        QTest::newRow("song") << "song";
        QTest::newRow("poster") << "poster";
    }
    void catalogueDefaultQueryListsEachKind() {
        // The first page as the catalogue pages send it: bare keys for empty filters.
        QFETCH(QString, type);
        // Four ways to say "no filter" are mixed here: a key without a value, an id of 0, an empty
        // keyword and false. None of them may narrow the list or be refused as malformed.
        const Reply r = list("offset=1&limit=40&type=" + type.toStdString() +
                             "&colorId&ratioId&styleId&labelId=0&searchKeyword=&isFavorite=false");
        QCOMPARE(r.code(), 0);
        const Json data = r.data();
        QCOMPARE(data["offset"].get<int>(), 1);
        QCOMPARE(data["limit"].get<int>(), 40);
        QVERIFY(data["total"].get<int>() >= 4);
        // Holds only while all templates of a kind fit on one page. If the seed grows past 40 of a
        // kind, the limit in the query must grow with it.
        QCOMPARE(data["list"].size(), size_t(data["total"].get<int>()));
        const Json& first = data["list"][0];
        std::vector<std::string> keys;
        for (auto it = first.begin(); it != first.end(); ++it)
            keys.push_back(it.key());
        // A list entry has these 18 keys and leaves out structureData. The document comes only
        // with the details of a single template, which keeps the pages small.
        QCOMPARE(keys, (std::vector<std::string>{"id", "type", "colorIds", "colors", "styleIds", "styles",
                                                 "ratioIds", "ratios", "labelIds", "labels", "isFavorite",
                                                 "title", "description", "thumbnailUrl", "width", "height",
                                                 "createdAt", "updatedAt"}));
        for (const auto& t : data["list"]) {
            QCOMPARE(t["type"].get<std::string>(), type.toStdString());
            QVERIFY(!t["thumbnailUrl"].get<std::string>().empty());
            QVERIFY(t["width"].get<double>() > 0 && t["height"].get<double>() > 0);
        }
        // The song page never sends a label.
        QCOMPARE(list("offset=1&limit=30&type=" + type.toStdString() + "&labelId").data()["total"],
                 data["total"]);
    }

    // Each row ties together the query key, the resource its tags come from and the field that
    // holds the ids in a template. The label row uses the card labels because the test lists cards
    // only.
    void catalogueFiltersNarrowTheList_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("family");
        QTest::newRow("colour") << "colorId"
                                << "template_color"
                                << "colorIds";
        QTest::newRow("ratio") << "ratioId"
                               << "template_ratio"
                               << "ratioIds";
        QTest::newRow("style") << "styleId"
                               << "template_style"
                               << "styleIds";
        QTest::newRow("label") << "labelId"
                               << "template_card_label"
                               << "labelIds";
    }
    // Filters by every tag of a family in turn and adds up the totals. If the filter works, the
    // sums cover all cards exactly once. Ten cards split 4, 3 and 3 over three tags give 10 again,
    // while a filter that is ignored would give 30.
    void catalogueFiltersNarrowTheList() {
        QFETCH(QString, key);
        QFETCH(QString, resource);
        QFETCH(QString, family);
        const int all = list("type=card").data()["total"];
        int seen = 0;
        for (const auto& tag : tags(resource.toStdString())) {
            const int64_t id = tag["id"];
            const Json data =
                list("offset=1&limit=100&type=card&" + key.toStdString() + "=" + std::to_string(id)).data();
            for (const auto& t : data["list"]) {
                const Json& ids = t[family.toStdString()];
                // Every hit must really carry the tag. The sum alone could be right by chance with
                // the wrong cards. The template is printed on failure.
                QVERIFY2(std::find(ids.begin(), ids.end(), Json(id)) != ids.end(), t.dump().c_str());
            }
            // A card with two tags of a family would be counted twice and one with none would be
            // missed. Seeded cards must keep to one tag each, or this sum breaks.
            seen += data["total"].get<int>();
        }
        // every seeded card carries exactly one tag of each family
        QCOMPARE(seen, all);
    }

    void catalogueSearchPagingAndOrder() {
        // keyword with spaces around it, and across kinds when no type is given
        const Json found = list("searchKeyword=%20%E6%AD%8C%E5%8D%95%20&type").data(); // " 歌单 "
        // The spaces around the keyword must be trimmed and the bare type key ignored, otherwise
        // nothing or too little would be found.
        QVERIFY(found["total"].get<int>() >= 3);
        // A hit may come from the title or from the description, so either one is enough.
        for (const auto& t : found["list"])
            QVERIFY(t["title"].get<std::string>().find("歌单") != std::string::npos ||
                    t["description"].get<std::string>().find("歌单") != std::string::npos);
        QCOMPARE(list("searchKeyword=%E6%B2%A1%E6%9C%89%E8%BF%99%E4%B8%AA").data()["total"], 0);
        // a keyword longer than any title finds nothing (an empty page, not an error)
        const Reply longSearch = list("searchKeyword=" + std::string(1000, 'x'));
        QCOMPARE(longSearch.code(), 0);
        QCOMPARE(longSearch.data()["total"], 0);

        // pages of 5 cover the whole list once
        const int total = list("limit=5").data()["total"];
        std::set<int64_t> ids;
        // Rounds the page count up: 12 templates give (12 + 4) / 5 = 3 pages, and 10 give exactly
        // 2. Pages are numbered from 1.
        for (int page = 1; page <= (total + 4) / 5; ++page) {
            const Json data = list("offset=" + std::to_string(page) + "&limit=5").data();
            QVERIFY(data["list"].size() <= 5);
            // insert reports false for an id already seen, so a template that shows up on two
            // pages fails here. The size check after the loop catches templates that were skipped.
            for (int64_t id : idsOf(data["list"]))
                QVERIFY(ids.insert(id).second);
        }
        QCOMPARE(int(ids.size()), total);
        // A page beyond the end is an empty list and not an error.
        QCOMPARE(list("offset=99&limit=5").data()["list"], Json::array());

        // "最新" is newest first; "最热" follows the views
        const Json newest = list("orderBy=id&limit=100").data()["list"];
        // Starts at 1 because each entry is compared with the one before it. The comparison is
        // strict, so equal ids fail too.
        for (size_t i = 1; i < newest.size(); ++i)
            QVERIFY(newest[i - 1]["id"].get<int64_t>() > newest[i]["id"].get<int64_t>());
        // The last entry of the newest-first list is the oldest template. Its place at the end of
        // the id order makes it clear that a first place by views comes from the requests below.
        const int64_t last = newest.back()["id"];
        // Each fetch of the details counts as a view, even without a login. The 150 fetches must
        // lift this template above every other one, so a seed with higher view counts would need
        // more.
        for (int i = 0; i < 150; ++i)
            m_service.api("GET", "/v1/templates/" + std::to_string(last));
        QCOMPARE(list("orderBy=viewCount&limit=1").data()["list"][0]["id"].get<int64_t>(), last);
    }

    // Each row spoils a single parameter. An offset of 0 is among them because it is a page number
    // and the first page is 1.
    void badCatalogueQueriesAreRefused_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("type") << "type=video";
        QTest::newRow("colour") << "colorId=red";
        QTest::newRow("order") << "orderBy=title";
        QTest::newRow("favourite") << "isFavorite=maybe";
        QTest::newRow("page") << "offset=0";
    }
    void badCatalogueQueriesAreRefused() {
        QFETCH(QString, query);
        const Reply r = list(query.toStdString());
        QVERIFY(r.isEnvelope());
        QCOMPARE(r.code(), 400);
        QVERIFY(!r.message().empty());
    }

    // Opens every seeded template with the reader the editor uses and notes which kinds of widget
    // and text effects occur. The sets are filled across all templates and compared only at the
    // end, so the seed as a whole must show each feature, not each template.
    void seededDocumentsOpenInTheEditor() {
        const Json all = list("limit=100").data()["list"];
        // Twelve matches the four templates of each of the three kinds that the default query test
        // asks for.
        QVERIFY(all.size() >= 12);
        std::set<std::string> kinds, textAxes, features;
        for (const auto& item : all) {
            const Reply r =
                m_service.api("GET", "/v1/templates/" + std::to_string(item["id"].get<int64_t>()));
            QCOMPARE(r.code(), 0);
            const Json detail = r.data();
            // The three fields beyond the 18 of a list entry include structureData, which must
            // come last.
            QCOMPARE(detail.size(), size_t(21));
            QCOMPARE(detail.begin().key(), std::string("id"));
            QCOMPARE((--detail.end()).key(), std::string("structureData"));
            const auto read = CardDocumentReader::readJson(detail["structureData"]);
            // Names the template and gives the reader's own message, since one loop covers the
            // whole catalogue. The value is read next and exists only after a successful read.
            QVERIFY2(read.ok(),
                     (item["title"].get<std::string>() + ": " + read.detail.toStdString()).c_str());
            // The width is stored in the record and again inside the document, and the two must
            // agree.
            QCOMPARE(read.value->width, detail["width"].get<double>());
            for (const auto& w : detail["structureData"]["widgets"]) {
                kinds.insert(w["type"]);
                if (w["type"] == "text") {
                    const Json& t = w["textWidget"];
                    textAxes.insert(t["textAxis"]);
                    // Text can bend either way, so any value other than 0 counts as curved.
                    if (t["curvature"].get<double>() != 0)
                        features.insert("curved");
                    if (t["fontStrokeWidth"].get<double>() > 0)
                        features.insert("stroke");
                    if (t["fontShadow"].is_array() && !t["fontShadow"].empty())
                        features.insert("shadow");
                    if (t["gradient"].is_array())
                        features.insert("gradient");
                    // The font address is text only when the document names a font of its own. It
                    // is used directly as a request path, so seeded documents must hold paths that
                    // this service can serve.
                    if (t["fontUrl"].is_string()) {
                        features.insert("font");
                        // the font the document names is downloadable
                        QCOMPARE(m_service.request("GET", t["fontUrl"]).status, 200);
                    }
                }
                // A mask needs both the clip path itself and the id it came from; one without the
                // other does not count.
                if (w["type"] == "image" && w["clipPath"].is_array() && w["clipPathId"].is_number())
                    features.insert("mask");
                // The type is tested first, so shapeWidget is read only for shapes. Four numbers
                // in centerSlice mark a shape with a stretchable middle.
                if (w["type"] == "shape" && w["shapeWidget"]["centerSlice"].size() == 4)
                    features.insert("nine-patch");
            }
            QCOMPARE(m_service.request("GET", detail["thumbnailUrl"]).status, 200);
        }
        // The sets must match exactly. A kind of widget missing from the seed fails, and so does a
        // new one until it is added here.
        QCOMPARE(kinds, (std::set<std::string>{"text", "image", "shape", "video"}));
        QCOMPARE(textAxes, (std::set<std::string>{"horizontal", "vertical"}));
        QCOMPARE(features, (std::set<std::string>{"curved", "stroke", "shadow", "gradient", "font", "mask",
                                                  "nine-patch"}));
        QCOMPARE(m_service.api("GET", "/v1/templates/999999").code(), 404);
    }

    void favouritesFilterTheCatalogue() {
        const int64_t id = list("type=poster").data()["list"][0]["id"];
        // The same body is used to add and to remove the favourite, as DELETE also reads the
        // resource and id from its body.
        const Json fav{{"resource", "template"}, {"relationId", id}};
        // Starting from zero makes the later count of 1 meaningful. It holds as long as no earlier
        // test leaves a favourite behind for this user.
        QCOMPARE(list("isFavorite=true", m_token).data()["total"], 0);
        QCOMPARE(m_service.api("POST", "/v1/favorites", fav, m_token).code(), 0);
        const Json mine = list("isFavorite=true&type=poster", m_token).data();
        QCOMPARE(mine["total"], 1);
        QCOMPARE(mine["list"][0]["isFavorite"], true);
        QCOMPARE(list("isFavorite=true", m_adminToken).data()["total"], 0); // favourites are per user
        QCOMPARE(list("isFavorite=true").data()["total"], 0);               // and need a login
        // Removing the favourite tests the call and also restores the state for the tests that
        // follow.
        QCOMPARE(m_service.api("DELETE", "/v1/favorites", fav, m_token).code(), 0);
        QCOMPARE(list("isFavorite=true", m_token).data()["total"], 0);
        QCOMPARE(
            m_service
                .api("POST", "/v1/favorites", Json{{"resource", "template"}, {"relationId", 999999}}, m_token)
                .code(),
            404);
    }

    void templateWritesNeedTheAdminRole() {
        // The body is valid, so a refusal can only be about who is asking. A logged-in user
        // without the role gets 403, while a request without a token gets code 1.
        const Json body = templateBody("card", "普通用户的模板");
        const int before = list("").data()["total"];
        Reply r = m_service.api("POST", "/v1/templates", body, m_token);
        QCOMPARE(r.code(), 403);
        QCOMPARE(m_service.api("POST", "/v1/templates", body).code(), 1);
        const int64_t seeded = list("").data()["list"][0]["id"];
        QCOMPARE(m_service.api("PATCH", "/v1/templates/" + std::to_string(seeded), body, m_token).code(),
                 403);
        QCOMPARE(m_service.api("DELETE", "/v1/templates", Json{{"ids", {seeded}}}, m_token).code(), 403);
        // An unchanged total shows that no refused create or delete took effect.
        QCOMPARE(list("").data()["total"].get<int>(), before);
    }

    void adminCreatesUpdatesAndDeletesATemplate() {
        Reply r = m_service.api("POST", "/v1/templates", templateBody("card", "管理员模板"), m_adminToken);
        QCOMPARE(r.code(), 0);
        const Json created = r.data();
        const int64_t id = created["id"];
        // The ids must come back as sent. This also catches a tag name that was not found: tagId
        // would give 0 here, but the service would have stored an empty list.
        QCOMPARE(created["colorIds"], Json::array({tagId("template_color", "蓝色")}));
        QCOMPARE(created["styleIds"], Json::array()); // [0] means none
        QCOMPARE(created["structureData"], document(800, 800));
        // Searches for the start of the title, percent-encoded. It has to run before the rename,
        // after which the word is gone.
        QCOMPARE(list("searchKeyword=%E7%AE%A1%E7%90%86%E5%91%98").data()["total"], 1);

        Json update = templateBody("poster", "改名后的模板");
        // Each kind of template has its own label resource, so the change from card to poster
        // needs a poster label to go with it.
        update["labelIds"] = {tagId("template_poster_label", "活动海报")};
        r = m_service.api("PATCH", "/v1/templates/" + std::to_string(id), update, m_adminToken);
        QCOMPARE(r.code(), 0);
        QCOMPARE(r.data()["type"], "poster");
        QCOMPARE(r.data()["labels"][0]["name"], "活动海报");

        // a label of another kind, a document that is not an object, a missing size
        Json bad = templateBody("poster", "x");
        // This is a real tag, but one for cards, so the service must check the label against the
        // template's kind and not merely that it exists.
        bad["labelIds"] = {tagId("template_card_label", "歌词卡")};
        QCOMPARE(m_service.api("PATCH", "/v1/templates/" + std::to_string(id), bad, m_adminToken).code(),
                 400);
        bad = templateBody("card", "x");
        bad["structureData"] = "{not json";
        QCOMPARE(m_service.api("POST", "/v1/templates", bad, m_adminToken).code(), 400);
        bad = templateBody("card", "x");
        // An object is not enough; without width and height the document is refused.
        bad["structureData"] = Json{{"widgets", Json::array()}};
        QCOMPARE(m_service.api("POST", "/v1/templates", bad, m_adminToken).code(), 400);
        // The refused update carried the title "x", so the old title shows that nothing was
        // written before the error was found.
        QCOMPARE(m_service.api("GET", "/v1/templates/" + std::to_string(id)).data()["title"], "改名后的模板");

        // deleting a list with an unknown id deletes nothing
        QCOMPARE(m_service.api("DELETE", "/v1/templates", Json{{"ids", {id, 999999}}}, m_adminToken).code(),
                 404);
        QCOMPARE(m_service.api("GET", "/v1/templates/" + std::to_string(id)).code(), 0);
        // Completes the test and also takes the template out of the catalogue again, so that the
        // counts return to the seeded state.
        QCOMPARE(m_service.api("DELETE", "/v1/templates", Json{{"ids", {id}}}, m_adminToken).code(), 0);
        QCOMPARE(m_service.api("GET", "/v1/templates/" + std::to_string(id)).code(), 404);
    }

    // Stops the process and starts it again through the same object. Seeding a second time on top
    // of the kept data would raise the total.
    void seedIsMadeOnceAndSurvivesARestart() {
        const Json before = list("limit=100").data();
        m_service.stop();
        QVERIFY(m_service.start({"--admin-phone", "13700000009"}));
        QCOMPARE(list("limit=100").data()["total"], before["total"]);
        // An exact count, so adding a colour to the seed means changing it here.
        QCOMPARE(tags("template_color").size(), size_t(9));
        // the theme fonts the client fetches at start-up
        for (const char* name : {"HarmonyOS_Sans_SC_Medium.zip", "HarmonyOS_Sans_SC_Bold.zip"}) {
            const Reply r = m_service.request("GET", std::string("/app_assets/fonts/") + name);
            QCOMPARE(r.status, 200);
            // A zip file begins with the bytes PK 03 04. Together with the size check this rules
            // out an error page or an empty archive sent with status 200.
            QVERIFY(r.raw.size() > 1000 && r.raw.compare(0, 4, "PK\x03\x04") == 0);
        }
    }
};

MIVORA_TEST(ServiceCatalogueTest)
#include "tst_service_catalogue.moc"
