// The card and tool areas against a local server.
#include "api_case.h"
#include "test_wait.h"

#include "common/api/api_tool_provider.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

using apicase::expect;

namespace {

// Both the create and the update case send this body, and checkTemplateBody compares against these
// same numbers, so a change here needs the matching change there. thumbnailUrl is left unset on
// purpose of the check: the request must then carry it as an empty string.
TemplateBody sampleBody() {
    TemplateBody b;
    b.type = TemplateType::poster;
    // An id of 0 is a real entry. The body must hold colorIds as [0], so a writer that dropped
    // zero ids would fail the check.
    b.colorIds = {0};
    b.styleIds = {4, 5};
    b.ratioIds = {0};
    b.labelIds = {9};
    b.title = QStringLiteral("海报");
    b.description = QStringLiteral("说明");
    b.width = 320;
    b.height = 480;
    b.structureData.width = 320;
    b.structureData.height = 480;
    return b;
}

// Gives an empty string when the body is right, otherwise a short text naming the first group that
// differs. Tag ids, type, sizes and cover are compared by value; ratioIds, labelIds, title and
// description are covered by the key list.
QString checkTemplateBody(const Json& body) {
    const QStringList keys{"type",        "colorIds", "styleIds", "ratioIds",      "labelIds",    "title",
                           "description", "width",    "height",   "structureData", "thumbnailUrl"};
    // The lists are compared whole and in order, so a missing, an extra or a moved key fails here.
    // This must come first: indexing a const Json with a key it lacks is undefined, and the checks
    // below index freely.
    if (apicase::keysOf(body) != keys)
        return QStringLiteral("keys: ") + apicase::keysOf(body).join(',');
    if (body["type"] != "poster" || body["colorIds"] != Json::array({0}) ||
        body["styleIds"] != Json::array({4, 5}))
        return QStringLiteral("type or tag ids");
    // The float test is separate because 320 and 320.0 compare equal in this Json type. Without it
    // a width written as an integer would pass.
    if (!body["width"].is_number_float() || body["width"] != 320.0 || body["thumbnailUrl"] != "")
        return QStringLiteral("size or cover");
    if (body["structureData"]["height"] != 480.0)
        return QStringLiteral("structureData");
    return {};
}

// Lets one case builder drive four provider calls. These calls return a plain vector instead of an
// optional, so a failed request can be seen only as an empty list.
std::vector<TagEntity> tagsOf(ApiService& api, int family) {
    ApiCardProvider& p = api.cardProvider();
    switch (family) {
    case 0:
        return testkit::waitFor(p.getLabelTags(QStringLiteral("template_song_label")));
    case 1:
        return testkit::waitFor(p.getStyleTags());
    case 2:
        return testkit::waitFor(p.getRatioTags());
    // Number 3 lands here and means the colour tags. Any other unlisted number does too, so a new
    // family needs its own case above or it silently asks for colours.
    default:
        return testkit::waitFor(p.getColorTags());
    }
}

// family picks the provider call and resource gives the query the server must see, so the two have
// to match: 2 goes with template_ratio, for example. The lambdas take family by value because the
// case is kept long after this function returns. In the closing reply the id is text, which must
// leave the list empty.
ApiCase tagCase(const char* name, int family, const char* resource) {
    return {name,
            "GET",
            QStringLiteral("/api/v1/tags?resource=") + QLatin1String(resource),
            {},
            {},
            true,
            R"({"code":0,"data":[{"id":1,"name":"红"},{"id":2,"name":"蓝"}]})",
            [family](ApiService& api) -> QString {
                const auto tags = tagsOf(api, family);
                // The size is tested first so that tags[1] exists. Looking at the second name
                // checks that order and non-ASCII text both survive.
                return tags.size() == 2 && tags[1].name == QStringLiteral("蓝") ? QString()
                                                                                : QStringLiteral("tags");
            },
            [family](ApiService& api) { return tagsOf(api, family).empty(); },
            R"({"code":0,"data":[{"id":"one"}]})"};
}

// The table is built on first use and lives until the program ends, so the row setup and the row
// run see the same cases in the same order. In each row the first lambda returns an empty string
// on success and a reason otherwise, while the second returns true when the provider reported
// failure. A closing JSON text, where given, is a reply with code 0 whose data has a wrong shape.
const std::vector<ApiCase>& cases() {
    static const std::vector<ApiCase> all = {
        {"template list",
         "GET",
         "/api/v1/templates?offset=1&limit=20&type=card&colorId&searchKeyword=&isFavorite=false",
         {},
         {},
         false,
         R"({"code":0,"data":{"offset":1,"limit":20,"total":1,"list":[{"id":3,"type":"song","title":"歌"}]}})",
         [](ApiService& api) -> QString {
             // Assignment order is the order in the query. The three odd values are written
             // differently: null gives a bare colorId with no equals sign, an empty string gives
             // searchKeyword= and false gives isFavorite=false.
             Json q = Json::object();
             q["offset"] = 1;
             q["limit"] = 20;
             q["type"] = "card";
             q["colorId"] = nullptr;
             q["searchKeyword"] = "";
             q["isFavorite"] = false;
             const auto page = testkit::waitFor(api.cardProvider().getTemplatesList(q));
             if (!page || !page->list || page->list->size() != 1)
                 return QStringLiteral("no page");
             // Each expect yields an empty string or a message, so joining them reports both
             // mismatches at once. The query asks for card while the reply holds a song, which
             // shows that the type is read from the reply.
             return expect(page->list->at(0).type == TemplateType::song, true, "type") +
                    expect(page->total.value_or(0), qint64(1), "total");
         },
         [](ApiService& api) {
             return !testkit::waitFor(api.cardProvider().getTemplatesList(Json::object()));
         },
         R"({"code":0,"data":{"list":[{"id":3,"type":"sticker"}]}})"},
        {"template detail",
         "GET",
         "/api/v1/templates/42",
         {},
         {},
         false,
         R"({"code":0,"data":{"id":42,"title":"卡","isFavorite":true,"structureData":{"width":100,"height":200}}})",
         [](ApiService& api) -> QString {
             const auto d = testkit::waitFor(api.cardProvider().getTemplateDetail(42));
             if (!d || !d->structureData)
                 return QStringLiteral("no detail");
             // structureData was tested above because it is optional in the record; a reply
             // without it still needs a clear message instead of a bad dereference.
             return expect(d->id.value_or(0), qint64(42), "id") +
                    expect(d->structureData->height, 200.0, "height");
         },
         [](ApiService& api) { return !testkit::waitFor(api.cardProvider().getTemplateDetail(42)); },
         R"({"code":0,"data":{"id":"42"}})"},
        {"create template",
         "POST",
         "/api/v1/templates",
         {},
         checkTemplateBody,
         false,
         R"({"code":0,"msg":"ok","data":{"id":5}})",
         [](ApiService& api) -> QString {
             // This call hands back the whole envelope, with data still as raw Json, so the id is
             // looked up by key instead of through a record field.
             const auto env = testkit::waitFor(api.cardProvider().createTemplates(sampleBody()));
             if (!env || !env->data)
                 return QStringLiteral("no envelope");
             return expect((*env->data)["id"] == 5, true, "data");
         },
         [](ApiService& api) { return !testkit::waitFor(api.cardProvider().createTemplates(sampleBody())); }},
        {"update template",
         "PATCH",
         "/api/v1/templates/7",
         {},
         checkTemplateBody,
         false,
         R"({"code":0,"data":{"id":7}})",
         [](ApiService& api) -> QString {
             // The id 7 goes into the path alone. The body check is the one used for creating, and
             // its exact key list has no room for an id.
             const auto env = testkit::waitFor(api.cardProvider().updateTemplates(7, sampleBody()));
             return expect(env && env->code == 0, true, "envelope");
         },
         [](ApiService& api) {
             return !testkit::waitFor(api.cardProvider().updateTemplates(7, sampleBody()));
         }},
        {"delete templates",
         "DELETE",
         "/api/v1/templates",
         R"({"ids":[1,2]})",
         {},
         false,
         R"({"code":0})",
         [](ApiService& api) -> QString {
             return expect(testkit::waitFor(api.cardProvider().deleteTemplates({1, 2})), true, "result");
         },
         [](ApiService& api) {
             return !testkit::waitFor(api.cardProvider().deleteTemplates({1, 2}));
         }},
        tagCase("label tags", 0, "template_song_label"),
        tagCase("style tags", 1, "template_style"),
        tagCase("ratio tags", 2, "template_ratio"),
        tagCase("color tags", 3, "template_color"),
        {"matting",
         "POST",
         "/api/v1/tools/matting",
         R"({"fileUrl":"/asset/a.png"})",
         {},
         false,
         R"({"code":0,"data":{"id":12.9,"input":{"fileUrl":"/asset/a.png"},"result":{"code":0,"result":"http://h/cut.png"}}})",
         [](ApiService& api) -> QString {
             const auto m = testkit::waitFor(api.toolProvider().matting(Json{{"fileUrl", "/asset/a.png"}}));
             if (!m || !m->result)
                 return QStringLiteral("no record");
             // The reply's id is 12.9 and must read as 12: the fraction is cut off, where rounding
             // would give 13. The address sits two levels down, in the result field of the result
             // object.
             return expect(m->id.value_or(0), qint64(12), "id") +
                    expect(m->result->result.value_or(QString()), QStringLiteral("http://h/cut.png"), "url");
         },
         [](ApiService& api) {
             return !testkit::waitFor(api.toolProvider().matting(Json{{"fileUrl", "/k"}}));
         },
         R"({"code":0,"data":{"id":"12"}})"},
        {"ocr",
         "POST",
         "/api/v1/tools/ocr",
         R"({"fileUrl":"/asset/b.png"})",
         {},
         false,
         R"({"code":0,"data":{"id":1,"result":{"log_id":8,"words_result":[{"words":"一"},{"words":"二"}],"words_result_num":2}}})",
         [](ApiService& api) -> QString {
             const auto t = testkit::waitFor(api.toolProvider().ocrImage(Json{{"fileUrl", "/asset/b.png"}}));
             // Record, result and line list are each optional and are tested from the outside in.
             // The closing reply puts an object where the line list belongs, and that must fail
             // the whole call.
             if (!t || !t->result || !t->result->words_result)
                 return QStringLiteral("no lines");
             return expect(int(t->result->words_result->size()), 2, "lines") +
                    expect(t->result->words_result->at(1).words.value_or(QString()), QStringLiteral("二"),
                           "line");
         },
         [](ApiService& api) {
             return !testkit::waitFor(api.toolProvider().ocrImage(Json{{"fileUrl", "/k"}}));
         },
         R"({"code":0,"data":{"result":{"words_result":{"words":"一"}}}})"},
        {"extract",
         "POST",
         "/api/v1/tools/extract",
         R"({"resource":"extract_video","content":"看 https://v.example/x"})",
         {},
         false,
         R"({"code":0,"data":{"id":2,"result":{"text":"t","medias":[{"resource_url":"http://v/1.mp4","media_type":"video"}],"overseas":0}}})",
         [](ApiService& api) -> QString {
             // The content is free text with a link inside it. The expected body holds the same
             // text, so it must be sent as given, not cut down to the link.
             const auto e = testkit::waitFor(api.toolProvider().extractVideo(
                 Json{{"resource", "extract_video"}, {"content", "看 https://v.example/x"}}));
             if (!e || !e->result || !e->result->medias || e->result->medias->size() != 1)
                 return QStringLiteral("no media");
             return expect(e->result->medias->at(0).media_type.value_or(QString()), QStringLiteral("video"),
                           "type");
         },
         [](ApiService& api) {
             return !testkit::waitFor(api.toolProvider().extractVideo(Json{{"resource", "extract_video"}}));
         },
         R"({"code":0,"data":{"result":{"medias":[{"resource_url":5}]}}})"},
    };
    return all;
}

} // namespace

class TstCardToolApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row as well as after each test, so a host set for one row
    // cannot reach the next.
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void calls_data() { apicase::addRows(cases()); }
    void calls() { apicase::runRow(cases()); }

    void toolRecordsReadAndWrite() {
        // A missing part is written back as null; an empty media list stays a list.
        const auto m = MattingImageEntity::tryFromJson(Json{{"id", 3}, {"result", {{"result", "u"}}}});
        QVERIFY(m);
        // The whole text is compared, which pins the key order as well as the nulls. The input has
        // no code inside result, so code must come out as null there, next to the url that was
        // given.
        QCOMPARE(QString::fromStdString(json::dump(m->toJson()).toStdString()),
                 QStringLiteral(R"({"id":3,"userId":null,"input":null,"result":{"code":null,"result":"u"},)"
                                R"("createdAt":null,"updatedAt":null})"));
        // A missing words_result must stay an empty optional, so that callers can tell it from a
        // list with no lines.
        const auto t = ImageToTextEntity::tryFromJson(Json{{"result", {{"log_id", 1}}}});
        QVERIFY(t && t->result && !t->result->words_result);
        const auto e = ExtractResult::tryFromJson(Json{{"result", {{"medias", Json::array()}}}});
        QVERIFY(e && e->result->medias && e->result->medias->empty());
    }
};

// The class has Q_OBJECT inside a source file, so the moc output has to be included after it.
MIVORA_TEST(TstCardToolApi)
#include "tst_card_tool_api.moc"
