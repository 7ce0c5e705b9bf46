// The image and link tools against the real service: background removal and song-list reading
// through the Node worker (skipped when it is not installed), link extraction from the seeded share
// texts, every refusal before any job, a killed worker, a full queue, and the app-asset pictures.
#include "space_upload.h"
#include "test_kit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <csignal>
#include <thread>
#include <utility>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

namespace {

// A long-waiting POST: the first tool job loads the models.
Reply toolsPost(ServiceProcess& service, const std::string& path, const Json& body, const std::string& token,
                int seconds = 240) {
    // The client is local to the call, so threads may call this at the same time without sharing a
    // connection, as the full-queue test does. The long read timeout covers the wait for the job's
    // result, while connecting to the local port gets five seconds.
    httplib::Client client("127.0.0.1", service.port());
    client.set_connection_timeout(5);
    client.set_read_timeout(seconds);
    httplib::Headers headers;
    // An empty token leaves the header out altogether, so the service sees a request with no login
    // rather than one with an empty bearer value.
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    auto r = client.Post(("/api" + path).c_str(), headers, body.dump(), "application/json");
    Reply reply;
    // A transport failure or timeout returns a default-constructed reply; callers notice it
    // through the code or envelope checks they make anyway.
    if (!r)
        return reply;
    reply.status = r->status;
    reply.raw = r->body;
    reply.body = Json::parse(r->body, nullptr, false);
    return reply;
}

QFont toolsTestFont(int pixels) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixels);
    return font;
}

// A subject (disc and block) on a striped background, and its mask.
std::pair<QImage, QImage> mattingSubject(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    QImage mask(size, size, QImage::Format_Grayscale8);
    // The mask starts black because the shapes alone are drawn on it, in white; the picture gets
    // its full background from fillRect.
    mask.fill(0);
    QPainter p(&image), m(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor("#6aa0d8"));
    // For size 480 the stripes are 24 wide and start every 48 pixels. The size must be at least
    // 10: below that size / 10 is 0 and the loop would not advance.
    for (int x = 0; x < size; x += size / 10)
        p.fillRect(QRect(x, 0, size / 20, size), QColor("#7fb2e0"));
    // Running the same geometry through both painters keeps the mask in step with the picture, so
    // a shape changed here changes in both. At size 480 the disc spans y 134.4 to 403.2 and the
    // block y 57.6 to 153.6; they overlap and form one connected subject.
    for (QPainter* q : {&p, &m}) {
        q->setPen(Qt::NoPen);
        q->setBrush(q == &p ? QColor("#e84c3d") : QColor(Qt::white));
        q->drawEllipse(QPointF(size * 0.5, size * 0.56), size * 0.28, size * 0.28);
        q->setBrush(q == &p ? QColor("#2e7d32") : QColor(Qt::white));
        q->drawRect(QRectF(size * 0.42, size * 0.12, size * 0.16, size * 0.2));
    }
    // Both painters are still open at this point. Copying a QImage that is being painted makes a
    // deep copy, so the pair holds the finished pictures and does not depend on the painters' end.
    return {image, mask};
}

