/*
 * Serves the picture tools, link extraction and the app's stored pictures. A picture tool passes
 * through three stages registered with ServiceApp: a check whose JSON becomes ctx.prepared,
 * runTool, which adds the worker's answer to it, and a store step, which writes a tool_jobs row
 * and returns it as JSON. That JSON is what the stages share, so names such as "key", "path",
 * "output" and "answer" must agree between them. Link extraction is a single handler that looks up
 * the tool_share_links table, and ensureSeed fills that table and the stored pictures.
 */
#include "service/tools_api.h"

#include "service/account_store.h"
#include "service/api_context.h"
#include "service/app_images.h"
#include "service/crypto_util.h"
#include "service/database.h"
#include "service/image_view.h"
#include "service/object_store.h"
#include "service/row_reader.h"
#include "service/sample_clip.h"
#include "service/service_app.h"
#include "service/storage_api.h"
#include "service/tool_worker.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <regex>
#include <unistd.h>

#ifndef MIVORA_TOOLS_DIR
#define MIVORA_TOOLS_DIR ""
#endif

namespace mivora::service {

namespace {

// Recorded in seed_state once the step has run, so a new name makes the step run again in a data
// folder that was already seeded.
constexpr const char* kToolsSeedStep = "tools-1";
// The tool pages' pictures: a step of their own, so a data folder seeded before they were last
// redrawn gets the new ones.
constexpr const char* kAppImagesSeedStep = "app-images-2";
constexpr const char* kExtractPrefix = "/system/tools/extract/";

std::string toolsPngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Which picture format the bytes are, by their signature; empty when none we read.
std::string toolsPictureFormat(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Sixteen bytes are enough for the longest test below, which needs 12; a shorter file gives
    // fewer bytes and simply fails the tests it is too short for.
    const QByteArray head = file.read(16);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (head.startsWith("\xff\xd8\xff"))
        return "jpeg";
    // RIFF is a container that other formats share, sound files among them, so the tag at bytes 8
    // to 11 decides; bytes 4 to 7 hold a length and are skipped.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    if (head.startsWith("BM"))
        return "bmp";
    return {};
}

// Flushes a file that another process wrote: fsync acts on the file, not on the writer's
// descriptor, so opening it for reading is enough. False when the file cannot be opened or
// flushed.
bool toolsSyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The number beside a media counts only for an image, where it must be 0 to 4, an index into the
// five photos seedShareLinks draws; a video's number is not read.
struct SeedLink {
    const char* url;
    const char* caption;
    std::vector<std::pair<const char*, int>> medias; // "video" or a photo index
};

// The share texts the stand-in recognises; the README lists them.
const std::vector<SeedLink>& toolsSeedLinks() {
    static const std::vector<SeedLink> links = {
        {"https://v.douyin.com/iMvR5sQ/", "海边的晚风 #治愈系", {{"video", 0}}},
        {"http://xhslink.com/a/Mv0r4Pk", "夏日手账素材分享", {{"image", 0}, {"image", 1}, {"image", 2}}},
        {"https://v.kuaishou.com/Mivora7", "周末的花店日常", {{"image", 3}, {"image", 4}, {"video", 0}}},
    };
    return links;
}

} // namespace

ToolsApi::ToolsApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;
    // A folder named in the configuration wins over the one compiled in.
    const std::string toolsDir = app.config().toolsDir.empty() ? MIVORA_TOOLS_DIR : app.config().toolsDir;
    ToolWorker::Settings settings =
        ToolWorker::find(toolsDir, app.dataDir(), app.dataDir() + "/tool-worker.log");
    // The worker keeps this callback and with it a reference to app, so app must outlive the
    // worker.
    settings.log = [&app](const std::string& line) { app.log().line(line); };
    settings.maxRssBytes = app.config().toolMemoryBytes;
    settings.logMaxBytes = app.config().toolLogMaxBytes;
    // The worker object is made even when the tools are not installed, and the routes below are
    // registered all the same; requireWorker then answers their requests with a clear error.
    m_worker = std::make_unique<ToolWorker>(std::move(settings));
    if (!m_worker->available())
        app.log().line(
            "[注意] 工具服务未安装（抠图、歌单识别、链接提取不可用），请运行 scripts/install-deps.sh");

