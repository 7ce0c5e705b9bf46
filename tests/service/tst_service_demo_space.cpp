// The starter space that --demo-space gives new accounts: groups, measured pictures, the video,
// fonts and works made from the shared seed objects, counted in the quotas, deletable per account.
#include "service_process.h"
#include "test_kit.h"

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

// All slots but the last share m_demo, which initTestCase starts before any of them runs. Each
// slot logs in with phone numbers of its own, so what one of them deletes or shares does not
// change the counts another expects.
class ServiceDemoSpaceTest : public QObject {
    Q_OBJECT

    ServiceProcess m_demo;

    // Keeps the order of the answer, so comparing with a vector checks the listing order as well
    // as the titles.
    static std::vector<std::string> titlesOf(const Json& list) {
        std::vector<std::string> out;
        for (const Json& item : list)
            out.push_back(item.value("title", ""));
        return out;
    }
    // Reads a single page of at most 30 assets. The sums and counts in the tests rely on a starter
    // space that fits in it.
    static Json assetList(ServiceProcess& service, const std::string& token, const std::string& type) {
        return service.api("GET", "/v1/space_assets?offset=1&limit=30&type=" + type, nullptr, token)
            .data()["list"];
    }

private slots:
    // The interval of 0 lets a phone number ask for another code straight away, which
    // secondLoginAddsNothing needs.
    void initTestCase() { QVERIFY(m_demo.start({"--demo-space", "--sms-interval", "0"})); }

    // Walks through the whole starter space of one fresh account, adding up file sizes on the way
    // so that they can be compared with the statistics afterwards.
    void newAccountGetsTheStarterSpace() {
        const std::string token = m_demo.login("13800001001");
        QVERIFY(!token.empty());

        const Reply groups =
            m_demo.api("GET", "/v1/space_collections?type=space_asset_image", nullptr, token);
        QCOMPARE(titlesOf(groups.data()), (std::vector<std::string>{"背景", "纹理"}));
        // Indexing with 0 and 1 relies on the comparison above: it has already fixed both the
        // number and the order of the groups.
        const int64_t backgroundGroup = groups.data()[0]["id"], textureGroup = groups.data()[1]["id"];
        const Reply workGroups =
            m_demo.api("GET", "/v1/space_collections?type=space_template", nullptr, token);
        QCOMPARE(titlesOf(workGroups.data()), (std::vector<std::string>{"草稿", "海报"}));

        // Collects the sizes of pictures, video and fonts over the next three blocks, and is
        // compared with the per-kind statistics further down.
        int64_t sum = 0;
        int inBackground = 0, inTexture = 0, loose = 0;
        const Json images = assetList(m_demo, token, "space_asset_image");
        for (const Json& a : images) {
            // The type is checked first, because get<double>() throws on a null, as an unmeasured
            // picture might carry. The dump shows the asset on failure.
            QVERIFY2(a["width"].is_number() && a["width"].get<double>() > 0, a.dump().c_str());
            QVERIFY(a["height"].is_number() && a["height"].get<double>() > 0);
            // The address has to start with /system/, where the shared objects lie, and not under
            // a folder of this account.
            QVERIFY(a["fileUrl"].get<std::string>().rfind("/system/", 0) == 0);
            // The nested choice below yields the counter itself, not its value, so a single += 1
            // raises the right one of the three.
            const int64_t group = a["collectionId"];
            (group == backgroundGroup ? inBackground : group == textureGroup ? inTexture : loose) += 1;
            sum += a["fileSize"].get<int64_t>();
        }
        QVERIFY(inBackground >= 1);
        QVERIFY(inTexture >= 1);
        // Exactly two pictures belong to neither group, while the groups themselves need just one
        // each.
        QCOMPARE(loose, 2);

        const Json videos = assetList(m_demo, token, "space_asset_video");
        QCOMPARE(videos.size(), size_t(1));
        QVERIFY2(videos[0]["duration"].is_number() && videos[0]["duration"].get<double>() > 0,
                 videos[0].dump().c_str());
        QVERIFY(!videos[0]["coverUrl"].get<std::string>().empty());
        // A collectionId of -1 marks an asset that lies in no group.
        QCOMPARE(videos[0]["collectionId"].get<int64_t>(), int64_t(-1));
        sum += videos[0]["fileSize"].get<int64_t>();

        const Json fonts = assetList(m_demo, token, "space_asset_font");
        QCOMPARE(fonts.size(), size_t(2));
        for (const Json& f : fonts) {
            // The file name is derived from the title: a font titled A has to be listed as A.zip.
            QCOMPARE(f["fileName"].get<std::string>(), f["title"].get<std::string>() + ".zip");
            QVERIFY(!f["coverUrl"].get<std::string>().empty());
            sum += f["fileSize"].get<int64_t>();
        }

        // The starter material is shared: it takes no room in the user's space, which counts stored
        // bytes; the figure of each kind is its assets.
        const Json stats = m_demo.api("GET", "/v1/space_assets/stats", nullptr, token).data();
        QCOMPARE(stats["assetSize"].get<int64_t>(), int64_t(0));
        // Asking with a type gives the size of that kind's assets, shared or not, so the three
        // figures together must equal sum although the total above is 0.
        int64_t byKind = 0;
        for (const char* kind : {"space_asset_image", "space_asset_video", "space_asset_font"})
            byKind += m_demo.api("GET", std::string("/v1/space_assets/stats?type=") + kind, nullptr, token)
                          .data()["assetSize"]
                          .get<int64_t>();
        QCOMPARE(byKind, sum);
        QCOMPARE(m_demo.api("GET", "/v1/space_templates/stats", nullptr, token)
                     .data()["templateCount"]
                     .get<int64_t>(),
                 int64_t(4));

        // Each work carries its document and thumbnail, and the shared objects are served.
        const Json works =
            m_demo.api("GET", "/v1/space_templates?offset=1&limit=30", nullptr, token).data()["list"];
        QCOMPARE(works.size(), size_t(4));
        // A multiset keeps both cards, where a set would merge them, and its sorting makes the
        // order of the listing irrelevant.
        std::multiset<std::string> types;
        for (const Json& w : works) {
            types.insert(w["type"].get<std::string>());
            // The document is taken from the work's own detail answer, so every listed id also has
            // to open.
            const Reply detail = m_demo.api(
                "GET", "/v1/space_templates/" + std::to_string(w["id"].get<int64_t>()), nullptr, token);
            QVERIFY(detail.data()["structureData"].is_object());
            // Fetched without a token: the shared thumbnail has to be served to a reader who is
            // not logged in.
            QCOMPARE(m_demo.request("GET", w["thumbnailUrl"].get<std::string>()).status, 200);
        }
        QCOMPARE(types, (std::multiset<std::string>{"card", "card", "poster", "song"}));

        // A starter item is the user's own: it can be shared.
        const Reply share = m_demo.api(
            "POST", "/v1/space_shares",
            Json{{"type", "space_asset_image"}, {"relationId", images[0]["id"]}, {"expiredDay", 7}}, token);
        // images cannot be empty here, since two loose pictures were counted above, so taking its
        // first entry for the share is valid.
        QCOMPARE(share.code(), 0);
    }

