// The editor's library against the real service: the six lists with their tags, what their
// records point at (font archives, mask SVGs, preset text elements), and the tracing of an
// uploaded mask picture into path data the canvas can use.
#include "model/vuvorozo/text_widget.h"
#include "space_upload.h"
#include "test_kit.h"
#include "widget/dynamic_box/geometry/svg_path_parser.h"

#include <QFile>
#include <QRegularExpression>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

namespace {
// What the client takes from an SVG reply: the "d" of every path whose first attribute it is.
QStringList pathData(const std::string& svg) {
    QStringList out;
    // The pattern is compiled once, on the first call. It wants d directly after the tag name, so
    // a path with fill in front of d yields nothing, and so does an empty d. The tests below count
    // the results, so a path missed here shows up as a wrong size.
    static const QRegularExpression re(QStringLiteral("<path\\s+d=\"([^\"]+)\""));
    auto it = re.globalMatch(QString::fromStdString(svg));
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}
// Keys come out in the order in which the Json holds them. The expected lists below are not
// alphabetical and are compared as vectors, so a reordered key fails the test just as an added one
// does.
std::vector<std::string> keysOf(const Json& record) {
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it)
        keys.push_back(it.key());
    return keys;
}
} // namespace

// The tests share one service process and two logged-in accounts, both set up in initTestCase. The
// list tests read without a token, through get; the two tracing tests upload pictures with an
// account's token and then pass the object's key to png_to_svg.
class ServiceLibraryTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    std::string m_token, m_otherToken;
    int64_t m_uid = 0, m_otherUid = 0;

    // No token is sent and just the data part of the reply comes back, so a refused request shows
    // up as a missing or wrongly shaped value, not as a code.
    Json get(const std::string& path) { return m_service.api("GET", path).data(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_service.start());
        m_token = m_service.login("13900000001");
        m_otherToken = m_service.login("13900000002");
        m_uid = m_service.api("GET", "/v1/users/me", nullptr, m_token).data()["id"];
        m_otherUid = m_service.api("GET", "/v1/users/me", nullptr, m_otherToken).data()["id"];
    }

    void listsArePagedAndFilteredByTag_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("keys");
        QTest::newRow("fonts") << "/v1/asset_fonts"
                               << "asset_font" << 18;
        QTest::newRow("masks") << "/v1/asset_masks"
                               << "asset_mask" << 21;
        QTest::newRow("textures") << "/v1/asset_textures"
                                  << "asset_texture" << 21;
        QTest::newRow("presets") << "/v1/preset_text_effects"
                                 << "preset_text_effect" << 21;
    }
    void listsArePagedAndFilteredByTag() {
        QFETCH(QString, path);
        QFETCH(QString, resource);
        QFETCH(int, keys);
        const std::string base = path.toStdString() + "?offset=1&limit=50";
        const Json all = get(base);
        QVERIFY(all["total"].get<int>() >= 2);
        // The whole list has to fit into one page: with more than 50 records the page would stop
        // at 50 while total went on, and this would fail.
        QCOMPARE(all["list"].size(), size_t(all["total"].get<int>()));
        QCOMPARE(all["list"][0].size(), size_t(keys));
        // Sums the totals of the single tag pages. A record found under a tag must carry exactly
        // that tag, so none is counted twice, and the sum reaches the full total only if no record
        // is left without a tag. With tags holding 3, 4 and 2 records, the full list must report
        // 9.
        int tagged = 0;
        for (const auto& tag : get("/v1/tags?resource=" + resource.toStdString())) {
            const Json page = get(base + "&tagId=" + std::to_string(tag["id"].get<int64_t>()));
            for (const auto& item : page["list"])
                QVERIFY(item["tagIds"] == Json::array({tag["id"]}));
            tagged += page["total"].get<int>();
        }
        QCOMPARE(tagged, all["total"].get<int>());
        QCOMPARE(get(base + "&tagId=-1")["total"], 0); // the client's own "自定义" tab
        // Offset counts from 1, so offset=2 with limit=1 must give the record at index 1 of the
        // full list. This needs both requests to sort the same way; the check for a total of at
        // least 2 makes sure that index exists.
        const Json small = get(path.toStdString() + "?offset=2&limit=1");
        QCOMPARE(small["list"].size(), size_t(1));
        QCOMPARE(small["list"][0]["id"], all["list"][1]["id"]);
    }

    void fontsAreArchivesOfTheirFontFile() {
        const Json fonts =
            get("/v1/asset_fonts?offset=1&limit=30&resource=asset_font&source=system&searchKeyword=");
        QVERIFY(fonts["total"].get<int>() >= 3);
        for (const auto& f : fonts["list"]) {
            QCOMPARE(keysOf(f), (std::vector<std::string>{
                                    "id", "userId", "type", "resource", "tagIds", "fileName", "fileUrl",
                                    "fileType", "fileSize", "author", "title", "description", "coverUrl",
                                    "isHot", "isFavorite", "status", "createdAt", "updatedAt"}));
            const Reply zip = m_service.request("GET", f["fileUrl"]);
            QCOMPARE(zip.status, 200);
            // fileSize is the size of the archive as downloaded, not of the font inside it.
            QCOMPARE(int64_t(zip.raw.size()), f["fileSize"].get<int64_t>());
            // local file header: the first entry is the font itself
            QVERIFY(zip.raw.compare(0, 4, "PK\x03\x04") == 0);
            // The name length is two bytes, low byte first, at offset 26, and the name itself
            // starts at offset 30. The casts keep a byte of 0x80 or more from turning negative
            // before the two are joined. Bytes 0x0C 0x01 give 12 + 256 = 268.
            const size_t nameLength = uint8_t(zip.raw[26]) | uint8_t(zip.raw[27]) << 8;
            QVERIFY(QString::fromStdString(zip.raw.substr(30, nameLength)).endsWith(".ttf"));
        }
        const Json found = get("/v1/asset_fonts?searchKeyword=%E6%96%87%E6%A5%B7"); // 文楷
        // Without at least one hit the loop below would have nothing to check and would pass.
        QVERIFY(found["total"].get<int>() >= 1);
        for (const auto& f : found["list"])
            QVERIFY(f["title"].get<std::string>().find("文楷") != std::string::npos);
    }

    void masksAndPresetsAreUsableByTheEditor() {
        for (const auto& m : get("/v1/asset_masks?limit=50")["list"]) {
            const Reply svg = m_service.request("GET", m["fileUrl"]);
            QCOMPARE(svg.status, 200);
            const QStringList paths = pathData(svg.raw);
            QCOMPARE(paths.size(), 1);
            QString error;
            QVERIFY2(SvgPathParser::unite(paths, &error).has_value(), qPrintable(error));
        }
        for (const auto& p : get("/v1/preset_text_effects?limit=50")["list"]) {
            QString error;
            const auto text = TextWidget::fromJson(p["extension"], &error);
            QVERIFY2(text.has_value(), qPrintable(error));
            QCOMPARE(m_service.request("GET", p["coverUrl"]).status, 200);
        }
    }

    void materialsByTypeAndCollection() {
        const Json collections = get("/v1/material_collections?offset=1&limit=30");
        QVERIFY(collections["total"].get<int>() >= 1);
        const Json& first = collections["list"][0];
        QCOMPARE(keysOf(first), (std::vector<std::string>{"id", "colorIds", "styleIds", "labelIds", "author",
                                                          "title", "description", "materialCount",
                                                          "materialCovers", "createdAt", "updatedAt"}));
        for (const char* part : {"background", "main", "element"})
            QCOMPARE(first["materialCovers"][part]["collectionId"], first["id"]);
        const std::string inCollection = "&collectionId=" + std::to_string(first["id"].get<int64_t>());
        // Adds up the collection's materials over the types and compares the sum with
        // materialCount, so a material whose type has no tag would leave the sum short. With 2, 3
        // and 4 materials of three types, materialCount must be 9.
        int total = 0;
        for (const auto& tag : get("/v1/tags?resource=material_type")) {
            const std::string type = tag["value"];
            const Json page = get("/v1/materials?offset=1&limit=50&type=" + type);
            QVERIFY(page["total"].get<int>() >= 1);
            QCOMPARE(page["list"][0].size(), size_t(23));
            for (const auto& m : page["list"])
                QCOMPARE(m["type"].get<std::string>(), type);
            for (const auto& m : get("/v1/materials?offset=1&limit=50&type=" + type + inCollection)["list"])
                QCOMPARE(m["collectionId"], first["id"]);
            total += get("/v1/materials?type=" + type + inCollection)["total"].get<int>();
        }
        QCOMPARE(total, first["materialCount"].get<int>());
        QCOMPARE(get("/v1/materials?type=nothing")["total"], 0);
    }

    void maskPictureIsTracedIntoPaths() {
        QFile fixture(QStringLiteral(MIVORA_TEST_DATA_DIR "/service/mask_ring_and_square.png"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const std::string key = testkit::spaceKey(m_uid, "/masks/ring.png", ".png");
        QVERIFY(testkit::uploadObject(m_service, m_token, key, fixture.readAll().toStdString(), "image/png"));
        const Reply r = m_service.api("POST", "/v1/process/png_to_svg", Json{{"imageUrl", key}}, m_token);
        QCOMPARE(r.code(), 0);
        QVERIFY(r.data().is_string());
        const QStringList paths = pathData(r.data().get<std::string>());
        QCOMPARE(paths.size(), 2); // the ring with its hole, and the square
        QString error;
        // The hole has to be part of the ring's own path. Traced as a path of its own it would
        // make three paths, and uniting it with the ring would fill the hole, so the point (20,
        // 30) would lie inside.
        const auto shape = SvgPathParser::unite(paths, &error);
        QVERIFY2(shape.has_value(), qPrintable(error));
        QVERIFY(shape->contains(QPointF(20, 18)));  // on the ring
        QVERIFY(!shape->contains(QPointF(20, 30))); // in its hole
        QVERIFY(shape->contains(QPointF(60, 30)));  // in the square
        QVERIFY(!shape->contains(QPointF(40, 30))); // between them
        const QRectF box = shape->boundingRect();
        // Tracing may shift an outline a little, so each side may be off by less than 1.5 pixels:
        // the left side, expected at 4, passes between 2.5 and 5.5.
        QVERIFY(qAbs(box.left() - 4) < 1.5 && qAbs(box.right() - 72) < 1.5);
        QVERIFY(qAbs(box.top() - 14) < 1.5 && qAbs(box.bottom() - 46) < 1.5);
    }

    void maskTracingErrors() {
        QImage blank(16, 16, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        const std::string blankKey = testkit::spaceKey(m_uid, "/masks/blank.png", ".png");
        QVERIFY(testkit::uploadObject(m_service, m_token, blankKey, testkit::pngOf(blank), "image/png"));
        // The same blank picture goes into the other account's space. As the caller's own picture
        // it gives 400, so the 403 expected below shows that ownership is decided before the
        // content.
        const std::string otherKey = testkit::spaceKey(m_otherUid, "/masks/theirs.png", ".png");
        QVERIFY(testkit::uploadObject(m_service, m_otherToken, otherKey, testkit::pngOf(blank), "image/png"));
        // black and white noise would trace into megabytes of path data
        QImage noise(1024, 1024, QImage::Format_Mono);
        // Xorshift from a fixed seed, so the noise is the same on each run. The seed must not be
        // 0, which would stay 0, and quint32 makes the left shifts drop what goes past 32 bits.
        // From 7 the three steps give 57351, 57351 and 1892583, which is odd, so the first pixel
        // is 1.
        quint32 x = 7;
        for (int y = 0; y < noise.height(); ++y)
            for (int i = 0; i < noise.width(); ++i) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                noise.setPixel(i, y, x & 1);
            }
        const std::string noiseKey = testkit::spaceKey(m_uid, "/masks/noise.png", ".png");
        QVERIFY(testkit::uploadObject(m_service, m_token, noiseKey, testkit::pngOf(noise), "image/png"));
        const std::string textKey = testkit::spaceKey(m_uid, "/masks/text.png", ".png");
        QVERIFY(testkit::uploadObject(m_service, m_token, textKey, "not a picture", "image/png"));
        // The last case repeats the blank key with an empty token and expects 1 instead of 400, so
        // the login is checked before the picture.
        const struct {
            std::string key;
            std::string token;
            int code;
        } cases[] = {
            {blankKey, m_token, 400}, {noiseKey, m_token, 400},
            {textKey, m_token, 400},  {testkit::spaceKey(m_uid, "/masks/missing.png", ".png"), m_token, 404},
            {otherKey, m_token, 403}, {blankKey, "", 1},
        };
        for (const auto& c : cases) {
            const Reply r =
                m_service.api("POST", "/v1/process/png_to_svg", Json{{"imageUrl", c.key}}, c.token);
            QVERIFY2(r.code() == c.code, r.raw.c_str());
            QVERIFY(!r.message().empty());
        }
    }
};

MIVORA_TEST(ServiceLibraryTest)
#include "tst_service_library.moc"
