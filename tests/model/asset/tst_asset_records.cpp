/*
 * Checks how the asset, source, font, tag and collection records move between JSON text, their
 * fields and their copies. JSON text goes through J() into a lenient reader (fromJson) or a strict
 * one (tryFromJson, empty on a wrong kind), and toJson() with json::dump() brings it back for
 * comparison. The data-driven slots carry a "kind" string that picks the record type in an if
 * chain, so one body serves all five. The remaining slots pin what a plain round trip doesn't
 * show: number conversion, fields kept out of the JSON, and what copyWith() carries over.
 */
#include "model/asset/assets_entity.h"
#include "model/asset/font_entity.h"
#include "model/asset/source_collections_entity.h"
#include "model/asset/tag_entity.h"
#include "test_kit.h"

namespace {
// Text that doesn't parse comes back as JSON null rather than an error, so a typo in a literal has
// to be caught by the caller, as roundTripsExactly() does with its is_null() check.
Json J(const QByteArray& text) {
    auto r = json::parse(text);
    return r.value ? *r.value : Json(nullptr);
}
// Keys come in the iteration order of j and are not sorted here, so comparing the result with a
// list checks the order as well as the names.
QStringList keysOf(const Json& j) {
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// Serves as both input and expected output, so its keys stand in the order the writer uses and its
// reals keep their fraction: width must come back as 1920.0, not 1920.
const QByteArray kAsset =
    R"({"id":12,"userId":3,"type":"space_asset_video","resource":"space","collectionId":7,"tagIds":[3,4],)"
    R"("fileName":"a.mp4","fileUrl":"space/a.mp4","fileType":"video/mp4","coverUrl":"space/a.jpg","fileSize":1048576,)"
    R"("author":"ann","title":"海边","description":"","width":1920.0,"height":1080.5,"duration":15000.0,)"
    R"("status":"normal","createdAt":"2024-05-01 10:00:00","updatedAt":"2024-05-02 10:00:00",)"
    R"("extension":{"a":1,"b":[true,null]}})";
// colorIds mixes a string, an integer and a real, and labelIds holds an object, so the round trip
// fails if a list is forced into one element type. An empty list (styleIds) and a null one
// (ratioIds) must also stay distinct.
const QByteArray kSource =
    R"({"id":1,"type":"image","collectionId":2,"colorIds":["red",3,4.0],"styleIds":[],"ratioIds":null,)"
    R"("labelIds":[{"x":1}],"fileName":"m.png","fileUrl":"mat/m.png","fileSize":100,"fileType":"image/png",)"
    R"("coverUrl":"mat/c.png","maskUrl":null,"author":null,"title":"花","description":null,"width":10.0,)"
    R"("height":20.0,"duration":0,"bitRate":null,"frameRate":30,"createdAt":null,"updatedAt":null})";
} // namespace

// Each slot builds its own records and shares only the constant texts above, so the slots don't
// depend on the order they run in.
class TstAssetRecords : public QObject {
    Q_OBJECT
private slots:
    void roundTripsExactly_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("asset") << "asset" << kAsset;
        QTest::newRow("source") << "source" << kSource;
        QTest::newRow("font")
            << "font"
            << QByteArray(R"({"id":1,"userId":null,"type":"font","resource":null,"tagIds":[9],)"
                          R"("fileName":"f.ttf","fileUrl":"font/f.ttf","fileType":null,"fileSize":2,)"
                          R"("author":null,"title":"黑体","description":null,"coverUrl":null,"isHot":true,)"
                          R"("isFavorite":false,"status":null,"createdAt":null,"updatedAt":null})");
        QTest::newRow("tag")
            << "tag"
            << QByteArray(R"({"id":5,"resource":"template","parentId":0,"name":"节日","value":"festival",)"
                          R"("coverUrl":null,"createdAt":null,"updatedAt":null})");
        // kSource is spliced in as the background cover, so a change to that text reaches this row
        // too; the other two covers must come back as explicit nulls.
        QTest::newRow("collection")
            << "collection"
            << QByteArray(R"({"id":3,"colorIds":[1,"b"],"styleIds":null,"labelIds":[],"author":null,)"
                          R"("title":"春","description":null,"materialCount":12,"materialCovers":)"
                          R"({"background":)" +
                          kSource +
                          R"(,"main":null,"element":null},)"
                          R"("createdAt":null,"updatedAt":null})");
    }
    // The output comes from the lenient reader, while the strict one only has to accept the same
    // text. The last branch takes any kind not named before it as a collection, so a new record
    // type needs a branch of its own.
    void roundTripsExactly() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, text);
        const Json j = J(text);
        QVERIFY(!j.is_null());
        Json out;
        bool strictOk = false;
        if (kind == "asset") {
            out = AssetsEntity::fromJson(j).toJson();
            strictOk = AssetsEntity::tryFromJson(j).has_value();
        } else if (kind == "source") {
            out = SourceEntity::fromJson(j).toJson();
            strictOk = SourceEntity::tryFromJson(j).has_value();
        } else if (kind == "font") {
            out = FontEntity::fromJson(j).toJson();
            strictOk = FontEntity::tryFromJson(j).has_value();
        } else if (kind == "tag") {
            out = TagEntity::fromJson(j).toJson();
            strictOk = TagEntity::tryFromJson(j).has_value();
        } else {
            out = SourceCollectionsEntity::fromJson(j).toJson();
            strictOk = SourceCollectionsEntity::tryFromJson(j).has_value();
        }
        QVERIFY(strictOk);
        // Compares bytes, not values: a dropped null, a moved key or 4.0 written as 4 fails here.
        QCOMPARE(json::dump(out), text);
    }

    void numbersGivenAsRealsReadAsIntegers() {
        // Fractions are cut off, not rounded: 99.9 gives 99 where rounding would give 100, and
        // 29.97 below gives 29, not 30.
        const AssetsEntity a = AssetsEntity::fromJson(J(R"({"id":12.0,"tagIds":[3,4.0],"fileSize":99.9})"));
        QCOMPARE(*a.id, 12);
        QCOMPARE(*a.tagIds, (std::vector<qint64>{3, 4}));
        QCOMPARE(*a.fileSize, 99);
        QCOMPARE(*FontEntity::fromJson(J(R"({"fileSize":2.0})")).fileSize, 2);
        QCOMPARE(*SourceEntity::fromJson(J(R"({"frameRate":29.97})")).frameRate, 29);
    }

    void writerEmitsEveryKeyInOrderAndNoLocalField() {
        AssetsEntity a;
        // These three are set so that the key list below would show them if the writer let them
        // out.
        a.imgLocalFile = "/tmp/a.png";
        a.downloadProgress = 0.5;
        a.isDownloaded = true;
        const Json out = a.toJson();
        QCOMPARE(keysOf(out),
                 QStringList({"id",        "userId",      "type",     "resource", "collectionId", "tagIds",
                              "fileName",  "fileUrl",     "fileType", "coverUrl", "fileSize",     "author",
                              "title",     "description", "width",    "height",   "duration",     "status",
                              "createdAt", "updatedAt",   "extension"}));
        // Unset fields are written as null instead of being left out.
        for (const auto& v : out)
            QVERIFY(v.is_null());
        FontEntity f;
        f.isDownloaded = true;
        // Only the number of keys is checked for these types; their names and order are fixed by
        // the texts of roundTripsExactly(). Adding a field to a writer means changing both.
        QCOMPARE(keysOf(f.toJson()).size(), 18);
        QCOMPARE(keysOf(SourceEntity().toJson()).size(), 23);
        QCOMPARE(keysOf(SourceCollectionsEntity().toJson()).size(), 11);
        QCOMPARE(json::dump(MaterialCovers().toJson()),
                 QByteArray(R"({"background":null,"main":null,"element":null})"));
    }

    // The extension is kept as raw JSON, so an object and a bare string both survive, and a
    // missing key reads as null.
    void extensionPassesThrough() {
        QCOMPARE(json::dump(AssetsEntity::fromJson(J(R"({"extension":{"a":1}})")).toJson()["extension"]),
                 QByteArray(R"({"a":1})"));
        QCOMPARE(json::dump(AssetsEntity::fromJson(J(R"({"extension":"text"})")).toJson()["extension"]),
                 QByteArray(R"("text")"));
        QVERIFY(AssetsEntity::fromJson(J("{}")).toJson()["extension"].is_null());
    }

    void wrongKindFailsTheStrictRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("asset id as text") << "asset" << QByteArray(R"({"id":"12"})");
        // The first element is good and the second is not: one bad element is enough to reject the
        // whole record.
        QTest::newRow("asset tag as text") << "asset" << QByteArray(R"({"tagIds":[3,"4"]})");
        QTest::newRow("asset tags not a list") << "asset" << QByteArray(R"({"tagIds":3})");
        QTest::newRow("asset width as text") << "asset" << QByteArray(R"({"width":"10"})");
        QTest::newRow("font hot as number") << "font" << QByteArray(R"({"isHot":1})");
        QTest::newRow("tag name as number") << "tag" << QByteArray(R"({"name":5})");
        QTest::newRow("source colors not a list") << "source" << QByteArray(R"({"colorIds":"red"})");
        QTest::newRow("collection count as text") << "collection" << QByteArray(R"({"materialCount":"3"})");
        QTest::newRow("cover not an object")
            << "collection" << QByteArray(R"({"materialCovers":{"main":"x"}})");
        // The fault sits two levels down, in the width of a cover, and must still fail the
        // collection around it.
        QTest::newRow("cover of wrong kind")
            << "collection" << QByteArray(R"({"materialCovers":{"element":{"width":"1"}}})");
        QTest::newRow("not an object") << "asset" << QByteArray("[1]");
    }
    void wrongKindFailsTheStrictRead() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, text);
        const Json j = J(text);
        if (kind == "asset") {
            QVERIFY(!AssetsEntity::tryFromJson(j));
            AssetsEntity::fromJson(j); // the lenient reader still gives a record
        } else if (kind == "font") {
            QVERIFY(!FontEntity::tryFromJson(j));
        } else if (kind == "tag") {
            QVERIFY(!TagEntity::tryFromJson(j));
        } else if (kind == "source") {
            QVERIFY(!SourceEntity::tryFromJson(j));
        } else {
            QVERIFY(!SourceCollectionsEntity::tryFromJson(j));
            // The strict reader refuses the collection, but the lenient one returns it without the
            // bad cover: for "main":"x" there are either no covers or no main. The first test also
            // keeps the second from dereferencing an empty optional in the row that has no covers
            // at all.
            QVERIFY(!SourceCollectionsEntity::fromJson(j).materialCovers ||
                    !SourceCollectionsEntity::fromJson(j).materialCovers->main);
        }
    }

    // The strict reader takes materialCovers itself loosely: null or a string counts as no covers
    // and the collection still passes. Once it is an object, its members are held to their kinds,
    // as the cover rows of wrongKindFailsTheStrictRead_data() show.
    void collectionCovers() {
        auto c = SourceCollectionsEntity::tryFromJson(J(R"({"materialCovers":null})"));
        QVERIFY(c && !c->materialCovers);
        c = SourceCollectionsEntity::tryFromJson(J(R"({"materialCovers":"none"})")); // only an object is read
        QVERIFY(c && !c->materialCovers);
        c = SourceCollectionsEntity::tryFromJson(J(R"({"materialCovers":{"background":{"id":4.0}}})"));
        QVERIFY(c && c->materialCovers);
        QCOMPARE(*c->materialCovers->background->id, 4);
        QVERIFY(!c->materialCovers->main);
        QVERIFY(c->toJson()["materialCovers"]["background"].is_object());
        QVERIFY(c->toJson()["materialCovers"]["main"].is_null());
    }

    // Unlike the tagIds of an asset, which become integers, these lists hold JSON values, so "1"
    // stays a string and is not turned into 1.
    void sourceIdListsKeepTheirElements() {
        const SourceEntity s = SourceEntity::fromJson(J(R"({"colorIds":["1","2"],"labelIds":[1,"x",null]})"));
        QVERIFY(s.colorIds->at(0).is_string());
        QCOMPARE(json::dump(s.toJson()["labelIds"]), QByteArray(R"([1,"x",null])"));
        QCOMPARE(s.downloadProgress, 0.0);
        QVERIFY(!s.isDownloaded);
    }

    // A copy carries the local path and the progress along but starts as not downloaded, even when
    // copyWith() is given nothing to change.
    void assetCopyKeepsProgressAndResetsDownloaded() {
        AssetsEntity a = AssetsEntity::fromJson(J(kAsset));
        a.imgLocalFile = "/cache/a.mp4";
        a.downloadProgress = 0.4;
        a.isDownloaded = true;
        const AssetsEntity same = a.copyWith();
        QCOMPARE(json::dump(same.toJson()), kAsset);
        QCOMPARE(*same.imgLocalFile, QString("/cache/a.mp4"));
        QCOMPARE(same.downloadProgress, 0.4);
        QVERIFY(!same.isDownloaded);
        // Designated initializers must follow the declaration order of the struct copyWith()
        // takes, so fileUrl comes before id and width here. Fields not named keep the value of a:
        // height stays 1080.5.
        const AssetsEntity b = a.copyWith({.fileUrl = "space/b.mp4", .id = 13, .width = 100});
        QCOMPARE(*b.fileUrl, QString("space/b.mp4"));
        QCOMPARE(*b.id, 13);
        QCOMPARE(*b.width, 100.0);
        QCOMPARE(*b.height, 1080.5);
        QCOMPARE(*b.fileName, QString("a.mp4"));
        QCOMPARE(*b.tagIds, (std::vector<qint64>{3, 4}));
    }

    // The reverse of the asset's rule: a font copy keeps isDownloaded, and its progress becomes
    // unset instead of staying 0.7. Merging the two copyWith() rules would break one of these
    // tests.
    void fontCopyKeepsDownloadedAndDropsProgress() {
        FontEntity f;
        f.id = 1;
        f.isDownloaded = true;
        f.downloadProgress = 0.7;
        const FontEntity c = f.copyWith({.fileUrl = "font/x.ttf"});
        QCOMPARE(*c.isDownloaded, true);
        QVERIFY(!c.downloadProgress);
        QCOMPARE(*c.id, 1);
        QCOMPARE(*c.fileUrl, QString("font/x.ttf"));
        // Copying from an empty record gives one with just the named fields; the id stays unset
        // rather than becoming 0.
        const FontEntity system = FontEntity().copyWith({.title = "系统字体", .fileName = "系统字体"});
        QCOMPARE(*system.title, QString("系统字体"));
        QCOMPARE(*system.fileName, QString("系统字体"));
        QVERIFY(!system.id);
    }

    // The comparison goes through toJson(), so it covers the written keys, including those the
    // input leaves out, which must stay null in the copy.
    void tagCopyIsFieldByField() {
        const TagEntity t = TagEntity::fromJson(J(R"({"id":5,"name":"节日","parentId":1})"));
        QCOMPARE(json::dump(t.copyWith().toJson()), json::dump(t.toJson()));
    }
};
MIVORA_TEST(TstAssetRecords)
#include "tst_asset_records.moc"