    using Verb = ServiceApp::Verb;
    // One row per picture tool. The op name is sent to the worker and also picks the output path
    // in runTool, which the tools share; the check and the store step are the tool's own.
    struct ToolRoute {
        const char* path;
        const char* op;
        Json (ToolsApi::*check)(ApiContext&);
        Json (ToolsApi::*store)(ApiContext&);
    };
    const ToolRoute tools[] = {
        {"/v1/tools/matting", "matting", &ToolsApi::checkMatting, &ToolsApi::storeMatting},
        {"/v1/tools/ocr", "ocr", &ToolsApi::checkOcr, &ToolsApi::storeOcr},
    };
    // The lambdas copy the op and the method pointers out of the row, because the tools array is
    // gone when the constructor returns while the routes live on.
    for (const ToolRoute& tool : tools)
        app.post(
            tool.path, Access::User,
            [this, check = tool.check](ApiContext& ctx) { return (this->*check)(ctx); },
            [this, op = tool.op](ApiContext& ctx) { return runTool(ctx, op); },
            [this, store = tool.store](ApiContext& ctx) { return (this->*store)(ctx); });

    const ServiceApp::Route<ToolsApi> routes[] = {
        {Verb::Post, "/v1/tools/extract", Access::User, &ToolsApi::extract},
    };
    app.install(*this, routes);

    // The app-asset pictures, stored as objects at first start.
    app.server().Get(R"(/images/((?:helper_center/|platforms/)?[a-z0-9_]{1,64}\.png))",
                     [this](const HttpRequest& req, HttpResponse& res) { serveImage(req, res); });
}

// Defined here because the header only declares ToolWorker, and deleting it through the unique_ptr
// needs the complete type.
ToolsApi::~ToolsApi() = default;

// Comes first in the handlers that use it, so a missing installation is reported before the
// request's content is looked at.
void ToolsApi::requireWorker() const {
    if (!m_worker->available())
        throw ApiError(400, 503, kNotInstalled);
}

// The size of the result is not known yet, so this refuses only a space that is already full;
// storeMatting checks again with the real size. With a quota of 100 and 95 used, the picture
// passes here, and a result of 10 is refused there.
Json ToolsApi::checkMatting(ApiContext& ctx) {
    requireWorker();
    Json picture = checkPicture(ctx);
    // A full space takes no result: refused before the tool runs for nothing.
    if (m_app.store().usedBytes(m_app.db(), ctx.userId) >= m_app.config().assetQuotaBytes)
        throw ApiError(400, kCodeTooLarge, ObjectStore::kQuotaFull);
    return picture;
}

// The tool runs without any database session; the answer is stored afterwards.
Json ToolsApi::runTool(ApiContext& ctx, const char* op) {
    // A copy that grows: the check's "key" and "path" stay, and "output", "answer" and, for
    // matting, "resultKey" are added for the store step.
    Json prepared = ctx.prepared;
    Json job{{"op", op}, {"input", prepared["path"]}};
    if (std::string(op) == "matting") {
        const std::string uid = std::to_string(ctx.userId);
        // For user 42 the key is "/space/", the MD5 of "42", "/42", random hex and ".png". One
        // user's results thus share a folder, and the random part keeps them apart.
        const std::string key =
            "/space/" + CryptoUtil::md5Hex(uid) + "/" + uid + CryptoUtil::randomHex(16) + ".png";
        prepared["resultKey"] = key;
        // The worker writes to a temporary path, so nothing appears under the key before
        // storeMatting has checked the file.
        prepared["output"] = m_app.store().newTempPath(key);
    } else {
        // The recognised words come back in the answer and storeOcr does not read this path, but
        // the job names an output for both tools.
        prepared["output"] = m_app.dataDir() + "/objects/.ocr-" + CryptoUtil::randomHex(8);
    }
    job["output"] = prepared["output"];
    // Blocks until the worker has answered. A failed job throws, so the store step can rely on
    // "answer" being there.
    prepared["answer"] = m_worker->run(std::move(job));
    return prepared;
}

