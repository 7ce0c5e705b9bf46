// The cloud space against the real service: saved works, uploaded assets with measures the
// service takes itself, groups, quotas, share codes, admin statistics, and the owner check on
// every kind of id.
#include "space_upload.h"
#include "test_kit.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

namespace {
// The text is the only part that varies, so comparing a stored document with cardDocument of a
// given text tells which version the service holds. The braces around widget make a list of one
// element, which is the shape the "widgets not a list" row later breaks.
Json cardDocument(const std::string& text) {
    Json textWidget{{"content", text}, {"fontSize", 40.0}};
    Json widget{{"id", 1700000000001}, {"type", "text"}, {"textWidget", textWidget}, {"x", 10.0}, {"y", 10.0},
                {"width", 300.0},      {"height", 60.0}};
    return Json{{"width", 1000.0}, {"height", 1000.0}, {"backgroundColor", "#ffffff"}, {"widgets", {widget}}};
}
// Passes doc through unchecked, so the tests for bad documents can put a string or a damaged
// object in structureData. A collectionId of -1 means the work is in no group, and cover fills
// both fileUrl and thumbnailUrl. The type is fixed to card, which adminStatisticsAndPreview relies
// on when it expects the work count and the card count of a user to agree.
Json saveBody(const Json& doc, int64_t collectionId = -1, const std::string& cover = "") {
    return Json{{"type", "card"},          {"collectionId", collectionId},
                {"title", "未命名标题"},   {"templateId", 0},
                {"fileName", "cover.png"}, {"fileUrl", cover},
                {"structureData", doc},    {"thumbnailUrl", cover},
                {"description", "草稿"},   {"width", 1000.0},
                {"height", 1000.0}};
}
} // namespace

// All tests share one service and three users, and Qt Test runs the slots in the order they are
// declared, so what one test leaves behind is seen by the next. The tight limit is four works per
// user. The second user's works are never deleted: one is saved while moving, one in the owner
// check, one for the share codes and one with a cover, which makes exactly four. Another work
// saved with m_otherToken would need a deletion or a higher --template-quota.
class ServiceSpaceTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    // Filled by initTestCase. The first two are ordinary users who play owner and outsider to each
    // other; the third logs in with the number given as --admin-phone, and it also serves as the
    // receiver of shared items.
    std::string m_token, m_otherToken, m_adminToken;
    // Needed beside the tokens because object keys are built from the user id, and some tests
    // build a key for one user and send it with the token of the other.
    int64_t m_uid = 0, m_otherUid = 0;

    // The token is a required argument, so each call states who is asking. A nullptr body stands
    // for a request without one, and an empty token for a caller who is not logged in.
    Reply api(const std::string& method, const std::string& path, const Json& body,
              const std::string& token) {
        return m_service.api(method, path, body, token);
    }
    int64_t uidOf(const std::string& token) {
        return api("GET", "/v1/users/me", nullptr, token).data()["id"];
    }
    // A reply whose data is an object without an id gives 0. The title is sent as it is, with an
    // empty description.
    int64_t createGroup(const std::string& type, const std::string& title, const std::string& token) {
        return api("POST", "/v1/space_collections",
                   Json{{"type", type}, {"title", title}, {"description", ""}}, token)
            .data()
            .value("id", int64_t(0));
    }
    // Gives 0 when the data of the reply is an object without an id, which the callers that check
    // for > 0 take as a refused save. Each successful call uses up one of the user's four works
    // until it is deleted.
    int64_t saveWork(const std::string& token, const std::string& text, int64_t group = -1) {
        return api("POST", "/v1/space_templates", saveBody(cardDocument(text), group), token)
            .data()
            .value("id", int64_t(0));
    }
    // Uploads a picture and registers it; the reply of the registration.
    Reply uploadImage(const std::string& token, int64_t uid, const std::string& localPath,
                      const QImage& image, int64_t group = -1) {
        // localPath only goes into the key: no such file is opened, since the PNG is encoded in
        // memory from image.
        const std::string key = testkit::spaceKey(uid, localPath, ".png");
        if (!testkit::uploadObject(m_service, token, key, testkit::pngOf(image), "image/png"))
            return Reply();
        // The request names no width, height or size, so any measure in the reply was taken from
        // the stored bytes. The same key serves as file and cover. If the upload before it was
        // refused, nothing is registered and the caller gets an empty Reply.
        return api("POST", "/v1/space_assets",
                   Json{{"type", "space_asset_image"},
                        {"collectionId", group},
                        {"fileName", "photo.png"},
                        {"fileUrl", key},
                        {"coverUrl", key},
                        {"title", "photo"},
                        {"description", ""},
                        {"extension", Json::object()}},
                   token);
    }

