// Object storage against the real service: signatures bound to the caller's keys, signed PUT,
// GET with thumbnails and byte ranges.
#include "service_process.h"
#include "space_upload.h"
#include "test_kit.h"

#include <QImage>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

namespace {
// The client's key: prefix + uid + md5(local path) + extension.
std::string keyFor(const std::string& area, int64_t uid, const std::string& localPath,
                   const std::string& ext) {
    // The uid enters a key twice outside the "system" area: hashed in the folder and in clear at
    // the start of the file name. For uid 7 in "space" the key is "/space/" + md5Hex("7") + "/7" +
    // md5Hex(localPath) + ext. The "space:mixed" row further down breaks exactly this pairing.
    // System keys have one shared folder, so there the uid shows in the name alone.
    const std::string u = std::to_string(uid);
    const std::string prefix =
        area == "system" ? "/system/template/" : "/" + area + "/" + testkit::md5Hex(u) + "/";
    return prefix + u + testkit::md5Hex(localPath) + ext;
}
std::string pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return testkit::pngOf(image);
}
} // namespace

// The tests share one service process and three accounts, and nothing here deletes an object
// between them. Tests therefore use different local paths to get different keys.
// signedPutStoresAndGetServes expects a 404 for pic.png before its first successful upload, so a
// test placed ahead of it must not store that path.
class ServiceStorageTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    std::string m_token, m_adminToken, m_otherToken;
    int64_t m_uid = 0, m_adminUid = 0, m_otherUid = 0;

    int64_t uidOf(const std::string& token) {
        return m_service.api("GET", "/v1/users/me", nullptr, token).data()["id"];
    }
    Reply sign(const std::string& key, const std::string& token) {
        return m_service.api("POST", "/v1/access/cos/direct_sign", Json{{"resourcePath", key}}, token);
    }
    Reply put(const std::string& key, const Json& signature, const std::string& bytes,
              const std::string& type) {
        // value() with an empty default lets a caller pass Json::object() as the signature: the
        // request then goes out with both headers empty instead of throwing on an absent field.
        // signedPutStoresAndGetServes uses this for its unsigned PUT.
        httplib::Headers headers = {
            {"Authorization", signature.value("authorization", std::string())},
            {"x-cos-security-token", signature.value("securityToken", std::string())}};
        httplib::Client client("127.0.0.1", m_service.port());
        auto r = client.Put(key.c_str(), headers, bytes, type.c_str());
        // When the connection itself fails, r is empty and the reply stays default-constructed.
        // The parse call has exceptions turned off, so a body that is not JSON gives a discarded
        // value and the status can still be compared.
        Reply reply;
        if (r) {
            reply.status = r->status;
            reply.raw = r->body;
            reply.body = Json::parse(r->body, nullptr, false);
        }
        return reply;
    }
    // Signs and uploads; the key's object then holds the bytes.
    bool upload(const std::string& key, const std::string& bytes, const std::string& type) {
        // The signature is requested afresh for each upload, because a used one is refused on its
        // second PUT. This makes the helper fit for overwriting a key, as the replacement check in
        // signedPutStoresAndGetServes does. It signs with m_token, so the key must belong to
        // m_uid.
        const Reply s = sign(key, m_token);
        return s.code() == 0 && put(key, s.data(), bytes, type).status == 200;
    }