// Judges the result by the file itself and not by the worker's answer, which it does not read. The
// refusals that follow remove the temporary file first, since no row refers to it yet.
Json ToolsApi::storeMatting(ApiContext& ctx) {
    const Json& prepared = ctx.prepared;
    const std::string temp = prepared["output"];
    const std::string key = prepared["resultKey"];
    const int64_t size = int64_t(QFileInfo(QString::fromStdString(temp)).size());
    // A missing file has size 0 and is caught by the first test. The sync comes before the commit,
    // so the database does not point to bytes that a power cut could still lose.
    if (size <= 0 || toolsPictureFormat(temp) != "png" || !toolsSyncFile(temp)) {
        ::unlink(temp.c_str());
        throw ApiError(400, kCodeFailed, ToolWorker::kFailed);
    }
    // The result is stored in the user's space like an upload, so it counts the same way.
    if (m_app.store().usedBytes(m_app.db(), ctx.userId) + size > m_app.config().assetQuotaBytes) {
        ::unlink(temp.c_str());
        throw ApiError(400, kCodeTooLarge, ObjectStore::kQuotaFull);
    }
    // The file's bytes are already flushed, but a new name in a folder can be lost separately, so
    // the folder is synced as well before the job is recorded.
    m_app.store().commit(m_app.db(), temp, key, "image/png", size, ctx.userId, ctx.now);
    if (!m_app.store().syncFolderOf(key))
        throw std::runtime_error("syncing the object folder failed");
    const Json input{{"fileUrl", prepared["key"]}};
    // The full address is stored in the job row, so a later change of the origin does not alter
    // the results of old jobs.
    const Json result{{"code", 0}, {"result", m_app.origin() + key}};
    const int64_t id = insertJob(ctx.userId, "matting", input, result, ctx.now);
    Json entity = jobJson(id);
    entity.erase("resource");
    return entity;
}

Json ToolsApi::checkOcr(ApiContext& ctx) {
    requireWorker();
    return checkPicture(ctx);
}

Json ToolsApi::storeOcr(ApiContext& ctx) {
    const Json& prepared = ctx.prepared;
    // Entries that are not strings are dropped, and an answer without "words" gives an empty list:
    // "a", 3, "b" becomes two objects and a count of 2.
    Json words = Json::array();
    const Json& found = prepared["answer"].value("words", Json::array());
    for (const Json& w : found)
        if (w.is_string())
            words.push_back(Json{{"words", w}});
    const Json input{{"fileUrl", prepared["key"]}};
    Json result = Json::object();
    // A positive number below 2^53, so every client reads it exactly.
    result["log_id"] = int64_t(std::stoull(CryptoUtil::randomHex(6), nullptr, 16));
    // Counted from the filtered list, and before the next line moves that list away.
    result["words_result_num"] = int64_t(words.size());
    result["words_result"] = std::move(words);
    const int64_t id = insertJob(ctx.userId, "ocr", input, result, ctx.now);
    return jobJson(id);
}

Json ToolsApi::extract(ApiContext& ctx) {
    requireWorker();
    const std::string resource = ctx.requireString("resource", 40);
    if (resource != "extract_video")
        throw ApiError::badRequest("不支持的提取类型", Json{{"resource", "应为 extract_video"}});
    const std::string content = ctx.requireString("content", 2000);
    // The first web link of the text; nothing it names is fetched, only looked up.
    static const std::regex linkPattern(R"((https?://[A-Za-z0-9\-._~:/?#@!$&'*+,;=%\[\]]+))",
                                        std::regex::icase);
    std::smatch m;
    if (!std::regex_search(content, m, linkPattern))
        throw ApiError::badRequest("未识别到链接");
    // The pattern allows punctuation that may also end a sentence, so it is cut from the end: a
    // link found as "/Mivora7!" is looked up as "/Mivora7".
    std::string link = m[1].str();
    while (!link.empty() && std::string(",.;!?'").find(link.back()) != std::string::npos)
        link.pop_back();
    std::string text, medias;
    {
        auto q = m_app.db().query("SELECT text, medias FROM tool_share_links WHERE url = ?1 OR url = ?1 "
                                  "|| '/' OR url || '/' = ?1");
        // One bind serves all three uses of ?1, which make a final slash optional on either side.
        // The stored "/iMvR5sQ/" is found from "/iMvR5sQ" by the second test, and the stored
        // "/Mv0r4Pk" from "/Mv0r4Pk/" by the third.
        q.bind(1, link);
        if (!q.next())
            throw ApiError::badRequest("暂不支持该链接，或链接已失效");
        text = q.text(0);
        medias = q.text(1);
    }
    // With exceptions off, unreadable text parses to a value that is not an array, so the answer
    // then has its text and an empty media list.
    Json list = Json::parse(medias, nullptr, false);
    if (!list.is_array())
        list = Json::array();
    Json answerMedias = Json::array();
    for (const Json& item : list) {
        Json media = Json::object();
        // The table holds keys without a host; the origin is put in front when answering, so the
        // seeded rows stay valid if it changes.
        media["preview_url"] = m_app.origin() + item.value("preview", "");
        media["resource_url"] = m_app.origin() + item.value("resource", "");
        media["media_type"] = item.value("type", "image");
        answerMedias.push_back(std::move(media));
    }
    Json result = Json::object();
    result["text"] = text;
    result["medias"] = std::move(answerMedias);
    result["overseas"] = 0;
    // The job keeps the user's whole text and not just the link; the answer leaves it out again.
    const int64_t id = insertJob(ctx.userId, "extract_video", Json{{"content", content}}, result, ctx.now);
    Json entity = jobJson(id);
    entity.erase("resource");
    entity.erase("input");
    return entity;
}