// Rows of text cells: each row is drawn left to right at the given column starts.
QImage textScreenshot(const std::vector<std::vector<QString>>& rows, const std::vector<double>& columns) {
    // The extra 60 pixels are a margin of 30 above and below the rows: four rows give 4 * 84 + 60
    // = 396. Column starts are fractions of the width, so 0.58 begins at 417.6. There must be at
    // least as many column starts as cells in the longest row.
    const int w = 720, rowH = 84;
    QImage image(w, rowH * int(rows.size()) + 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor("#222222"));
    p.setFont(toolsTestFont(34));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            p.drawText(QRectF(columns[c] * w, 30 + r * rowH, w * 0.5, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                       rows[r][c]);
    return image;
}

quint32 toolsCrc32(const QByteArray& data) {
    // This is the bitwise, reflected form of the CRC-32 that PNG chunks carry: start with all
    // ones, take the low bit first, invert at the end. A decoder that checks chunk sums would
    // otherwise reject the header before reading its size.
    quint32 crc = 0xffffffffu;
    for (char ch : data) {
        // The cast to quint8 matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended and flip the upper 24 bits of the sum.
        crc ^= quint8(ch);
        // The mask 0u - (crc & 1u) is all ones when the low bit is set and zero when it is not, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims width x height; the pixel data is a single empty row, never read.
std::string pngHeaderOnly(quint32 width, quint32 height) {
    // A PNG chunk is length, type, data, checksum. The length counts the data alone, while the
    // checksum covers type and data, which is why body is put together before the sum is taken. An
    // empty chunk such as IEND has length 0 and a sum over its four type letters.
    auto chunk = [](const char* type, const QByteArray& data) -> QByteArray {
        QByteArray out(4, 0);
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        QByteArray body = QByteArray(type, 4) + data;
        out += body;
        QByteArray crc(4, 0);
        qToBigEndian<quint32>(toolsCrc32(body), crc.data());
        return out + crc;
    };
    QByteArray ihdr(13, 0);
    // The header block is 13 bytes: width at 0, height at 4, both big-endian, then five single
    // bytes. The last three stay zero from the constructor, meaning the standard compression and
    // filter methods and no interlacing.
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    // The explicit length takes the eight signature bytes as they are and leaves out the literal's
    // closing zero.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", ihdr);
    png += chunk("IDAT", QByteArray::fromHex("789c030000000001"));
    png += chunk("IEND", QByteArray());
    return png.toStdString();
}

std::vector<std::string> wordsOf(const Reply& r) {
    std::vector<std::string> out;
    for (const Json& w : r.data()["result"].value("words_result", Json::array()))
        out.push_back(w.value("words", ""));
    return out;
}

// A picture of a few KB, whatever its pixels.
std::string standInLargePng() {
    // The uneven pixel pattern keeps the PNG from compressing to almost nothing. The file has to
    // stay above 1000 bytes, the limit at which the worker script in standInTools starts to grow;
    // flatter pixels could take it below and the memory test would no longer trigger.
    QImage large(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            large.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x * y) % 256));
    return testkit::pngOf(large);
}

// A stand-in tool worker in dir (plain node, no models), so the service's handling of its worker
// is tested wherever node is; false without node. At start it writes 300 KB to stderr. Matting
// copies the input picture to the output; OCR answers one word, after growing by 1 GB over 3 s
// when the input has more than 1000 bytes.
bool standInTools(const QTemporaryDir& dir) {
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return false;
    // An empty tools directory makes the service answer 503, as the last test shows, so the
    // directory is furnished with both package folders and a minimal package.json besides the
    // script.
    for (const char* package : {"@gutenye/ocr-node", "@imgly/background-removal-node"}) {
        const QString folder = dir.filePath(QStringLiteral("node_modules/") + package);
        QFile json(folder + QStringLiteral("/package.json"));
        if (!QDir().mkpath(folder) || !json.open(QIODevice::WriteOnly) || json.write("{}") != 2)
            return false;
    }
    QFile script(dir.filePath(QStringLiteral("worker.mjs")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // The script speaks one JSON object per line: first a ready line, then an answer carrying the
    // id of its job. Buffer.alloc with a fill value writes to the memory, so it really counts as
    // used, and the held array keeps it from being collected. The growth is spread over 64 steps
    // of 50 ms so that the service can notice it before the answer is sent.
    script.write(R"js(import fs from 'node:fs';
import readline from 'node:readline';
for (let i = 0; i < 300; i++) process.stderr.write('stderr line ' + i + ' ' + 'x'.repeat(1000) + '\n');
process.stdout.write(JSON.stringify({ ready: true }) + '\n');
const held = [];
for await (const line of readline.createInterface({ input: process.stdin })) {
  const job = JSON.parse(line);
  if (job.op === 'matting') {
    fs.copyFileSync(job.input, job.output);
    process.stdout.write(JSON.stringify({ id: job.id, ok: true, size: fs.statSync(job.output).size }) + '\n');
    continue;
  }
  if (fs.statSync(job.input).size > 1000) {
    for (let i = 0; i < 64; i++) {
      held.push(Buffer.alloc(16 << 20, 1));
      await new Promise((done) => setTimeout(done, 50));
    }
  }
  process.stdout.write(JSON.stringify({ id: job.id, ok: true, words: ['ok'] }) + '\n');
}
)js");
    return script.error() == QFileDevice::NoError;
}

} // namespace

// Slots run in declaration order and share one service, its two accounts and its worker, so order
// matters. refusalsStartNoJob must come before the tests that make the worker run, since it checks
// that the log has no start line yet; aKilledWorkerIsRestarted needs a worker that is already
// running. Tests that need other start options use a process of their own.
class ServiceToolsTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    std::string m_token, m_otherToken;
    int64_t m_uid = 0, m_otherUid = 0;
    bool m_engines = false;

    std::string upload(const std::string& token, int64_t uid, const std::string& name,
                       const std::string& bytes) {
        // The key ends in ".png" and the type is image/png whatever the name and bytes are, so
        // text can be stored as a supposed picture and a refusal then has to come from the
        // content. An empty string means the upload failed; callers check for it.
        const std::string key = testkit::spaceKey(uid, name, ".png");
        return testkit::uploadObject(m_service, token, key, bytes, "image/png") ? key : std::string();
    }
    int64_t extractId() {
        // This runs a real extraction, so a call uses up one job id. Comparing two results tells
        // how many jobs were created in between. 0 stands for a reply without an id.
        const Reply r = toolsPost(
            m_service, "/v1/tools/extract",
            Json{{"resource", "extract_video"}, {"content", "https://v.douyin.com/iMvR5sQ/"}}, m_token);
        return r.data().value("id", int64_t(0));
    }
    void requireEngines() {
        if (!m_engines)
            QSKIP("tool worker not installed (scripts/install-deps.sh installs it)");
    }

private slots:
    void initTestCase() {
        std::signal(SIGPIPE, SIG_IGN); // a refused request may be cut off while it is still sent
        QVERIFY(m_service.start({"--sms-interval", "0"}));
        m_token = m_service.login("13800002001");
        m_otherToken = m_service.login("13800002002");
        m_uid = m_service.api("GET", "/v1/users/me", nullptr, m_token).data()["id"];
        m_otherUid = m_service.api("GET", "/v1/users/me", nullptr, m_otherToken).data()["id"];
        // The extraction route answers "not installed" exactly when the worker is missing.
        const Reply probe = toolsPost(m_service, "/v1/tools/extract",
                                      Json{{"resource", "extract_video"}, {"content", "x"}}, m_token);
        // The probe's text "x" holds no link, so an installed worker leads to a refusal with
        // another code, and no job is created by asking.
        m_engines = probe.code() != 503;
    }

    void appAssetPicturesAreServed_data() {
        QTest::addColumn<QString>("path");
        for (const char* p : {"matting_original.png", "matting_changed.png", "helper_center/collage_3.png",
                              "helper_center/matting_1.png", "helper_center/text_extract_5.png",
                              "helper_center/text_extract_thumb.png", "helper_center/video_extract_1.png",
                              "platforms/platform_douyin.png", "platforms/platform_tiktok.png"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void appAssetPicturesAreServed() {
        QFETCH(QString, path);
        const Reply r = m_service.request("GET", "/images/" + path.toStdString());
        QCOMPARE(r.status, 200);
        // Naming the format makes the decoder accept PNG data alone; a picture of another kind
        // under a .png name would come out null.
        const QImage image = QImage::fromData(QByteArray::fromStdString(r.raw), "PNG");
        QVERIFY(!image.isNull());
    }
    // Qt Test runs slots that take no arguments and return void, so this one is a plain helper
    // although it stands among the tests. Converting to ARGB32 gives both pictures of a comparison
    // the same pixel format. A failed load gives a null image.
    QImage appImage(const std::string& path) {
        const Reply r = m_service.request("GET", "/images/" + path);
        return QImage::fromData(QByteArray::fromStdString(r.raw), "PNG")
            .convertToFormat(QImage::Format_ARGB32);
    }
    // The compare view draws the "after" picture over the "before" one right of its divider: the
    // removed background must show as such (opaque squares), not let the sky through.
    void theCutOutSampleDiffersFromTheOriginalWhereTheBackgroundWas() {
        const QImage before = appImage("matting_original.png");
        const QImage after = appImage("matting_changed.png");
        QCOMPARE(after.size(), before.size());
        int differing = 0, opaque = 0;
        for (int y = 0; y < after.height(); y += 10)
            for (int x = 0; x < after.width(); x += 10) {
                // The comparisons add 0 or 1 per sampled point, one point in ten along both axes.
                opaque += qAlpha(after.pixel(x, y)) == 255;
                differing += after.pixel(x, y) != before.pixel(x, y);
            }
        // This equals the number of points visited when both sides are multiples of 10: 400 x 300
        // gives 40 * 30 = 1200. If both pictures failed to load, their sizes would match and the
        // opaque count would be 0 of 0, but the strict comparison below would still fail.
        const int samples = (after.width() / 10) * (after.height() / 10);
        QCOMPARE(opaque, samples);
        QVERIFY2(differing > samples / 2, qPrintable(QString::number(differing)));
        const QPoint crown(after.width() / 2, after.height() * 30 / 100); // the plant stays
        QCOMPARE(after.pixel(crown), before.pixel(crown));
    }
    // The song-list sample fills a square box (cover fit) with the "识别结果" label over its bottom:
    // square, so the heading is not cut, and with nothing under the label.
    void theSongListSampleFitsItsSquareBox() {
        const QImage sample = appImage("helper_center/text_extract_thumb.png");
        QCOMPARE(sample.width(), sample.height());
        const int side = sample.width();
        // Ink means a pixel whose grey value is under 128. The bottom row is not included, so a
        // band may end at the side length itself. For a side of 400 the two checks look at rows 8
        // to 51 and rows 344 to 399.
        auto inkIn = [&](int top, int bottom) {
            int ink = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < side; ++x)
                    ink += qGray(sample.pixel(x, y)) < 128;
            return ink;
        };
        QVERIFY(inkIn(side * 2 / 100, side * 13 / 100) > 0); // the heading, whole
        QCOMPARE(inkIn(side * 86 / 100, side), 0);           // the label's band (W(34) of W(318))
    }
    void unknownAppAssetPathsAreNotFound() {
        for (const char* p : {"/images/nothing.png", "/images/../system/tools/extract/photo1.png",
                              "/images/platforms/PLATFORM.png"})
            QCOMPARE(m_service.request("GET", p).status, 404);
    }

    // Every refusal answers before any job: no row (the next job's id follows the previous one)
    // and no worker started.
    void refusalsStartNoJob() {
        if (!m_engines)
            QSKIP("tool worker not installed: every tool call answers 503 instead");
        const std::string notPicture = upload(m_token, m_uid, "notes.txt", "hello, not a picture");
        // The pictures claim 20000 x 20000 and 4001 x 4000 pixels in files of well under a
        // kilobyte. Refusing them for their size shows that the limit goes by the header's
        // dimensions, not by the bytes received. 4001 * 4000 = 16,004,000 is just over the
        // 16,000,000 that the message names.
        const std::string huge = upload(m_token, m_uid, "huge.png", pngHeaderOnly(20000, 20000));
        // Just past the thumbnails' 16 MP budget, as a 6000 x 6000 picture of a few KB is.
        const std::string past = upload(m_token, m_uid, "past.png", pngHeaderOnly(4001, 4000));
        // The object really exists in the other account, so its refusal is about whose it is. The
        // key that follows is the opposite case: the caller's own space, but nothing stored there,
        // with a different message expected.
        const std::string others =
            upload(m_otherToken, m_otherUid, "b.png", testkit::pngOf(QImage(8, 8, QImage::Format_RGB32)));
        const std::string neverUploaded = testkit::spaceKey(m_uid, "never.png", ".png");
        QVERIFY(!notPicture.empty() && !huge.empty() && !past.empty() && !others.empty());

        // An empty message means that the text is not compared, just the code.
        struct Case {
            const char* path;
            Json body;
            bool withToken;
            int code;
            std::string message;
        };
        // The first row sends a file that would be refused with 400 as no picture. Getting code 1
        // instead shows that the login is checked before the picture is looked at.
        const std::vector<Case> cases = {
            {"/v1/tools/matting", Json{{"fileUrl", notPicture}}, false, 1, ""},
            {"/v1/tools/ocr", Json{{"fileUrl", others}}, true, 400, "图片地址无效，请重新上传"},
            {"/v1/tools/ocr", Json{{"fileUrl", "/system/tools/extract/photo1.png"}}, true, 400,
             "图片地址无效，请重新上传"},
            {"/v1/tools/matting", Json{{"fileUrl", neverUploaded}}, true, 400, "图片不存在，请重新上传"},
            {"/v1/tools/matting", Json{{"fileUrl", notPicture}}, true, 400,
             "无法识别该图片，请上传 PNG、JPG、WEBP 或 BMP 图片"},
            {"/v1/tools/ocr", Json{{"fileUrl", huge}}, true, 400, "图片过大，请上传不超过 1600 万像素的图片"},
            {"/v1/tools/matting", Json{{"fileUrl", past}}, true, 400,
             "图片过大，请上传不超过 1600 万像素的图片"},
            {"/v1/tools/ocr", Json::object(), true, 400, "缺少图片地址"},
            {"/v1/tools/matting", Json{{"fileUrl", 42}}, true, 400, ""},
            {"/v1/tools/extract", Json{{"resource", "extract_video"}, {"content", "看看这个视频吧"}}, true,
             400, "未识别到链接"},
            {"/v1/tools/extract",
             Json{{"resource", "extract_video"},
                  {"content", "快看 http://127.0.0.1:" + std::to_string(m_service.port()) + "/x"}},
             true, 400, "暂不支持该链接，或链接已失效"},
            {"/v1/tools/extract", Json{{"resource", "extract_video"}, {"content", "https://example.com/v/1"}},
             true, 400, "暂不支持该链接，或链接已失效"},
            {"/v1/tools/extract",
             Json{{"resource", "extract_image"}, {"content", "https://v.douyin.com/iMvR5sQ/"}}, true, 400,
             "不支持的提取类型"},
            // Text that fits the body limit is still refused by the route's own length check.
            {"/v1/tools/extract",
             Json{{"resource", "extract_video"},
                  {"content", std::string(20000, 'a') + " https://v.douyin.com/iMvR5sQ/"}},
             true, 400, "参数 content 过长"},
        };
        // Ids run without gaps, so the two extractions around the cases must be neighbours: if the
        // first gets 7, the last must get 8. A refusal that had created a row would push it to 9.
        const int64_t before = extractId();
        QVERIFY(before > 0);
        for (const Case& c : cases) {
            const Reply r = toolsPost(m_service, c.path, c.body, c.withToken ? m_token : std::string(), 20);
            // The body is cut to 120 characters so that the case with 20000 letters stays readable
            // in a failure message.
            const std::string what =
                std::string(c.path) + " " + c.body.dump().substr(0, 120) + " -> " + r.raw;
            QVERIFY2(r.isEnvelope(), what.c_str());
            QVERIFY2(r.code() == c.code, what.c_str());
            if (!c.message.empty())
                QVERIFY2(r.message() == c.message, what.c_str());
        }
        QCOMPARE(extractId(), before + 1);
        // The two extractions have run by now, so this also shows that extracting links does not
        // start the worker process.
        QVERIFY(!m_service.log().contains(QStringLiteral("工具进程已启动")));
    }

    void extractionAnswersTheSeededMedia_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("video") << QStringLiteral(
                                      "7.43 复制打开抖音，看看【星河小屋的作品】海边的晚风 #治愈系 "
                                      "https://v.douyin.com/iMvR5sQ/ gaT:/ 01/15")
                               << QStringList{"video"};
        QTest::newRow("pictures")
            << QStringLiteral("【夏日手账素材分享｜三张图 - 小桃子 | 小红书】 "
                              "http://xhslink.com/a/Mv0r4Pk，复制本条信息，打开【小红书】App查看精彩内容！")
            << QStringList{"image", "image", "image"};
        QTest::newRow("mixed")
            << QStringLiteral(
                   "https://v.kuaishou.com/Mivora7 周末的花店日常，点击链接，打开【快手】直接观看！")
            << QStringList{"image", "image", "video"};
    }
    void extractionAnswersTheSeededMedia() {
        if (!m_engines)
            QSKIP("tool worker not installed: every tool call answers 503 instead");
        QFETCH(QString, text);
        QFETCH(QStringList, types);
        const Reply r =
            toolsPost(m_service, "/v1/tools/extract",
                      Json{{"resource", "extract_video"}, {"content", text.toStdString()}}, m_token);
        QCOMPARE(r.code(), 0);
        const Json data = r.data();
        QCOMPARE(data.value("userId", int64_t(0)), m_uid);
        QVERIFY(!data.contains("input"));
        QCOMPARE(data["result"]["overseas"].get<int>(), 0);
        // The order of the media counts as well as their number: the types are compared by
        // position, so the "mixed" row expects two pictures and then the video.
        const Json medias = data["result"]["medias"];
        QCOMPARE(int(medias.size()), int(types.size()));
        for (size_t i = 0; i < medias.size(); ++i) {
            QCOMPARE(QString::fromStdString(medias[i]["media_type"]), types[int(i)]);
            const std::string url = medias[i]["resource_url"];
            // The address must lie on the service itself. With that known, cutting the origin off
            // leaves a path that request() can fetch.
            QVERIFY(url.rfind(m_service.origin() + "/", 0) == 0);
            const Reply file = m_service.request("GET", url.substr(m_service.origin().size()));
            QCOMPARE(file.status, 200);
            if (types[int(i)] == "video")
                QCOMPARE(file.header("Content-Type"), std::string("video/mp4"));
            else
                QVERIFY(!QImage::fromData(QByteArray::fromStdString(file.raw)).isNull());
        }
    }

    void mattingCutsTheSubjectOut() {
        requireEngines();
        const auto [picture, mask] = mattingSubject(480);
        const std::string key = upload(m_token, m_uid, "subject.png", testkit::pngOf(picture));
        QVERIFY(!key.empty());
        const Reply r = toolsPost(m_service, "/v1/tools/matting", Json{{"fileUrl", key}}, m_token);
        QVERIFY2(r.code() == 0, r.raw.c_str());
        const Json data = r.data();
        QCOMPARE(data["input"]["fileUrl"].get<std::string>(), key);
        QCOMPARE(data["result"]["code"].get<int>(), 0);
        const std::string url = data["result"]["result"];
        QVERIFY(url.rfind(m_service.origin() + "/space/", 0) == 0);
        const Reply file = m_service.request("GET", url.substr(m_service.origin().size()));
        QCOMPARE(file.status, 200);
        QImage cut = QImage::fromData(QByteArray::fromStdString(file.raw), "PNG");
        QVERIFY(cut.hasAlphaChannel());
        // The result may come back in another size than the picture sent. Scaling it to the mask
        // lets the loop below compare pixel by pixel with the same coordinates.
        cut = cut.scaled(mask.size()).convertToFormat(QImage::Format_ARGB32);
        qint64 both = 0, either = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                // Both sides are reduced to yes or no at half strength, so soft edges count as
                // inside or outside rather than as partial matches.
                const bool want = qGray(mask.pixel(x, y)) > 127, got = qAlpha(cut.pixel(x, y)) > 127;
                both += want && got;
                either += want || got;
            }
        // The shared area is divided by the combined area, so both lost subject and leftover
        // background lower the value. With a mask of 1000 pixels, a cut that keeps 950 and adds 50
        // outside scores 950 / 1050 = 0.905 and passes; 940 kept and 60 added gives 0.887 and
        // fails. The mask is never empty, so the divisor is above zero.
        const double iou = double(both) / double(either);
        QVERIFY2(iou >= 0.9, QByteArray::number(iou).constData());
    }

    void ocrReadsRowsInOrder_data() {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("one column") << QList<QStringList>{
            {"晴天"}, {"后来"}, {"小幸运"}, {"平凡之路"}, {"光年之外"}};
        // A row's cells come back as one line, joined by a space, as the recogniser reads them.
        QTest::newRow("two columns") << QList<QStringList>{{"起风了", "买辣椒也用券"},
                                                           {"稻香", "周杰伦"},
                                                           {"夜空中最亮的星", "逃跑计划"},
                                                           {"南山南", "马頔"}};
    }
    void ocrReadsRowsInOrder() {
        requireEngines();
        QFETCH(QList<QStringList>, rows);
        std::vector<std::vector<QString>> cells;
        std::vector<std::string> expected;
        for (const QStringList& row : rows) {
            cells.emplace_back(row.begin(), row.end());
            // The expected line is built from the same cells that are drawn: "稻香" and "周杰伦" must
            // come back as "稻香 周杰伦". The comparison is on the whole list, so a wrong row order
            // fails too.
            expected.push_back(row.join(QLatin1Char(' ')).toStdString());
        }
        // The row count in the name gives the two data rows different keys, list5.png and
        // list4.png.
        const std::string key = upload(m_token, m_uid, "list" + std::to_string(rows.size()) + ".png",
                                       testkit::pngOf(textScreenshot(cells, {0.06, 0.58})));
        const Reply r = toolsPost(m_service, "/v1/tools/ocr", Json{{"fileUrl", key}}, m_token);
        QVERIFY2(r.code() == 0, r.raw.c_str());
        QCOMPARE(r.data()["resource"].get<std::string>(), std::string("ocr"));
        QVERIFY2(wordsOf(r) == expected, Json(wordsOf(r)).dump().c_str());
        QCOMPARE(r.data()["result"]["words_result_num"].get<size_t>(), expected.size());
    }

    void ocrOfAPictureWithoutTextGivesNoLines() {
        requireEngines();
        QImage blank(400, 300, QImage::Format_RGB32);
        blank.fill(QColor("#88aacc"));
        const std::string key = upload(m_token, m_uid, "blank.png", testkit::pngOf(blank));
        const Reply r = toolsPost(m_service, "/v1/tools/ocr", Json{{"fileUrl", key}}, m_token);
        QCOMPARE(r.code(), 0);
        QVERIFY(wordsOf(r).empty());
    }

    void aKilledWorkerIsRestarted() {
        requireEngines();
        // No job is sent before this wait, so the line has to come from a worker started earlier
        // in the run.
        const QString pid =
            m_service.waitForLog(QRegularExpression(QStringLiteral("工具进程已启动: pid (\\d+)")));
        // This check must stay ahead of the kill: an empty string converts to 0, and kill() with
        // pid 0 signals the test's own process group.
        QVERIFY(!pid.isEmpty());
        QCOMPARE(::kill(pid.toInt(), SIGKILL), 0);
        // Dead once every thread has ended (a zombie with one thread, or gone): its pipes are closed.
        auto dead = [&pid] {
            // After SIGKILL the process can remain as a zombie until the service collects it, so
            // the existence of its /proc entry says nothing. Sending the next job before the
            // worker is truly dead could reach pipes that are still open.
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (!status.open(QIODevice::ReadOnly))
                return true;
            const QByteArray text = status.readAll();
            return text.contains("State:\tZ") && text.contains("Threads:\t1\n");
        };
        QTRY_VERIFY_WITH_TIMEOUT(dead(), 20000);
        const std::string key = upload(m_token, m_uid, "again.png",
                                       testkit::pngOf(textScreenshot({{QStringLiteral("晴天")}}, {0.06})));
        const Reply r = toolsPost(m_service, "/v1/tools/ocr", Json{{"fileUrl", key}}, m_token);
        QVERIFY2(r.code() == 0, r.raw.c_str());
        QCOMPARE(wordsOf(r), std::vector<std::string>{"晴天"});
        const QString next =
            m_service.waitForLog(QRegularExpression(QStringLiteral("工具进程已启动: pid (\\d+)")));
        // A different pid proves that the answer came from a new process.
        QVERIFY(next != pid);
    }

    void aFullQueueRefusesAndAnswersEveryAcceptedJob() {
        requireEngines();
        const std::string key = upload(m_token, m_uid, "small.png",
                                       testkit::pngOf(textScreenshot({{QStringLiteral("后来")}}, {0.06})));
        // The vector has its full size before the threads start, and a thread writes to its own
        // element alone, so no lock is needed. The replies are read after all threads have been
        // joined.
        std::vector<Reply> replies(12);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < replies.size(); ++i)
            threads.emplace_back([&, i] {
                // The index is captured by value because the loop changes it while threads are
                // starting. The longer timeout allows for jobs that wait behind others in the
                // queue.
                replies[i] = toolsPost(m_service, "/v1/tools/ocr", Json{{"fileUrl", key}}, m_token, 300);
            });
        for (auto& t : threads)
            t.join();
        int busy = 0, done = 0;
        for (const Reply& r : replies) {
            if (r.code() == 429) {
                QCOMPARE(r.message(), std::string("工具繁忙，请稍后再试"));
                ++busy;
            } else {
                QVERIFY2(r.code() == 0, r.raw.c_str());
                QCOMPARE(wordsOf(r), std::vector<std::string>{"后来"});
                ++done;
            }
        }
        // How many of the twelve get in depends on timing, so the test asks for at least one of
        // both outcomes. The loop has already checked that a reply is either a busy refusal or a
        // correct result.
        QVERIFY(busy >= 1);
        QVERIFY(done >= 1);
    }

    // A worker that grows past its memory bound is stopped and the job fails; the next job gets a
    // fresh worker. What a worker writes to stderr rotates through two bounded files.
    void aWorkerPastItsMemoryIsStoppedAndItsLogRotates() {
        // Declared before the service so that it is destroyed after it: the directory with the
        // script outlives the process using it.
        QTemporaryDir tools;
        if (!standInTools(tools))
            QSKIP("node is not installed");
        ServiceProcess bounded;
        // 314572800 bytes is 300 * 1024 * 1024, the 300MB named in the expected log line. The
        // script grows by 16 MB every 50 ms, so its buffers alone pass the bound at the 19th step
        // (19 * 16 = 304), about one second in and well before it would answer.
        QVERIFY(bounded.start({"--tools-dir", tools.path(), "--sms-interval", "0", "--tool-memory",
                               "314572800", "--tool-log-max", "100000"}));
        const std::string token = bounded.login("13800002004");
        const int64_t uid = bounded.api("GET", "/v1/users/me", nullptr, token).data()["id"];
        // The stand-in grows on a picture of more than 1000 bytes.
        const std::string grow = testkit::spaceKey(uid, "grow.png", ".png");
        const std::string calm = testkit::spaceKey(uid, "calm.png", ".png");
        QVERIFY(testkit::uploadObject(bounded, token, grow, standInLargePng(), "image/png"));
        QVERIFY(testkit::uploadObject(bounded, token, calm,
                                      testkit::pngOf(QImage(8, 8, QImage::Format_RGB32)), "image/png"));

        const Reply stopped = toolsPost(bounded, "/v1/tools/ocr", Json{{"fileUrl", grow}}, token, 30);
        QCOMPARE(stopped.code(), 500);
        QCOMPARE(stopped.message(), std::string("处理失败，请稍后再试"));
        QVERIFY2(
            !bounded.waitForLog(QRegularExpression(QStringLiteral("(工具进程内存超过上限 300MB)"))).isEmpty(),
            qPrintable(bounded.log().right(600)));
        // The 8 x 8 picture is small enough for the script to answer at once, so this shows the
        // restart and not another stop. The count of two below is the first start plus this one.
        const Reply next = toolsPost(bounded, "/v1/tools/ocr", Json{{"fileUrl", calm}}, token, 30);
        QVERIFY2(next.code() == 0, next.raw.c_str());
        QTRY_COMPARE_WITH_TIMEOUT(bounded.log().count(QStringLiteral("工具进程已启动")), 2, 5000);

        // Two starts wrote 600 KB to stderr: the log and the older file keep at most 100 KB each.
        // A copier thread writes them, so they can trail the start line under load.
        const QString logPath = bounded.dataDir() + QStringLiteral("/data/tool-worker.log");
        // -1 marks a file that does not exist yet, as opposed to an empty one, so the wait below
        // can tell the two apart.
        const auto sizes = [&] {
            const QFileInfo log(logPath), older(logPath + QStringLiteral(".1"));
            return std::pair(log.exists() ? log.size() : -1, older.exists() ? older.size() : -1);
        };
        const auto shown = [&] {
            const auto [logSize, olderSize] = sizes();
            return QByteArray(QByteArray::number(logSize) + " / " + QByteArray::number(olderSize));
        };
        // Waiting for more than 50000 bytes in the older file makes sure that a rotation has
        // happened. Without it the limit check could pass simply because little had been written
        // so far.
        QTRY_VERIFY2_WITH_TIMEOUT(sizes().first >= 0 && sizes().second > 50000, shown().constData(), 10000);
        const auto [logSize, olderSize] = sizes();
        QVERIFY2(logSize <= 100000 && olderSize <= 100000, shown().constData());
    }

    // A matting result lands in the user's space: it is checked and counted like an upload.
    void toolResultsCountAgainstTheSpace() {
        const std::string picture = standInLargePng();
        const int64_t size = int64_t(picture.size());
        QTemporaryDir tools;
        if (!standInTools(tools))
            QSKIP("node is not installed");
        ServiceProcess quota;
        // The quota is one byte short of three copies. With a picture of 5000 bytes it is 14999:
        // the input and the first result take 10000, and a second result would need 15000 and is
        // refused.
        QVERIFY(quota.start({"--tools-dir", tools.path(), "--sms-interval", "0", "--asset-quota",
                             QString::number(3 * size - 1)}));
        const std::string token = quota.login("13800002005");
        const int64_t uid = quota.api("GET", "/v1/users/me", nullptr, token).data()["id"];
        const std::string input = testkit::spaceKey(uid, "input.png", ".png");
        QVERIFY(testkit::uploadObject(quota, token, input, picture, "image/png"));
        // A reply without assetSize gives -1, which equals none of the expected sums, so it cannot
        // pass for an empty space.
        const auto used = [&] {
            return quota.api("GET", "/v1/space_assets/stats", nullptr, token)
                .data()
                .value("assetSize", int64_t(-1));
        };
        // The stand-in's result is a copy of its input: the first fits, the second not.
        const Reply first = toolsPost(quota, "/v1/tools/matting", Json{{"fileUrl", input}}, token, 30);
        QVERIFY2(first.code() == 0, first.raw.c_str());
        QCOMPARE(used(), 2 * size);
        const Reply second = toolsPost(quota, "/v1/tools/matting", Json{{"fileUrl", input}}, token, 30);
        QCOMPARE(second.code(), 413);
        QVERIFY(QString::fromStdString(second.message()).contains(QStringLiteral("素材空间不足")));
        // The use is unchanged after the refusal, so the result that did not fit was neither kept
        // nor counted.
        QCOMPARE(used(), 2 * size);
        // A full space is refused before the tool runs.
        QVERIFY(testkit::uploadObject(quota, token, testkit::spaceKey(uid, "fill.bin", ".bin"),
                                      std::string(size_t(size - 1), 'f'), "application/octet-stream"));
        // The filler of size - 1 bytes has just brought the use to 3 * size - 1, exactly the
        // quota.
        const Reply full = toolsPost(quota, "/v1/tools/matting", Json{{"fileUrl", input}}, token, 30);
        QCOMPARE(full.code(), 413);
        QCOMPARE(used(), 3 * size - 1);
    }

    void withoutTheWorkerTheToolsSayNotInstalled() {
        QTemporaryDir empty;
        ServiceProcess bare;
        QVERIFY(bare.start({"--tools-dir", empty.path(), "--sms-interval", "0"}));
        const std::string token = bare.login("13800002003");
        for (const char* path : {"/v1/tools/matting", "/v1/tools/ocr", "/v1/tools/extract"}) {
            // One body carries the fields of all three routes, so the same request serves the
            // whole loop. The 503 comes although /space/x.png is not a key of this user, so the
            // installation check answers ahead of the one on the picture's address.
            const Reply r = toolsPost(bare, path,
                                      Json{{"fileUrl", "/space/x.png"},
                                           {"resource", "extract_video"},
                                           {"content", "https://v.douyin.com/iMvR5sQ/"}},
                                      token, 20);
            QCOMPARE(r.code(), 503);
            QCOMPARE(r.message(), std::string("工具服务未安装，请运行 scripts/install-deps.sh"));
        }
        // The app's own pictures do not depend on the tools directory and must be served without
        // the worker.
        QCOMPARE(bare.request("GET", "/images/matting_original.png").status, 200);
    }
};

MIVORA_TEST(ServiceToolsTest)
#include "tst_service_tools.moc"