    // The starter space belongs to the creation of an account, not to a login. A second fill would
    // show as more pictures, four groups or eight works.
    void secondLoginAddsNothing() {
        const std::string first = m_demo.login("13800001002");
        const size_t before = assetList(m_demo, first, "space_asset_image").size();
        const std::string second = m_demo.login("13800001002");
        QCOMPARE(assetList(m_demo, second, "space_asset_image").size(), before);
        QCOMPARE(
            m_demo.api("GET", "/v1/space_collections?type=space_asset_image", nullptr, second).data().size(),
            size_t(2));
        QCOMPARE(m_demo.api("GET", "/v1/space_templates/stats", nullptr, second)
                     .data()["templateCount"]
                     .get<int64_t>(),
                 int64_t(4));
    }

    void deletingAStarterPictureKeepsTheSharedObject() {
        // Both accounts log in before the deletion, so the second one already has its own entry
        // for the picture when the first one deletes hers.
        const std::string a = m_demo.login("13800001003"), b = m_demo.login("13800001004");
        const Json mine = assetList(m_demo, a, "space_asset_image");
        QVERIFY(!mine.empty());
        const std::string key = mine[0]["fileUrl"];
        // The inner braces make ids a list with one entry.
        QCOMPARE(m_demo.api("DELETE", "/v1/space_assets", Json{{"ids", {mine[0]["id"]}}}, a).code(), 0);
        QCOMPARE(assetList(m_demo, a, "space_asset_image").size(), mine.size() - 1);

        // Removing the asset must drop only this account's entry. If it took the stored object
        // along, the picture would be gone for every account that shows it.
        const Reply object = m_demo.request("GET", key);
        QCOMPARE(object.status, 200);
        QVERIFY(!object.raw.empty());
        // Looks for the same address in the other account's list, which shows that its entry was
        // left alone too.
        bool listed = false;
        for (const Json& item : assetList(m_demo, b, "space_asset_image"))
            listed = listed || item["fileUrl"] == key;
        QVERIFY(listed);
    }

    // Without the option nobody gets a starter space, also not an account made before it was on.
    void withoutTheOptionTheSpaceIsEmpty() {
        // Needs a process of its own, because m_demo runs with the option on.
        ServiceProcess plain;
        QVERIFY(plain.start({"--sms-interval", "0"}));
        const std::string token = plain.login("13800001005");
        QVERIFY(
            plain.api("GET", "/v1/space_collections?type=space_asset_image", nullptr, token).data().empty());
        QCOMPARE(
            plain.api("GET", "/v1/space_assets/stats", nullptr, token).data()["assetSize"].get<int64_t>(),
            int64_t(0));
        QCOMPARE(plain.api("GET", "/v1/space_templates/stats", nullptr, token)
                     .data()["templateCount"]
                     .get<int64_t>(),
                 int64_t(0));

        // The account was created while the option was off. Starting the same ServiceProcess again
        // with the option on, and logging in with the same number, shows that an existing account
        // is not filled afterwards.
        plain.stop();
        QVERIFY(plain.start({"--demo-space", "--sms-interval", "0"}));
        const std::string again = plain.login("13800001005");
        QCOMPARE(plain.api("GET", "/v1/space_templates/stats", nullptr, again)
                     .data()["templateCount"]
                     .get<int64_t>(),
                 int64_t(0));
        QVERIFY(assetList(plain, again, "space_asset_image").empty());
    }
};

MIVORA_TEST(ServiceDemoSpaceTest)
#include "tst_service_demo_space.moc"