void ToolsApi::serveImage(const HttpRequest& req, HttpResponse& res) {
    // The route's pattern admits only a lower-case PNG name, optionally under one of two folders,
    // so the key cannot leave kImagePrefix.
    const std::string key = kImagePrefix + req.matches[1].str();
    // The caching time of one day is set only when the picture was sent, so a failure is not kept
    // by clients.
    if (m_app.sendStoredObject(key, "image/png", res))
        res.set_header("Cache-Control", "public, max-age=86400");
}

// The checks go from cheap to costly: the request, the caller's right to the key, the database
// row, the first bytes of the file, then the picture's header.
Json ToolsApi::checkPicture(ApiContext& ctx) {
    const auto it = ctx.body.find("fileUrl");
    if (it == ctx.body.end() || it->is_null())
        throw ApiError::badRequest("缺少图片地址", Json{{"fileUrl", "必填"}});
    const std::string key = ctx.requireString("fileUrl", 300);
    std::string reason;
    // The right to write a key is taken as the right to use it as input. This comes before the
    // lookup, so a caller does not learn whether a key closed to them exists.
    if (!StorageApi::mayWrite(key, ctx.userId, ctx.isAdmin(), reason))
        throw ApiError::badRequest("图片地址无效，请重新上传", Json{{"fileUrl", reason}});
    const auto meta = m_app.store().find(m_app.db(), key);
    if (!meta)
        throw ApiError::badRequest("图片不存在，请重新上传", Json{{"fileUrl", "文件不存在"}});
    if (toolsPictureFormat(meta->path).empty())
        throw ApiError::badRequest("无法识别该图片，请上传 PNG、JPG、WEBP 或 BMP 图片");
    // Only the header is read: a huge picture is refused before anything decodes it.
    QImageReader reader(QString::fromStdString(meta->path));
    // Width and height are ints, so the product below is widened first: 70000 by 70000 is 4.9
    // billion, more than 32 bits hold.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        throw ApiError::badRequest("无法识别该图片，请上传 PNG、JPG、WEBP 或 BMP 图片");
    // The thumbnails' budget: the worker decodes nothing larger.
    if (int64_t(size.width()) * int64_t(size.height()) > ImageView::kMaxSourcePixels)
        throw ApiError::badRequest("图片过大，请上传不超过 1600 万像素的图片");
    return Json{{"key", key}, {"path", meta->path}};
}