private Q_SLOTS:
    void initTestCase() {
        // The admin phone must equal the number that logs in for m_adminToken below; that match is
        // what the "system template as admin" row relies on. The logins need the running service,
        // so start() comes first.
        QVERIFY(m_service.start({"--admin-phone", "13600000009"}));
        m_token = m_service.login("13600000001");
        m_otherToken = m_service.login("13600000002");
        m_adminToken = m_service.login("13600000009");
        m_uid = uidOf(m_token);
        m_otherUid = uidOf(m_otherToken);
        m_adminUid = uidOf(m_adminToken);
        // Real ids must be above zero, since the "space:zero" row builds a key for uid 0 and
        // expects it to be refused as belonging to nobody who is logged in.
        QVERIFY(m_uid > 0 && m_otherUid > 0 && m_adminUid > 0);
    }

    void signOnlyTheCallersKeys_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("code");
        const auto row = [&](const char* name, const char* who, const std::string& key, int code) {
            QTest::newRow(name) << who << QString::fromStdString(key) << code;
        };
        // Keys are built in the test body from these placeholders: {me}, {other}, {admin}.
        row("own avatar", "me", "users:me", 0);
        row("own asset", "me", "space:me", 0);
        row("own moment", "me", "moment:me", 0);
        row("other's space", "me", "space:other", 403);
        // The folder is the caller's own but the file name starts with another uid, so checking
        // the folder alone would let this key through.
        row("own prefix, other's id in name", "me", "space:mixed", 403);
        row("system template as user", "me", "system:me", 403);
        row("system template as admin", "admin", "system:admin", 0);
        row("logged-out user 0", "me", "space:zero", 403);
        row("path climbing", "me", "climb", 403);
        row("no login", "none", "space:me", 1);
    }
    void signOnlyTheCallersKeys() {
        QFETCH(QString, who);
        QFETCH(QString, key);
        QFETCH(int, code);
        // A key cell such as "space:other" is split at the colon: the first part is the area, the
        // second is looked up here. at() throws on an unlisted name, so a mistyped row fails
        // instead of signing for uid 0.
        const std::map<std::string, int64_t> ids = {
            {"me", m_uid}, {"other", m_otherUid}, {"admin", m_adminUid}, {"zero", 0}};
        std::string k;
        if (key == "climb") {
            k = "/space/" + testkit::md5Hex(std::to_string(m_uid)) + "/../../etc/passwd";
        } else if (key == "space:mixed") {
            k = "/space/" + testkit::md5Hex(std::to_string(m_uid)) + "/" + std::to_string(m_otherUid) +
                testkit::md5Hex("a") + ".png";
        } else {
            const QStringList parts = key.split(':');
            k = keyFor(parts[0].toStdString(), ids.at(parts[1].toStdString()), "/home/u/a.png", ".png");
        }
        // The "none" row falls through to an empty token, which is how the request is made without
        // a login.
        const std::string token = who == "me" ? m_token : who == "admin" ? m_adminToken : std::string();
        const Reply r = sign(k, token);
        QCOMPARE(r.code(), code);
        QVERIFY(r.isEnvelope());
        if (code == 0) {
            QCOMPARE(r.data()["cosHost"].get<std::string>(), "127.0.0.1:" + std::to_string(m_service.port()));
            QVERIFY(!r.data()["authorization"].get<std::string>().empty());
            QVERIFY(!r.data()["securityToken"].get<std::string>().empty());
        }
    }

    void signedPutStoresAndGetServes() {
        const std::string key = keyFor("space", m_uid, "/home/u/pic.png", ".png");
        const std::string bytes = pngBytes(400, 300);
        const Reply s = sign(key, m_token);
        QCOMPARE(s.code(), 0);

        // Headers missing or for another key: refused, nothing stored.
        QCOMPARE(put(key, Json::object(), bytes, "image/png").status, 403);
        QCOMPARE(put(keyFor("space", m_uid, "/home/u/else.png", ".png"), s.data(), bytes, "image/png").status,
                 403);
        // One extra character at the end is enough to make the authorization value differ from the
        // one issued, while the security token stays correct. The 404 after it shows that none of
        // the three refused uploads left an object behind.
        Json forged = s.data();
        forged["authorization"] = forged["authorization"].get<std::string>() + "0";
        QCOMPARE(put(key, forged, bytes, "image/png").status, 403);
        QCOMPARE(m_service.request("GET", key).status, 404);

        // This is the same signature that was just sent for the wrong key and in altered form. Its
        // success shows that refused attempts do not use it up; the first accepted PUT does.
        const Reply stored = put(key, s.data(), bytes, "image/png");
        QCOMPARE(stored.status, 200);
        QCOMPARE(stored.code(), 0);
        // The signature is single-use.
        QCOMPARE(put(key, s.data(), "other", "image/png").status, 403);

        // Reading back after the refused second PUT also proves that its body "other" did not
        // overwrite the picture.
        const Reply got = m_service.request("GET", key);
        QCOMPARE(got.status, 200);
        QCOMPARE(got.header("Content-Type"), std::string("image/png"));
        QVERIFY(got.raw == bytes);

        // A second upload of the same key replaces the object.
        const std::string smaller = pngBytes(10, 10);
        QVERIFY(upload(key, smaller, "image/png"));
        QVERIFY(m_service.request("GET", key).raw == smaller);
    }

    void thumbnails_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("size");
        QTest::newRow("webp q80") << "imageView2/format/webp/q/80!"
                                  << "image/webp" << QSize(400, 300);
        // Mode 2 keeps the proportions of the 400 x 300 source. With width 100 the height becomes
        // 300 * 100 / 400 = 75; in the next row height 150 gives a width of 400 * 150 / 300 = 200.
        QTest::newRow("fit width") << "imageView2/2/w/100/format/webp"
                                   << "image/webp" << QSize(100, 75);
        QTest::newRow("fit height") << "imageView2/2/h/150/format/webp"
                                    << "image/webp" << QSize(200, 150);
        // Mode 1 returns exactly the requested box. 50 x 80 is upright while the source is 4:3, so
        // a result of this size cannot come from scaling in proportion.
        QTest::newRow("crop") << "imageView2/1/w/50/h/80/format/webp/q/80!"
                              << "image/webp" << QSize(50, 80);
        QTest::newRow("no enlarging") << "imageView2/2/w/1000/format/png"
                                      << "image/png" << QSize(400, 300);
        QTest::newRow("jpeg") << "imageView2/2/w/40/format/jpg"
                              << "image/jpeg" << QSize(40, 30);
        // An empty type marks a row that must be refused: thumbnails() then checks for status 400
        // with an envelope and returns before looking at the size.
        QTest::newRow("bad width") << "imageView2/2/w/abc/format/webp"
                                   << "" << QSize();
        QTest::newRow("too large") << "imageView2/2/w/99999/format/webp"
                                   << "" << QSize();
        QTest::newRow("unknown format") << "imageView2/2/w/10/format/tiff"
                                        << "" << QSize();
    }
    void thumbnails() {
        QFETCH(QString, query);
        QFETCH(QString, type);
        QFETCH(QSize, size);
        // Both statics are set on the first data row and kept for the rest, so the picture is
        // uploaded once and all rows read the same object. If that upload fails, the QVERIFY fails
        // in each later row too.
        static const std::string key = keyFor("users", m_uid, "/home/u/thumb.png", ".png");
        static const bool uploaded = upload(key, pngBytes(400, 300), "image/png");
        QVERIFY(uploaded);
        const Reply r = m_service.request("GET", key + "?" + query.toStdString());
        if (type.isEmpty()) {
            QCOMPARE(r.status, 400);
            QVERIFY(r.isEnvelope());
            return;
        }
        QCOMPARE(r.status, 200);
        QCOMPARE(QString::fromStdString(r.header("Content-Type")), type);
        const QImage image = QImage::fromData(QByteArray::fromStdString(r.raw));
        QCOMPARE(image.size(), size);
    }

    void thumbnailOfANonImageIsRefused() {
        const std::string key = keyFor("space", m_uid, "/home/u/notes.zip", ".zip");
        // The upload itself must succeed, so that the 400 below comes from trying to make a
        // thumbnail of bytes that are not a picture.
        QVERIFY(upload(key, "PK not really", "application/zip"));
        const Reply r = m_service.request("GET", key + "?imageView2/2/w/10/format/webp");
        QCOMPARE(r.status, 400);
        QVERIFY(r.isEnvelope());
    }

    void rangeRequests_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::newRow("first 100") << "bytes=0-99" << 206 << 0 << 100;
        // The object has 1000 bytes, so "900-" covers 900 to 999, and the suffix form "-10" in the
        // next row counts back from the end and starts at 1000 - 10 = 990.
        QTest::newRow("open end") << "bytes=900-" << 206 << 900 << 100;
        QTest::newRow("suffix") << "bytes=-10" << 206 << 990 << 10;
        QTest::newRow("past the end") << "bytes=5000-" << 416 << 0 << 0;
        QTest::newRow("none") << "" << 200 << 0 << 1000;
    }
    void rangeRequests() {
        QFETCH(QString, range);
        QFETCH(int, status);
        QFETCH(int, from);
        QFETCH(int, length);
        std::string bytes(1000, '\0');
        // The pattern makes a slice from a wrong offset show up: byte 0 is 0, byte 900 is 900 %
        // 251 = 147 and byte 990 is 237. A constant fill would match at whatever offset the
        // service used.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i % 251);
        static const std::string key = keyFor("space", m_uid, "/home/u/clip.mp4", ".mp4");
        static const bool uploaded = upload(key, bytes, "video/mp4");
        QVERIFY(uploaded);
        httplib::Headers headers;
        if (!range.isEmpty())
            headers.emplace("Range", range.toStdString());
        const Reply r = m_service.request("GET", key, {}, {}, headers);
        QCOMPARE(r.status, status);
        if (status == 416) {
            QVERIFY(r.isEnvelope());
            return;
        }
        QCOMPARE(r.header("Content-Type"), std::string("video/mp4"));
        QVERIFY(r.raw == bytes.substr(size_t(from), size_t(length)));
        // The end position in Content-Range is inclusive, hence the minus one: from 900 with
        // length 100 gives "bytes 900-999/1000". The full 200 answer skips this check.
        if (status == 206)
            QCOMPARE(r.header("Content-Range"),
                     "bytes " + std::to_string(from) + "-" + std::to_string(from + length - 1) + "/1000");
    }

    void officialGroupQrIsServed() {
        const std::string url = m_service.api("GET", "/v1/settings").data()["official_group"]["qr_url"];
        const std::string cdn = m_service.api("GET", "/v1/settings").data()["cdn_domain"];
        // rfind with position 0 can match at the very start alone, so this is a prefix test. It
        // must hold before substr() below cuts the prefix off to get a path for request().
        QCOMPARE(url.rfind(cdn, 0), size_t(0));
        const Reply r = m_service.request("GET", url.substr(cdn.size()));
        QVERIFY(!QImage::fromData(QByteArray::fromStdString(r.raw)).isNull());
    }

    void expiredSignatureIsRefused() {
        // A process of its own keeps the one-second lifetime and the moved clock away from the
        // signatures of the other tests.
        ServiceProcess shortLived;
        QVERIFY(shortLived.start({"--sign-lifetime", "1"}));
        const std::string token = shortLived.login("13600000021");
        const int64_t uid = shortLived.api("GET", "/v1/users/me", nullptr, token).data()["id"];
        const std::string key = keyFor("space", uid, "/a.png", ".png");
        const Reply s =
            shortLived.api("POST", "/v1/access/cos/direct_sign", Json{{"resourcePath", key}}, token);
        // The signature is taken before the clock moves. Two seconds forward is past its
        // one-second life, and no real waiting is needed.
        QVERIFY(shortLived.advanceClock(2));
        httplib::Client client("127.0.0.1", shortLived.port());
        auto r = client.Put(key.c_str(),
                            {{"Authorization", s.data()["authorization"].get<std::string>()},
                             {"x-cos-security-token", s.data()["securityToken"].get<std::string>()}},
                            "x", "image/png");
        QVERIFY(r);
        QCOMPARE(r->status, 403);
    }
};

MIVORA_TEST(ServiceStorageTest)
#include "tst_service_storage.moc"