private Q_SLOTS:
    void initTestCase() {
        // The limits are small so that tests can reach them: 400000 bytes of assets, four works,
        // and a share "day" of 2 seconds. The body limit goes the other way: 8388608 bytes leaves
        // room for the 5 MB document of the "too large" row.
        QVERIFY(m_service.start({"--admin-phone", "13800000009", "--asset-quota", "400000",
                                 "--template-quota", "4", "--max-body", "8388608", "--share-day", "2"}));
        m_token = m_service.login("13800000001");
        m_otherToken = m_service.login("13800000002");
        m_adminToken = m_service.login("13800000009");
        // The ids can only be read once the logins have given tokens.
        m_uid = uidOf(m_token);
        m_otherUid = uidOf(m_otherToken);
    }

    // Must run before any other test saves a work for m_token, because the page below is expected
    // to hold exactly one. It leaves that work in place, so the tests after it start with one of
    // the four places taken.
    void workIsSavedListedRenamedAndUpdated() {
        const int64_t id = saveWork(m_token, "第一版");
        QVERIFY(id > 0);
        Reply r = api("GET", "/v1/space_templates/" + std::to_string(id), nullptr, m_token);
        QCOMPARE(r.code(), 0);
        Json detail = r.data();
        std::vector<std::string> keys;
        for (auto it = detail.begin(); it != detail.end(); ++it)
            keys.push_back(it.key());
        // Vectors compare element by element, so the order of the fields is checked as well as
        // their names. The order is not alphabetical, so this also needs a Json type that keeps
        // fields in the order they arrived.
        QCOMPARE(keys,
                 (std::vector<std::string>{"structureData", "id", "userId", "type", "collectionId", "title",
                                           "thumbnailUrl", "status", "createdAt", "updatedAt"}));
        QCOMPARE(detail["structureData"], cardDocument("第一版"));
        QCOMPARE(detail["title"], "未命名标题");
        QCOMPARE(detail["collectionId"], -1);

        // The offset counts from 1: with a single work stored, offset=1 still returns that work as
        // list[0] and does not skip it.
        const Json page = api("GET", "/v1/space_templates?offset=1&limit=30", nullptr, m_token).data();
        QCOMPARE(page["total"], 1);
        QCOMPARE(page["list"][0]["width"], 1000.0);
        // A list entry has 11 fields against the 10 of the detail; it carries the width, which the
        // detail lacks.
        QCOMPARE(page["list"][0].size(), size_t(11));

        // a rename carries no document: the content stays
        r = api("PATCH", "/v1/space_templates/" + std::to_string(id),
                Json{{"title", "我的卡片"},
                     {"structureData", nullptr},
                     {"thumbnailUrl", ""},
                     {"description", ""},
                     {"width", 0},
                     {"height", 0}},
                m_token);
        QCOMPARE(r.code(), 0);
        // The null document, the empty cover and the zero sizes sent along with the new title must
        // not be taken as new content; the next check compares the whole document.
        QCOMPARE(r.data()["title"], "我的卡片");
        QCOMPARE(r.data()["structureData"], cardDocument("第一版"));

        r = api("PATCH", "/v1/space_templates/" + std::to_string(id),
                Json{{"title", "我的卡片"},
                     {"structureData", cardDocument("第二版")},
                     {"thumbnailUrl", ""},
                     {"description", ""},
                     {"width", 1000.0},
                     {"height", 1000.0}},
                m_token);
        // A document that is not null replaces the old one. Only the text differs between the two
        // versions, so equality here proves that the second one was stored.
        QCOMPARE(r.data()["structureData"], cardDocument("第二版"));
    }

    // Qt Test runs badDocumentsChangeNothing once for each row, with kind choosing how the
    // document is damaged.
    void badDocumentsChangeNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text";
        QTest::newRow("no size") << "nosize";
        QTest::newRow("widgets not a list") << "widgets";
        QTest::newRow("too large") << "large";
    }
    // Each row saves a good work, tries the damaged document as a new work and as an update, then
    // reads the good work back to see that neither attempt touched it.
    void badDocumentsChangeNothing() {
        QFETCH(QString, kind);
        const int64_t id = saveWork(m_token, "原样");
        // Starts from a valid document so that each row has a single fault. The "text" row
        // replaces the object with a string of cut-off JSON, "nosize" drops only the height, and
        // the last row is valid in form and wrong only in length.
        Json doc = cardDocument("x");
        if (kind == "text")
            doc = "{\"width\": 1000";
        else if (kind == "nosize")
            doc.erase("height");
        else if (kind == "widgets")
            doc["widgets"] = "none";
        else
            doc["widgets"][0]["textWidget"]["content"] =
                std::string(5 * 1024 * 1024, 'a'); // over the 4 MB a work may hold
        const Reply created = api("POST", "/v1/space_templates", saveBody(doc), m_token);
        QVERIFY(created.isEnvelope());
        QVERIFY(created.code() != 0);
        // The update carries a new title beside the bad document, so a service that stored the
        // title before checking the document would be caught by the title check below.
        const Reply updated =
            api("PATCH", "/v1/space_templates/" + std::to_string(id),
                Json{{"title", "改"}, {"structureData", doc}, {"thumbnailUrl", ""}}, m_token);
        QVERIFY(updated.code() != 0);
        QVERIFY(!updated.message().empty());
        const Json detail = api("GET", "/v1/space_templates/" + std::to_string(id), nullptr, m_token).data();
        QCOMPARE(detail["structureData"], cardDocument("原样"));
        QCOMPARE(detail["title"], "未命名标题");
        // Makes room for the next row. With one work left by the first test and one more kept per
        // row, the user would have four after three rows, and the save that opens the fourth row
        // would be refused.
        QCOMPARE(api("DELETE", "/v1/space_templates", Json{{"ids", {id}}}, m_token).code(), 0);
    }

    // Covers moving into a group, three refused moves, and what becomes of a work when its group
    // is deleted.
    void worksMoveBetweenOwnGroupsOnly() {
        // Three targets for the same work: a fitting group, an own group of the wrong kind, and a
        // fitting group of another user. The group of pictures is never deleted, and
        // everyIdKindIsCheckedAgainstItsOwner later finds it in this user's list.
        const int64_t mine = createGroup("space_template", "草稿箱", m_token);
        const int64_t imageGroup = createGroup("space_asset_image", "照片", m_token);
        const int64_t theirs = createGroup("space_template", "别人的", m_otherToken);
        const int64_t id = saveWork(m_token, "移动");
        QCOMPARE(api("PATCH", "/v1/space_templates/move", Json{{"collectionId", mine}, {"templateIds", {id}}},
                     m_token)
                     .code(),
                 0);
        QCOMPARE(api("GET", "/v1/space_templates?collectionId=" + std::to_string(mine), nullptr, m_token)
                     .data()["list"][0]["id"],
                 id);
        // another user's group, a group of another kind, another user's work: refused, nothing moved
        QCOMPARE(api("PATCH", "/v1/space_templates/move",
                     Json{{"collectionId", theirs}, {"templateIds", {id}}}, m_token)
                     .code(),
                 404);
        // The group belongs to the caller, so the answer is 400 for a wrong kind, not the 404
        // given for a group of someone else.
        QCOMPARE(api("PATCH", "/v1/space_templates/move",
                     Json{{"collectionId", imageGroup}, {"templateIds", {id}}}, m_token)
                     .code(),
                 400);
        const int64_t otherWork = saveWork(m_otherToken, "别人的作品");
        // The list mixes an own work with a foreign one: a single foreign id refuses the whole
        // request.
        QCOMPARE(api("PATCH", "/v1/space_templates/move",
                     Json{{"collectionId", mine}, {"templateIds", {id, otherWork}}}, m_token)
                     .code(),
                 404);
        // The work was already in this group before the three refused moves, so this shows that
        // the first two did not take it elsewhere. The mixed list is judged by the other user's
        // work, which must still be at -1.
        QCOMPARE(
            api("GET", "/v1/space_templates/" + std::to_string(id), nullptr, m_token).data()["collectionId"],
            mine);
        QCOMPARE(api("GET", "/v1/space_templates/" + std::to_string(otherWork), nullptr, m_otherToken)
                     .data()["collectionId"],
                 -1);

        // deleting the group keeps its works under "全部"
        QCOMPARE(api("DELETE", "/v1/space_collections", Json{{"ids", {mine}}}, m_token).code(), 0);
        QCOMPARE(
            api("GET", "/v1/space_templates/" + std::to_string(id), nullptr, m_token).data()["collectionId"],
            -1);
        QCOMPARE(api("DELETE", "/v1/space_templates", Json{{"ids", {id}}}, m_token).code(), 0);
    }

    // The second user creates one item of each kind and the first user then tries to read, change,
    // move, share and delete them by id.
    void everyIdKindIsCheckedAgainstItsOwner() {
        const int64_t work = saveWork(m_otherToken, "私有");
        const int64_t group = createGroup("space_asset_image", "私有分组", m_otherToken);
        const Reply asset =
            uploadImage(m_otherToken, m_otherUid, "/tmp/private.png", testkit::noiseImage(8, 8, 1));
        QCOMPARE(asset.code(), 0);
        const int64_t assetId = asset.data()["id"];
        const Reply share =
            api("POST", "/v1/space_shares",
                Json{{"type", "space_template"}, {"relationId", work}, {"expiredDay", 1}}, m_otherToken);
        const int64_t shareId = share.data()["id"];
        const std::string w = std::to_string(work), a = std::to_string(assetId), g = std::to_string(group);
        // Apart from its owner, each request is meant to be acceptable, so that ownership is what
        // refuses it. The move goes to -1, which names no group, leaving the asset as the only
        // foreign id, and the new share asks for 7 days, a length the service accepts elsewhere in
        // these tests.
        const struct {
            const char* method;
            std::string path;
            Json body;
        } calls[] = {
            {"GET", "/v1/space_templates/" + w, nullptr},
            {"PATCH", "/v1/space_templates/" + w, Json{{"title", "偷改"}}},
            {"DELETE", "/v1/space_templates", Json{{"ids", {work}}}},
            {"PATCH", "/v1/space_assets/" + a, Json{{"title", "偷改"}}},
            {"DELETE", "/v1/space_assets", Json{{"ids", {assetId}}}},
            {"PATCH", "/v1/space_assets/move", Json{{"collectionId", -1}, {"assetIds", {assetId}}}},
            {"PATCH", "/v1/space_collections/" + g, Json{{"title", "偷改"}}},
            {"PATCH", "/v1/space_collections/sort_order", Json{{"collectionIds", {group}}}},
            {"DELETE", "/v1/space_collections", Json{{"ids", {group}}}},
            {"GET", "/v1/space_shares?type=space_template&relationId=" + w, nullptr},
            {"POST", "/v1/space_shares",
             Json{{"type", "space_template"}, {"relationId", work}, {"expiredDay", 7}}},
            {"DELETE", "/v1/space_shares", Json{{"ids", {shareId}}}},
        };
        for (const auto& c : calls) {
            const Reply r = api(c.method, c.path, c.body, m_token);
            // A foreign id is answered with 404, like an item that does not exist, and not with
            // 403. The message names the method, path and reply because one line checks the whole
            // table.
            QVERIFY2(r.code() == 404, (std::string(c.method) + " " + c.path + " -> " + r.raw).c_str());
            QVERIFY(!r.message().empty());
        }
        // all still there, unchanged
        QCOMPARE(api("GET", "/v1/space_templates/" + w, nullptr, m_otherToken).data()["title"], "未命名标题");
        // The first entry is certain to be this group, since the second user's other group is of
        // the kind space_template and is not in this list.
        QCOMPARE(api("GET", "/v1/space_collections?type=space_asset_image", nullptr, m_otherToken)
                     .data()[0]["title"],
                 "私有分组");
        QCOMPARE(api("GET", "/v1/space_shares?type=space_template&relationId=" + w, nullptr, m_otherToken)
                     .data()
                     .size(),
                 size_t(1));
        QCOMPARE(api("GET", "/v1/space_assets?type=space_asset_image", nullptr, m_otherToken).data()["total"],
                 1);
        // and none of it is listed for the caller
        for (const auto& g :
             api("GET", "/v1/space_collections?type=space_asset_image", nullptr, m_token).data())
            QVERIFY(g["id"] != group);
        // without a login nothing of the space answers
        QCOMPARE(api("GET", "/v1/space_templates", nullptr, "").code(), 1);
        // The same request that was refused with 404 in the table succeeds with the owner's token,
        // and it gives the owner back the bytes of the picture.
        QCOMPARE(api("DELETE", "/v1/space_assets", Json{{"ids", {assetId}}}, m_otherToken).code(), 0);
    }

    // Checks the measures of a picture and a video against files whose size is known beforehand,
    // and refuses keys that are foreign, never uploaded or not a picture.
    void uploadedAssetsAreMeasuredByTheService() {
        const Reply r = uploadImage(m_token, m_uid, "/home/me/pic.png", testkit::noiseImage(64, 48, 2));
        QCOMPARE(r.code(), 0);
        const Json asset = r.data();
        std::vector<std::string> keys;
        for (auto it = asset.begin(); it != asset.end(); ++it)
            keys.push_back(it.key());
        QCOMPARE(keys.size(), size_t(21));
        QCOMPARE(asset["width"], 64.0);
        QCOMPARE(asset["height"], 48.0);
        // Noise hardly compresses, so the PNG must take more than one byte per pixel: 64 * 48 =
        // 3072.
        QVERIFY(asset["fileSize"].get<int64_t>() > 64 * 48);
        QCOMPARE(asset["fileType"], "png");
        QCOMPARE(asset["extension"], Json::object());

        // rename keeps the file
        const Reply renamed =
            api("PATCH", "/v1/space_assets/" + std::to_string(asset["id"].get<int64_t>()),
                Json{{"title", "新名字"}, {"description", ""}, {"extension", Json::object()}}, m_token);
        QCOMPARE(renamed.data()["title"], "新名字");
        // The rename request has no fileUrl, so the stored one must survive its absence.
        QCOMPARE(renamed.data()["fileUrl"], asset["fileUrl"]);

        // a key of another user, a key never uploaded, a file that is not a picture
        Json body{{"type", "space_asset_image"},
                  {"collectionId", -1},
                  {"fileName", "x.png"},
                  {"fileUrl", testkit::spaceKey(m_otherUid, "/x.png", ".png")},
                  {"coverUrl", ""},
                  {"title", "x"}};
        QCOMPARE(api("POST", "/v1/space_assets", body, m_token).code(), 400);
        // This key belongs to the caller and is well formed; it fails only because no object was
        // put under it.
        body["fileUrl"] = testkit::spaceKey(m_uid, "/never.png", ".png");
        QCOMPARE(api("POST", "/v1/space_assets", body, m_token).code(), 400);
        // The key ends in .png and the upload claims image/png, so only the bytes themselves show
        // that this is no picture.
        const std::string textKey = testkit::spaceKey(m_uid, "/notes.png", ".png");
        QVERIFY(testkit::uploadObject(m_service, m_token, textKey, "just text", "image/png"));
        body["fileUrl"] = textKey;
        QCOMPARE(api("POST", "/v1/space_assets", body, m_token).code(), 400);

        // Looked up only now so that the picture checks above run without ffmpeg too; the skip
        // leaves out the video part alone.
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed");
        QTemporaryDir dir;
        const QString clip = dir.filePath("clip.mp4");
        // The source is made to measure: 96 by 64 pixels for 1.5 seconds. Both sides are even, as
        // yuv420p needs with its halved colour planes.
        QCOMPARE(QProcess::execute(ffmpeg, {"-v", "error", "-f", "lavfi", "-i",
                                            "testsrc2=size=96x64:rate=10:duration=1.5", "-pix_fmt", "yuv420p",
                                            "-y", clip}),
                 0);
        QFile f(clip);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const std::string videoKey = testkit::spaceKey(m_uid, "/clip.mp4", ".mp4");
        QVERIFY(testkit::uploadObject(m_service, m_token, videoKey, f.readAll().toStdString(), "video/mp4"));
        const Reply video = api("POST", "/v1/space_assets",
                                Json{{"type", "space_asset_video"},
                                     {"collectionId", -1},
                                     {"fileName", "clip.mp4"},
                                     {"fileUrl", videoKey},
                                     {"coverUrl", asset["fileUrl"]},
                                     {"title", "clip"},
                                     {"description", ""},
                                     {"extension", Json::object()}},
                                m_token);
        QCOMPARE(video.code(), 0);
        QCOMPARE(video.data()["width"], 96.0);
        QCOMPARE(video.data()["height"], 64.0);
        // Durations are in milliseconds: the clip of 1.5 s gives 1500.
        QCOMPARE(video.data()["duration"], 1500.0);
        QCOMPARE(api("GET", "/v1/space_assets?type=space_asset_video", nullptr, m_token).data()["total"], 1);
    }

    // Fills both quotas of the first user. The works are not deleted, so from here on m_token can
    // save no more, and the later tests save with the other two tokens.
    void quotasRefuseWhatDoesNotFit() {
        // assets: 400000 bytes in all for this user
        Json stats = api("GET", "/v1/space_assets/stats", nullptr, m_token).data();
        QCOMPARE(stats["assetLimitSize"], 400000);
        const int64_t used = stats["assetSize"];
        // 400 * 400 pixels of three bytes are 480000 bytes, and noise does not shrink, so the
        // picture is over the 400000 limit even for a user who has stored nothing.
        const QImage big = testkit::noiseImage(400, 400, 3); // about 480 kB as PNG
        // Every byte put counts: the upload itself is refused, before anything is registered.
        const std::string bigKey = testkit::spaceKey(m_uid, "/big.png", ".png");
        QVERIFY(!testkit::uploadObject(m_service, m_token, bigKey, testkit::pngOf(big), "image/png"));
        QCOMPARE(m_service.request("GET", bigKey).status, 404);
        // The refused upload must not be counted either, so the sum has to equal the one read
        // before it.
        QCOMPARE(api("GET", "/v1/space_assets/stats", nullptr, m_token).data()["assetSize"], used);

        // works: at most four
        stats = api("GET", "/v1/space_templates/stats", nullptr, m_token).data();
        QCOMPARE(stats["templateLimitCount"], 4);
        // Starts from the current count, so it works whatever the earlier tests left: with one
        // work present it saves three, and with none, as when this test runs alone, four.
        for (int64_t n = stats["templateCount"]; n < 4; ++n)
            QVERIFY(saveWork(m_token, "填满") > 0);
        const Reply full = api("POST", "/v1/space_templates", saveBody(cardDocument("多一个")), m_token);
        QCOMPARE(full.code(), 400);
        QVERIFY(QString::fromStdString(full.message()).contains("作品空间已满"));
        QCOMPARE(api("GET", "/v1/space_templates/stats", nullptr, m_token).data()["templateCount"], 4);
    }

    // Uses the font kind because no other test here creates groups of it, so the list holds just
    // these two and is empty again at the end.
    void groupsAreCreatedSortedRenamedAndDeleted() {
        const std::string type = "space_asset_font";
        const int64_t a = createGroup(type, "A", m_token), b = createGroup(type, "B", m_token);
        QCOMPARE(
            api("PATCH", "/v1/space_collections/sort_order", Json{{"collectionIds", {b, a}}}, m_token).code(),
            0);
        Json list = api("GET", "/v1/space_collections?type=" + type, nullptr, m_token).data();
        // The groups were created as A, B and sorted as B, A, so B comes first only if the given
        // order was stored.
        QCOMPARE(list[0]["id"], b);
        QCOMPARE(list[0]["resource"], type);
        QCOMPARE(list[0].size(), size_t(7));
        QCOMPARE(api("PATCH", "/v1/space_collections/" + std::to_string(a),
                     Json{{"title", "甲"}, {"description", ""}}, m_token)
                     .data()["title"],
                 "甲");
        QCOMPARE(api("POST", "/v1/space_collections", Json{{"type", "space_video"}, {"title", "x"}}, m_token)
                     .code(),
                 400);
        // A title of blanks alone counts as missing.
        QCOMPARE(api("POST", "/v1/space_collections", Json{{"type", type}, {"title", "  "}}, m_token).code(),
                 400);
        QCOMPARE(api("GET", "/v1/space_collections?type", nullptr, m_token).code(), 400);
        QCOMPARE(api("DELETE", "/v1/space_collections", Json{{"ids", {a, b}}}, m_token).code(), 0);
        // With no groups left the data is an empty list, not null.
        QCOMPARE(api("GET", "/v1/space_collections?type=" + type, nullptr, m_token).data(), Json::array());
    }

    // Follows a code from creation through preview and saving to deletion. The second user shares
    // and the admin receives, so the two sides are separate accounts.
    void shareCodesHandOverOneItemOnce() {
        const Reply image =
            uploadImage(m_otherToken, m_otherUid, "/share.png", testkit::noiseImage(20, 10, 4));
        const int64_t assetId = image.data()["id"];
        Reply r = api("POST", "/v1/space_shares",
                      Json{{"type", "space_asset_image"}, {"relationId", assetId}, {"expiredDay", 7}},
                      m_otherToken);
        QCOMPARE(r.code(), 0);
        const Json share = r.data();
        const std::string code = share["code"];
        QVERIFY(code.size() >= 8);
        QCOMPARE(share.size(), size_t(8));
        QVERIFY(share["expiredAt"].is_string());
        const Reply second = api(
            "POST", "/v1/space_shares",
            Json{{"type", "space_asset_image"}, {"relationId", assetId}, {"expiredDay", 7}}, m_otherToken);
        QVERIFY(second.data()["code"] != share["code"]); // random, not derived from the item
        QCOMPARE(api("GET", "/v1/space_shares?type=space_asset_image&relationId=" + std::to_string(assetId),
                     nullptr, m_otherToken)
                     .data()
                     .size(),
                 size_t(2));
        // Not every length is accepted: 1, 7 and 30 days work in these tests, 3 does not.
        QCOMPARE(api("POST", "/v1/space_shares",
                     Json{{"type", "space_asset_image"}, {"relationId", assetId}, {"expiredDay", 3}},
                     m_otherToken)
                     .code(),
                 400);

        // the receiver previews (typed in lower case with spaces) and saves a copy once
        std::string typed = " " + QString::fromStdString(code).toLower().toStdString() + " ";
        // The blanks around the code must be percent-encoded to travel in a URL. The service is
        // expected to drop them and to ignore case, since the reply shows the code as it was first
        // given out.
        r = api("GET",
                "/v1/space_shares/preview?code=" +
                    QUrl::toPercentEncoding(QString::fromStdString(typed)).toStdString(),
                nullptr, m_adminToken);
        QCOMPARE(r.code(), 0);
        const Json preview = r.data();
        QCOMPARE(preview["share"]["code"], code);
        QCOMPARE(preview["shareUser"]["id"], m_otherUid);
        QCOMPARE(preview["shareRelation"]["width"], 20);
        QCOMPARE(preview["shareRelation"].size(), size_t(19));
        QCOMPARE(api("POST", "/v1/space_shares/save", Json{{"code", code}}, m_adminToken).code(), 0);
        const Json copies =
            api("GET", "/v1/space_assets?type=space_asset_image", nullptr, m_adminToken).data();
        // The admin had no pictures before, so the total of 1 is the copy, and its userId shows
        // that it now belongs to the receiver.
        QCOMPARE(copies["total"], 1);
        QCOMPARE(copies["list"][0]["userId"], uidOf(m_adminToken));
        // Saving the same code again as the same user is refused, and the total after it must
        // still be 1.
        const Reply again = api("POST", "/v1/space_shares/save", Json{{"code", code}}, m_adminToken);
        QCOMPARE(again.code(), 400);
        QVERIFY(!again.message().empty());
        QCOMPARE(api("GET", "/v1/space_assets?type=space_asset_image", nullptr, m_adminToken).data()["total"],
                 1);

        // a work share previews as a template record with its document
        const int64_t work = saveWork(m_otherToken, "分享的作品");
        // One day is 2 seconds here, and this code is used until the end of the test, so no slow
        // step belongs between this line and the last preview.
        const std::string workCode =
            api("POST", "/v1/space_shares",
                Json{{"type", "space_template"}, {"relationId", work}, {"expiredDay", 1}}, m_otherToken)
                .data()["code"];
        const Json workPreview =
            api("GET", "/v1/space_shares/preview?code=" + workCode, nullptr, m_adminToken).data();
        QCOMPARE(workPreview["shareRelation"].size(), size_t(21));
        QCOMPARE(workPreview["shareRelation"]["structureData"], cardDocument("分享的作品"));

        // a deleted code is gone; unknown codes are counted and then refused for a while
        QCOMPARE(api("DELETE", "/v1/space_shares", Json{{"ids", {share["id"]}}}, m_otherToken).code(), 0);
        QCOMPARE(api("GET", "/v1/space_shares/preview?code=" + code, nullptr, m_adminToken).code(), 404);
        int tooMany = 0;
        // Stops at the first 429 and keeps the number of that guess: if WRONG5 is the first one
        // refused, tooMany is 5. It stays 0, and the test fails, when all 40 guesses are let
        // through.
        for (int i = 0; i < 40 && tooMany == 0; ++i)
            if (api("GET", "/v1/space_shares/preview?code=WRONG" + std::to_string(i), nullptr, m_token)
                    .code() == 429)
                tooMany = i;
        QVERIFY(tooMany > 0);
        // Once the limit is reached even a valid code is refused, so a lucky guess gains nothing.
        // The next line shows that the count is kept per user: another account on the same machine
        // still gets an answer. Later tests should not preview with m_token.
        QCOMPARE(api("GET", "/v1/space_shares/preview?code=" + workCode, nullptr, m_token).code(), 429);
        QCOMPARE(api("GET", "/v1/space_shares/preview?code=" + workCode, nullptr, m_otherToken).code(), 0);
    }

    // The admin is the receiver again, because the first user has run out of both works and
    // guesses by now.
    void expiredCodesAndReceivedFiles() {
        // a cover only the sharer uploaded travels with the shared work and may be named again
        const std::string cover = testkit::spaceKey(m_otherUid, "/covers/shared.png", ".png");
        QVERIFY(testkit::uploadObject(m_service, m_otherToken, cover,
                                      testkit::pngOf(testkit::noiseImage(4, 4, 5)), "image/png"));
        const int64_t work =
            api("POST", "/v1/space_templates", saveBody(cardDocument("带封面"), -1, cover), m_otherToken)
                .data()["id"];
        const auto share = [&](int days) {
            return api("POST", "/v1/space_shares",
                       Json{{"type", "space_template"}, {"relationId", work}, {"expiredDay", days}},
                       m_otherToken)
                .data()["code"]
                .get<std::string>();
        };
        const std::string shortCode = share(1), longCode = share(30); // a "day" lasts 2 s here
        // Has to come before the next request: receiving the shared work is what entitles the
        // admin to name a cover from the other user's space.
        QCOMPARE(api("POST", "/v1/space_shares/save", Json{{"code", longCode}}, m_adminToken).code(), 0);
        const Reply copy =
            api("POST", "/v1/space_templates", saveBody(cardDocument("复制"), -1, cover), m_adminToken);
        QCOMPARE(copy.code(), 0);
        const std::string stranger = testkit::spaceKey(m_otherUid, "/covers/never-shared.png", ".png");
        QCOMPARE(api("POST", "/v1/space_templates", saveBody(cardDocument("x"), -1, stranger), m_adminToken)
                     .code(),
                 400);

        // Three seconds exceed the 2 of the one-day code but not the 60 of the 30-day code.
        QVERIFY(m_service.advanceClock(3)); // past the short code's day
        // Taken after the admin's own saves, so it can only differ later if the expired code still
        // handed over a copy.
        const int before = api("GET", "/v1/space_templates", nullptr, m_adminToken).data()["total"];
        for (const Reply& r :
             {api("GET", "/v1/space_shares/preview?code=" + shortCode, nullptr, m_adminToken),
              api("POST", "/v1/space_shares/save", Json{{"code", shortCode}}, m_adminToken)}) {
            // An expired code gets 400 and a message that says so, unlike a deleted one, which
            // gets 404.
            QVERIFY2(r.code() == 400, r.raw.c_str());
            QVERIFY(QString::fromStdString(r.message()).contains("过期"));
        }
        QCOMPARE(api("GET", "/v1/space_templates", nullptr, m_adminToken).data()["total"], before);
    }

    // Runs last and counts what the other tests have left, so it compares figures with each other
    // and does not expect fixed numbers.
    void adminStatisticsAndPreview() {
        for (const char* path :
             {"/v1/space_templates/global_stats?userId=0", "/v1/space_templates/global_preview"})
            QCOMPARE(api("GET", path, nullptr, m_token).code(), 403);
        const Json all =
            api("GET", "/v1/space_templates/global_stats?userId=0", nullptr, m_adminToken).data();
        const Json other = api("GET", "/v1/space_templates/global_stats?userId=" + std::to_string(m_otherUid),
                               nullptr, m_adminToken)
                               .data();
        QCOMPARE(all.size(), size_t(8));
        // userId=0 covers all users. The comparison is strict, so it needs a work from someone
        // other than the second user: after a full run there are four of the first user and two of
        // the admin besides.
        QVERIFY(all["templateCount"].get<int>() > other["templateCount"].get<int>());
        QCOMPARE(other["templateCount"], other["cardCount"]);
        QVERIFY(other["cardSize"].get<int64_t>() > 0);
        // Leaving userId out must give the same as 0, whereas a value that is not a number is
        // refused below and not read as 0.
        QCOMPARE(api("GET", "/v1/space_templates/global_stats", nullptr, m_adminToken).data(), all);
        QCOMPARE(api("GET", "/v1/space_templates/global_stats?userId=abc", nullptr, m_adminToken).code(),
                 400);
        const Json page = api("GET",
                              "/v1/space_templates/global_preview?offset=1&limit=30&type=card&userId=" +
                                  std::to_string(m_otherUid),
                              nullptr, m_adminToken)
                              .data();
        // The preview and the statistics count the same works by separate routes, so they must
        // agree. The loop then checks that the filter let in no work of another user.
        QCOMPARE(page["total"], other["cardCount"]);
        for (const auto& w : page["list"])
            QCOMPARE(w["userId"], m_otherUid);
    }
};

MIVORA_TEST(ServiceSpaceTest)
#include "tst_service_space.moc"