// Input and result are kept as JSON text, which jobJson parses back. The returned id is the
// connection's last insert, so no other insert may come between run and lastInsertId.
int64_t ToolsApi::insertJob(int64_t userId, const std::string& resource, const Json& input,
                            const Json& result, int64_t now) {
    auto q =
        m_app.db().query("INSERT INTO tool_jobs (user_id, resource, input, result, created_at, updated_at) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
    q.bind(1, userId)
        .bind(2, resource)
        .bind(3, input.dump())
        .bind(4, result.dump())
        .bind(5, now)
        .bind(6, now);
    q.run();
    return m_app.db().lastInsertId();
}

// Reads the row back, so the answer shows what was stored; null when there is no such row.
Json ToolsApi::jobJson(int64_t id) {
    auto q = m_app.db().query(
        "SELECT id, user_id, resource, input, result, created_at, updated_at FROM tool_jobs WHERE id = ?");
    q.bind(1, id);
    if (!q.next())
        return nullptr;
    RowReader j(q, 7);
    j.integer("id", "id").integer("user_id", "userId").text("resource", "resource");
    j.add("input", Json::parse(j.textOf("input"), nullptr, false));
    j.add("result", Json::parse(j.textOf("result"), nullptr, false));
    return j.time("created_at", "createdAt").time("updated_at", "updatedAt").take();
}

void ToolsApi::startWorker() {
    m_worker->startAhead();
}

void ToolsApi::ensureSeed() {
    const int64_t now = ServiceApp::nowSeconds();
    const std::pair<const char*, void (ToolsApi::*)(int64_t)> steps[] = {
        {kToolsSeedStep, &ToolsApi::seedShareLinks}, {kAppImagesSeedStep, &ToolsApi::seedAppImages}};
    for (const auto& [name, run] : steps) {
        // each step lands whole with its mark, or not at all
        m_app.db().write([&] {
            auto q = m_app.db().query("SELECT 1 FROM seed_state WHERE name = ?");
            q.bind(1, name);
            // Leaves only the lambda, so the loop still goes on to the next step.
            if (q.next())
                return;
            (this->*run)(now);
            auto mark = m_app.db().query("INSERT INTO seed_state (name, created_at) VALUES (?, ?)");
            mark.bind(1, name).bind(2, now);
            mark.run();
        });
    }
}

// The names from drawAll must fit the pattern of the "/images/" route, or the pictures are stored
// but cannot be requested there.
void ToolsApi::seedAppImages(int64_t now) {
    for (const auto& [name, image] : AppImages::drawAll())
        m_app.store().putBytes(m_app.db(), kImagePrefix + name, toolsPngBytes(image), "image/png", 0, now);
}

void ToolsApi::seedShareLinks(int64_t now) {
    // The media behind the links: photos drawn here and a 5 s clip made by ffmpeg when it is there.
    std::vector<std::string> photos;
    for (int i = 0; i < 5; ++i) {
        // File names count from 1 and the vector from 0: photos[0] is "photo1.png". The push order
        // matters, since the links refer to photos by index.
        const std::string key = std::string(kExtractPrefix) + "photo" + std::to_string(i + 1) + ".png";
        m_app.store().putBytes(m_app.db(), key, toolsPngBytes(AppImages::samplePhoto(i, 720, 960)),
                               "image/png", 0, now);
        photos.push_back(key);
    }
    const std::string cover = std::string(kExtractPrefix) + "clip_cover.png";
    m_app.store().putBytes(m_app.db(), cover, toolsPngBytes(AppImages::samplePhoto(5, 640, 360)), "image/png",
                           0, now);
    std::string video;
    // The faststart flag puts the MP4's index at the front, so playback can begin before the whole
    // file has arrived. Without a clip, video stays empty, which the loop below tests.
    if (const std::optional<std::string> clip =
            makeSampleClip(QStringLiteral("testsrc2=size=640x360:rate=25:duration=5"),
                           {QStringLiteral("-movflags"), QStringLiteral("+faststart")}, 60000)) {
        video = std::string(kExtractPrefix) + "clip5s.mp4";
        m_app.store().putBytes(m_app.db(), video, *clip, "video/mp4", 0, now);
    }
    for (const SeedLink& link : toolsSeedLinks()) {
        Json medias = Json::array();
        bool complete = true;
        for (const auto& [type, index] : link.medias) {
            if (std::string(type) == "video") {
                // Without the clip, the first and third links are left out and only the one with
                // three photos is inserted. The step is marked as done all the same, so later
                // starts do not add them.
                complete = complete && !video.empty();
                medias.push_back(Json{{"type", "video"}, {"preview", cover}, {"resource", video}});
            } else {
                medias.push_back(Json{{"type", "image"},
                                      {"preview", photos[size_t(index)]},
                                      {"resource", photos[size_t(index)]}});
            }
        }
        if (!complete)
            continue; // a link to a video that could not be made here
        auto q = m_app.db().query("INSERT INTO tool_share_links (url, text, medias) VALUES (?, ?, ?)");
        q.bind(1, link.url).bind(2, link.caption).bind(3, medias.dump());
        q.run();
    }
}

} // namespace mivora::service
