// The asset area against a local server.
#include "api_case.h"
#include "test_wait.h"

#include "common/api/api_asset_provider.h"

using apicase::expect;

namespace {

// Keeps the entries in the order given, since the targets are compared as text. Null entries stay
// in, so that it is the provider that has to drop them.
Json query(std::initializer_list<std::pair<const char*, Json>> entries) {
    Json q = Json::object();
    for (const auto& [k, v] : entries)
        q[k] = v;
    return q;
}

// A paged list: the query goes out without its null entries; one item comes back.
template <class R, class Call>
ApiCase listCase(const char* name, const char* target, Json q, const char* item, Call call,
                 const char* badItem) {
    // No body is expected, and silent is false, so the rejected run must show a toast. The item is
    // pasted into a one-element list for the success run, and badItem into an envelope with code 0
    // that must fail without a toast.
    return {name,
            "GET",
            QString::fromLatin1(target),
            {},
            {},
            false,
            std::string(R"({"code":0,"data":{"offset":1,"limit":50,"total":1,"list":[)") + item + "]}}",
            [q, call](ApiService& api) -> QString {
                // Naming the type ties R to what the call returns; a row with the wrong entity
                // would not compile.
                const std::optional<PagingData<R>> page = testkit::waitFor(call(api.assetProvider(), q));
                if (!page || !page->list || page->list->size() != 1)
                    return QStringLiteral("no page");
                // Each sample item therefore needs the id 11; a missing id is reported as 0.
                return expect(page->list->at(0).id.value_or(0), qint64(11), "id");
            },
            [q, call](ApiService& api) { return !testkit::waitFor(call(api.assetProvider(), q)); },
            std::string(R"({"code":0,"data":{"list":[)") + badItem + "]}}"};
}

// Tag getters return a plain vector, so failure shows as an empty one. No bad reply is given, and
// run() then leaves out its third part.
ApiCase tagCase(const char* name, const char* resource,
                QCoro::Task<std::vector<TagEntity>> (ApiAssetProvider::*getter)()) {
    return {name,
            "GET",
            QStringLiteral("/api/v1/tags?resource=") + QLatin1String(resource),
            {},
            {},
            false,
            R"({"code":0,"data":[{"id":1,"name":"常用"}]})",
            [getter](ApiService& api) -> QString {
                // The inner parentheses are needed: a call binds tighter than .* does.
                const auto tags = testkit::waitFor((api.assetProvider().*getter)());
                return tags.size() == 1 ? QString() : QStringLiteral("tags");
            },
            [getter](ApiService& api) { return testkit::waitFor((api.assetProvider().*getter)()).empty(); }};
}

// Three path elements; the one whose "d" is not first is not taken.
const char* const svgReply =
    "<svg><path d=\"M0 0L1 1Z\"/><path  d=\"M2 2\"/><path fill=\"red\" d=\"M9 9\"/></svg>";

// Built once and handed out by reference, so the index that calls_data() stores for a row names
// the same case when calls() runs it.
const std::vector<ApiCase>& cases() {
    using P = ApiAssetProvider;
    // In the targets a null tagId is missing, while the empty searchKeyword of the fonts row still
    // goes out as "searchKeyword=". A tagId of 3 is sent as "tagId=3".
    static const std::vector<ApiCase> all = {
        listCase<FontEntity>(
            "fonts", "/api/v1/asset_fonts?offset=1&limit=30&resource=asset_font&source=system&searchKeyword=",
            query({{"offset", 1},
                   {"limit", 30},
                   {"resource", "asset_font"},
                   {"source", "system"},
                   {"tagId", nullptr},
                   {"searchKeyword", ""}}),
            R"({"id":11,"title":"黑体"})", [](P& p, Json q) { return p.getFontNewList(q); },
            R"({"id":11,"isHot":"yes"})"),
        listCase<AssetsEntity>(
            "masks", "/api/v1/asset_masks?offset=1&limit=50",
            query({{"offset", 1}, {"limit", 50}, {"tagId", nullptr}}), R"({"id":11})",
            [](P& p, Json q) { return p.getAssetMaskList(q); }, R"({"id":"11"})"),
        listCase<AssetsEntity>(
            "textures", "/api/v1/asset_textures?offset=2&limit=50&tagId=3",
            query({{"offset", 2}, {"limit", 50}, {"tagId", 3}}), R"({"id":11})",
            [](P& p, Json q) { return p.getAssetTextureList(q); }, R"({"title":[1]})"),
        listCase<AssetsEntity>(
            "text effects", "/api/v1/preset_text_effects?offset=1&limit=50",
            query({{"offset", 1}, {"limit", 50}, {"tagId", nullptr}}),
            R"({"id":11,"extension":{"text":"保留"}})",
            [](P& p, Json q) { return p.getAssetPresetTextEffects(q); }, R"(7)"),
        listCase<SourceEntity>(
            "materials", "/api/v1/materials?offset=1&limit=50&type=4",
            query({{"offset", 1}, {"limit", 50}, {"type", 4}, {"collectionId", nullptr}}),
            R"({"id":11,"fileUrl":"/m.png"})", [](P& p, Json q) { return p.getMaterialsList(q); },
            R"({"fileUrl":{}})"),
        listCase<SourceCollectionsEntity>(
            "material collections", "/api/v1/material_collections?offset=1&limit=30",
            query({{"offset", 1}, {"limit", 30}}), R"({"id":11,"materialCount":3})",
            [](P& p, Json q) { return p.getMaterialCollectionsList(q); }, R"({"materialCount":"3"})"),
        {"png to svg",
         "POST",
         "/api/v1/process/png_to_svg",
         R"({"imageUrl":"/asset/mask.png"})",
         {},
         false,
         Json{{"code", 0}, {"data", svgReply}}.dump(),
         [](ApiService& api) -> QString {
             const auto paths =
                 testkit::waitFor(api.assetProvider().pngToSvg(QStringLiteral("/asset/mask.png")));
             // A missing result is turned into the list "null", so the failure message tells it
             // apart from an empty list of paths.
             return expect(paths.value_or(QStringList{QStringLiteral("null")}),
                           QStringList{QStringLiteral("M0 0L1 1Z"), QStringLiteral("M2 2")}, "paths");
         },
         [](ApiService& api) {
             // Serves both failing runs: the rejected reply, and the one whose data is an object
             // holding the picture instead of the text itself. Both must give no value rather than
             // an empty list.
             return !testkit::waitFor(api.assetProvider().pngToSvg(QStringLiteral("/k")));
         },
         Json{{"code", 0}, {"data", {{"svg", svgReply}}}}.dump()},
        tagCase("mask tags", "asset_mask", &P::getMaskTags),
        tagCase("material tags", "material_type", &P::getMaterialTags),
        tagCase("font tags", "asset_font", &P::getFontTags),
        tagCase("text effect tags", "preset_text_effect", &P::getPresetTextEffectTags),
        tagCase("texture tags", "asset_texture", &P::getTextureTags),
    };
    return all;
}

} // namespace

class TstAssetApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Needed for tagsWithNullDataAreEmpty(), which sets the host through serveApi() and doesn't
    // clear it; run() clears it by itself before its checks.
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    // One row per case, so a failing case is reported by name and the others still run.
    void calls_data() { apicase::addRows(cases()); }
    void calls() { apicase::runRow(cases()); }

    // Pins down what counts as a path: a lower-case tag, any of the tested white space before d,
    // and double quotes. What doesn't match is passed over without an error.
    void svgPathData_data() {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("none") << QStringLiteral("<svg><rect/></svg>") << QStringList();
        QTest::newRow("single quotes") << QStringLiteral("<path d='M0 0'/>") << QStringList();
        QTest::newRow("line breaks between")
            << QStringLiteral("<path\n\td=\"M1 1\"/>") << QStringList{"M1 1"};
        QTest::newRow("upper case") << QStringLiteral("<PATH d=\"M1 1\"/>") << QStringList();
        // An empty d adds no entry, not even an empty string, so the result can be shorter than
        // the number of path elements.
        QTest::newRow("empty d") << QStringLiteral("<path d=\"\"/><path d=\"M3 3\"/>") << QStringList{"M3 3"};
    }
    void svgPathData() {
        QFETCH(QString, svg);
        QFETCH(QStringList, paths);
        QCOMPARE(ApiAssetProvider::svgPathData(svg), paths);
    }

    // Null data under code 0 is an empty list without a toast, whereas the rejected reply in
    // run(), also with null data, must show one for these getters.
    void tagsWithNullDataAreEmpty() {
        NetEnv env;
        // Held in a local until the end of the test, as the server has to be running while the
        // call waits for its answer.
        TestServer server = apicase::fixed(R"({"code":0,"data":null})");
        apicase::serveApi(server);
        QVERIFY(testkit::waitFor(ApiService::to().assetProvider().getMaskTags()).empty());
        QVERIFY(env.toasts.isEmpty());
    }
};

MIVORA_TEST(TstAssetApi)
#include "tst_asset_api.moc"
