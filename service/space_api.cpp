/*
 * Answers the requests of a logged-in user about their own space: saved works, assets made from
 * uploaded files, the groups that hold them, and share codes that let another user copy an item.
 * The constructor ties routes to handlers. A typical write handler checks the input, the owner and
 * the quota, writes the row, tells the object store which files the row names, and answers with
 * the row read back through one of the Json builders. Those builders look up by id alone, so the
 * owner check belongs to the handler. Refusals are thrown as ApiError.
 */
#include "service/space_api.h"

#include "service/account_store.h"
#include "service/api_context.h"
#include "service/crypto_util.h"
#include "service/media_probe.h"
#include "service/object_store.h"
#include "service/paging.h"
#include "service/record_util.h"
#include "service/row_reader.h"
#include "service/service_app.h"
#include "service/storage_api.h"
#include "service/template_api.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace mivora::service {

namespace {
// Which version of a stored file this is: a replaced object is a new file (renamed over the old).
std::string fileStamp(const std::string& path) {
    struct stat st {};
    // An empty stamp means the file could not be examined. createAsset refuses to treat it as a
    // match, so the file is then measured again.
    if (::stat(path.c_str(), &st) != 0)
        return {};
    // Device and inode change when a new file is renamed over the old one; the modification time
    // in nanoseconds and the size also show a file rewritten in place.
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_size);
}

// Carries the measures from measureAsset to createAsset. A measure that is unset is left out
// instead of written as null or 0, and mediaInfoFrom turns the missing key back into an unset
// value. The test is for presence, so a measured 0 is kept.
Json mediaInfoJson(const MediaInfo& info) {
    Json j = Json::object();
    auto put = [&j](const char* key, const auto& value) {
        if (value)
            j[key] = *value;
    };
    put("width", info.width);
    put("height", info.height);
    put("durationMs", info.durationMs);
    put("bitRate", info.bitRate);
    put("frameRate", info.frameRate);
    return j;
}

// The reverse of mediaInfoJson. A missing key or a value of another kind leaves that measure
// unset, and createAsset then refuses an image without a width or a video without a duration.
MediaInfo mediaInfoFrom(const Json& j) {
    MediaInfo info;
    if (!j.is_object())
        return info;
    auto real = [&j](const char* key) {
        return j.contains(key) && j[key].is_number() ? std::optional<double>(j[key].get<double>())
                                                     : std::nullopt;
    };
    // Stricter than real: a number with a fraction is not taken, because bit rate and frame rate
    // are stored as whole numbers.
    auto whole = [&j](const char* key) {
        return j.contains(key) && j[key].is_number_integer()
                   ? std::optional<long long>(j[key].get<long long>())
                   : std::nullopt;
    };
    info.width = real("width");
    info.height = real("height");
    info.durationMs = real("durationMs");
    info.bitRate = whole("bitRate");
    info.frameRate = whole("frameRate");
    return info;
}
} // namespace

namespace {

// The same answer serves a work that does not exist and one that belongs to someone else, since
// the callers search by id and user together. A caller therefore cannot learn which ids are in
// use. assetMissing and groupMissing work the same way.
ApiError workMissing() {
    return ApiError::notFound("作品不存在或已被删除");
}
ApiError assetMissing() {
    return ApiError::notFound("素材不存在或已被删除");
}
ApiError groupMissing() {
    return ApiError::notFound("分组不存在或已被删除");
}

// Strips spaces, tabs and line ends from both ends and leaves the inside alone: "  a b \n" becomes
// "a b". Text made of nothing else becomes empty, which callers then refuse, replace by a default
// or read as not given.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A share code as typed: spaces around it and lower case letters are forgiven.
std::string normalisedCode(const std::string& text) {
    std::string code = trimmed(text);
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // bytes above 127. With the trimming, " ab2c " becomes "AB2C".
    for (char& c : code)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

// 10 characters from 32 letters and digits without look-alikes (0/O, 1/I): 50 bits.
std::string newShareCode() {
    // The length of 32 divides 256 evenly, so b % 32 gives each character the same chance; byte
    // 35, for instance, gives index 3, the character 5. Another length could favour the first
    // characters. Letters must stay upper case, because normalisedCode raises what the user types
    // before the lookup.
    static const char kAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    const std::string random = CryptoUtil::randomBytes(10);
    std::string code;
    // Reading the bytes as unsigned keeps the index from going negative.
    for (unsigned char b : random)
        code += kAlphabet[b % 32];
    return code;
}

// Takes the part after the last dot of the file name, or of the storage key when no name was sent:
// "a.tar.GZ" gives "gz". A suffix longer than 8 bytes in UTF-8 is dropped, leaving the type empty.
std::string fileTypeOf(const std::string& fileName, const std::string& key) {
    const QString suffix = QFileInfo(QString::fromStdString(fileName.empty() ? key : fileName)).suffix();
    const std::string lower = suffix.toLower().toStdString();
    return lower.size() <= 8 ? lower : std::string();
}

// Takes an optional so that listGroups can pass a query value and createGroup a body value. A
// missing type and an unknown one get the same refusal.
std::string spaceGroupKind(const std::optional<std::string>& type) {
    if (!type || !record::isSpaceEnum(*type))
        throw ApiError::badRequest("分组类型无效", Json{{"type", "应为空间内容类型"}});
    return *type;
}

// Shared by createGroup and updateGroup, so both apply the same limit. The test comes after
// trimming, so a title of spaces counts as empty.
std::string spaceGroupTitle(const ApiContext& ctx) {
    const std::string title = trimmed(ctx.requireString("title", 20));
    if (title.empty())
        throw ApiError::badRequest("分组名称不能为空", Json{{"title", "必填"}});
    return title;
}

// Returns 0 for "no filter", which the admin queries test with ?1 = 0. A missing or blank
// parameter gives that result, and so does the text "0".
int64_t readUserIdFilter(const QueryParams& query) {
    const auto text = query.value("userId");
    const std::string value = text ? trimmed(*text) : std::string();
    if (value.empty())
        return 0;
    int64_t id = 0;
    for (char c : value) {
        // The bound is tested before the next digit is added. The largest id that passes is
        // 100000000000000, which grows to at most 1000000000000009, far below the int64_t limit,
        // so the multiplication cannot overflow.
        if (c < '0' || c > '9' || id > 100'000'000'000'000LL)
            throw ApiError::badRequest("用户ID应为数字", Json{{"userId", "应为数字"}});
        id = id * 10 + (c - '0');
    }
    return id;
}

} // namespace

// Every route here requires a login; the two global ones also test for an admin inside their
// handlers. A (\d+) in a path is what the handler reads with ctx.pathInt(1), and since it matches
// digits alone, it cannot catch fixed paths such as /stats or /move.
SpaceApi::SpaceApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;
    using Verb = ServiceApp::Verb;

    // Routes with larger bodies say so before they are added: a work's document; an asset's
    // extension of up to 64 KB and the fields around it.
    app.allowBody("POST", "/v1/space_templates", TemplateApi::kDocumentBodyBytes);
    app.allowBody("PATCH", R"(/v1/space_templates/(\d+))", TemplateApi::kDocumentBodyBytes);
    // 128 KB is twice the default of 64 KB in ServiceConfig, so an extension at its own limit
    // still fits with the other fields.
    app.allowBody("POST", "/v1/space_assets", 128 * 1024);
    const ServiceApp::Route<SpaceApi> routes[] = {
        // saved works
        {Verb::Get, "/v1/space_templates", Access::User, &SpaceApi::listWorks},
        {Verb::Get, "/v1/space_templates/stats", Access::User, &SpaceApi::workStats},
        {Verb::Get, "/v1/space_templates/global_stats", Access::User, &SpaceApi::globalWorkStats},
        {Verb::Get, "/v1/space_templates/global_preview", Access::User, &SpaceApi::globalWorkPreview},
        {Verb::Get, R"(/v1/space_templates/(\d+))", Access::User, &SpaceApi::workDetail},
        {Verb::Post, "/v1/space_templates", Access::User, &SpaceApi::createWork},
        {Verb::Patch, R"(/v1/space_templates/(\d+))", Access::User, &SpaceApi::updateWork},
        {Verb::Delete, "/v1/space_templates", Access::User, &SpaceApi::deleteWorks},
        {Verb::Patch, "/v1/space_templates/move", Access::User, &SpaceApi::moveWorks},
        // assets
        {Verb::Get, "/v1/space_assets", Access::User, &SpaceApi::listAssets},
        {Verb::Get, "/v1/space_assets/stats", Access::User, &SpaceApi::assetStats},
        {Verb::Patch, R"(/v1/space_assets/(\d+))", Access::User, &SpaceApi::updateAsset},
        {Verb::Delete, "/v1/space_assets", Access::User, &SpaceApi::deleteAssets},
        {Verb::Patch, "/v1/space_assets/move", Access::User, &SpaceApi::moveAssets},
        // groups
        {Verb::Get, "/v1/space_collections", Access::User, &SpaceApi::listGroups},
        {Verb::Post, "/v1/space_collections", Access::User, &SpaceApi::createGroup},
        {Verb::Patch, "/v1/space_collections/sort_order", Access::User, &SpaceApi::sortGroups},
        {Verb::Patch, R"(/v1/space_collections/(\d+))", Access::User, &SpaceApi::updateGroup},
        {Verb::Delete, "/v1/space_collections", Access::User, &SpaceApi::deleteGroups},
        // share codes
        {Verb::Get, "/v1/space_shares", Access::User, &SpaceApi::listShares},
        {Verb::Post, "/v1/space_shares", Access::User, &SpaceApi::createShare},
        {Verb::Delete, "/v1/space_shares", Access::User, &SpaceApi::deleteShares},
        {Verb::Get, "/v1/space_shares/preview", Access::User, &SpaceApi::previewShare},
        {Verb::Post, "/v1/space_shares/save", Access::User, &SpaceApi::saveShare},
    };
    app.install(*this, routes);
    // Registered apart from the table because it has two steps. measureAsset prepares the
    // measures, and createAsset reads them from ctx.prepared when it writes the row.
    app.post(
        "/v1/space_assets", Access::User, [this](ApiContext& ctx) { return measureAsset(ctx); },
        [this](ApiContext& ctx) { return createAsset(ctx); });
}

// Makes sure that an item may go into the chosen group: the group must be the caller's, and its
// type must equal kind. Kind is "space_template" for works and the asset's own type for assets.
// Both 0 and -1 mean no group and pass without a lookup; the writers store 0 as -1, so the table
// holds one value for it.
void SpaceApi::checkGroup(const ApiContext& ctx, int64_t collectionId, const std::string& kind) {
    if (collectionId == -1 || collectionId == 0)
        return;
    auto q = m_app.db().query("SELECT type FROM space_collections WHERE id = ? AND user_id = ?");
    q.bind(1, collectionId).bind(2, ctx.userId);
    if (!q.next())
        throw groupMissing();
    if (q.text(0) != kind)
        throw ApiError::badRequest("该分组不能存放这类内容");
}

// Decides whether a row may name this stored file. Empty passes, since some file fields are
// optional; callers that need a file test for that themselves. The field argument is used to point
// the error at the right body field. Without this check a user could attach another user's file to
// their own space by sending its key.
void SpaceApi::checkOwnKey(const ApiContext& ctx, const std::string& key, const char* field) {
    if (key.empty())
        return;
    std::string reason;
    // rfind with position 0 is a test for the prefix: "/system/a.png" passes, "/x/system/a.png"
    // does not.
    if (StorageApi::mayWrite(key, ctx.userId, ctx.isAdmin(), reason) || key.rfind("/system/", 0) == 0)
        return;
    // A file the caller already holds through a work or asset of their own (a received share, a
    // copy of a work made from a catalogue template) may be named again.
    auto q = m_app.db().query(
        "SELECT 1 FROM space_templates WHERE user_id = ?1 AND (file_url = ?2 OR thumbnail_url = ?2) UNION "
        "ALL "
        "SELECT 1 FROM space_assets WHERE user_id = ?1 AND (file_url = ?2 OR cover_url = ?2) LIMIT 1");
    // The numbered parameters ?1 and ?2 are bound once and used in both halves of the UNION.
    q.bind(1, ctx.userId).bind(2, key);
    if (!q.next())
        throw ApiError::badRequest("文件地址无效，请重新上传", Json{{field, "应为自己上传的文件"}});
}

// ---- saved works ------------------------------------------------------------------------------

Json SpaceApi::workJson(int64_t id, bool detail) {
    // Reads by id without looking at the owner. workDetail checks that first, while the admin
    // preview and share preview use it for other users' works on purpose. The result is null when
    // the row is gone, which previewShare turns into a not found answer.
    auto q =
        m_app.db().query("SELECT id, user_id, type, collection_id, title, thumbnail_url, width, height, "
                         "status, created_at, updated_at, structure_data FROM space_templates WHERE id = ?");
    q.bind(1, id);
    if (!q.next())
        return nullptr;
    RowReader w(q, 11);
    // The two shapes differ: the detail carries the whole document but no width and height, while
    // the list entry carries the measures and leaves the document out to keep pages small.
    if (detail)
        w.stored("structure_data", "structureData");
    w.integer("id", "id")
        .integer("user_id", "userId")
        .text("type", "type")
        .integer("collection_id", "collectionId")
        .text("title", "title")
        .text("thumbnail_url", "thumbnailUrl");
    if (!detail)
        w.real("width", "width").real("height", "height");
    return w.text("status", "status").time("created_at", "createdAt").time("updated_at", "updatedAt").take();
}

// Must run before the insert, because it adds the new work to what is stored. With a limit of 200,
// a user with 199 works may save one more and a user with 200 is refused. The bytes are those of
// the documents, not of the files the works name, and reaching the byte limit exactly is still
// allowed.
void SpaceApi::checkTemplateQuota(int64_t userId, int64_t addBytes) {
    auto q =
        m_app.db().query("SELECT COUNT(*), COALESCE(SUM(size), 0) FROM space_templates WHERE user_id = ?");
    q.bind(1, userId);
    q.next();
    const int64_t limit = m_app.config().templateQuotaCount;
    if (q.integer(0) + 1 > limit)
        throw ApiError::badRequest("作品空间已满（最多 " + std::to_string(limit) +
                                   " 个作品），请删除不需要的作品后再保存");
    if (q.integer(1) + addBytes > kTemplateLimitSize)
        throw ApiError::badRequest("作品空间容量已满，请删除不需要的作品后再保存");
}

Json SpaceApi::listWorks(ApiContext& ctx) {
    const Paging paging = Paging::fromQuery(ctx.query);
    // 0 stands for all works, and a negative number is raised to 0. Asking for collectionId -1
    // therefore lists everything, not just the works without a group.
    const int64_t collectionId =
        std::max<int64_t>(0, record::queryInt(ctx.query, "collectionId").value_or(0));
    int64_t total = 0;
    std::vector<int64_t> ids;
    {
        auto q = m_app.db().query("SELECT COUNT(*) FROM space_templates WHERE user_id = ?1 AND (?2 = 0 "
                                  "OR collection_id = ?2)");
        q.bind(1, ctx.userId);
        q.bind(2, collectionId);
        total = q.next() ? q.integer(0) : 0;
    }
    {
        // The id settles the order of works with the same updated_at; without it a work could show
        // up on two pages or on none. The block ends this query before worksPage starts reading
        // the rows.
        auto q = m_app.db().query("SELECT id FROM space_templates WHERE user_id = ?1 AND (?2 = 0 OR "
                                  "collection_id = ?2) ORDER BY updated_at DESC, id DESC LIMIT ?3 OFFSET ?4");
        q.bind(1, ctx.userId);
        q.bind(2, collectionId);
        q.bind(3, paging.limit).bind(4, paging.skip());
        while (q.next())
            ids.push_back(q.integer(0));
    }
    return worksPage(paging, ids, total);
}

// Shared by listWorks and globalWorkPreview, which have already chosen and ordered the ids. It
// runs one query per id, so the cost of a page grows with its limit.
Json SpaceApi::worksPage(const Paging& paging, const std::vector<int64_t>& ids, int64_t total) {
    Json list = Json::array();
    for (int64_t id : ids)
        list.push_back(workJson(id, false));
    return paging.result(std::move(list), total);
}

// Reports the same count and sum that checkTemplateQuota tests, next to the same two limits, so a
// client can tell in advance whether a save will fit.
Json SpaceApi::workStats(ApiContext& ctx) {
    auto q =
        m_app.db().query("SELECT COUNT(*), COALESCE(SUM(size), 0) FROM space_templates WHERE user_id = ?");
    q.bind(1, ctx.userId);
    q.next();
    Json s = Json::object();
    s["templateCount"] = q.integer(0);
    s["templateLimitCount"] = m_app.config().templateQuotaCount;
    s["templateSize"] = q.integer(1);
    s["templateLimitSize"] = kTemplateLimitSize;
    return s;
}

Json SpaceApi::globalWorkStats(ApiContext& ctx) {
    if (!ctx.isAdmin())
        throw ApiError::forbidden("只有管理员可以查看作品统计");
    // An admin may narrow the figures to one user; 0 covers all users.
    const int64_t userId = readUserIdFilter(ctx.query);
    auto q = m_app.db().query("SELECT type, COUNT(*), COALESCE(SUM(size), 0) FROM space_templates WHERE "
                              "(?1 = 0 OR user_id = ?1) "
                              "GROUP BY type");
    q.bind(1, userId);
    int64_t count = 0, size = 0;
    std::map<std::string, std::pair<int64_t, int64_t>> byType;
    while (q.next()) {
        byType[q.text(0)] = {q.integer(1), q.integer(2)};
        // The totals add up all types found, including those without fields of their own below.
        // Two cards and one work of type "search" give a templateCount of 3 and a cardCount of 2.
        count += q.integer(1);
        size += q.integer(2);
    }
    Json s = Json::object();
    s["templateCount"] = count;
    s["templateSize"] = size;
    // A type without rows is created in the map as a pair of zeros, so all six fields are present
    // in the answer.
    for (const char* type : {"card", "song", "poster"}) {
        s[std::string(type) + "Count"] = byType[type].first;
        s[std::string(type) + "Size"] = byType[type].second;
    }
    return s;
}

Json SpaceApi::globalWorkPreview(ApiContext& ctx) {
    if (!ctx.isAdmin())
        throw ApiError::forbidden("只有管理员可以浏览用户作品");
    const Paging paging = Paging::fromQuery(ctx.query);
    auto type = record::queryText(ctx.query, "type", 20);
    // An empty type means the same as none. Once reset it is bound as NULL, which switches the
    // type condition off through "?2 IS NULL".
    if (type && type->empty())
        type.reset();
    if (type && !record::isTemplateType(*type))
        throw ApiError::badRequest("作品类型无效", Json{{"type", "应为 card、song 或 poster"}});
    const int64_t userId = readUserIdFilter(ctx.query);
    int64_t total = 0;
    std::vector<int64_t> ids;
    {
        auto q = m_app.db().query("SELECT COUNT(*) FROM space_templates WHERE (?1 = 0 OR user_id = ?1) AND "
                                  "(?2 IS NULL OR type = ?2)");
        q.bind(1, userId).bind(2, type);
        total = q.next() ? q.integer(0) : 0;
    }
    {
        // Must keep the same conditions as the count above, or the total would not agree with the
        // pages.
        auto q = m_app.db().query("SELECT id FROM space_templates WHERE (?1 = 0 OR user_id = ?1) AND (?2 IS "
                                  "NULL OR type = ?2) ORDER BY updated_at DESC, id DESC LIMIT ?3 OFFSET ?4");
        q.bind(1, userId).bind(2, type).bind(3, paging.limit).bind(4, paging.skip());
        while (q.next())
            ids.push_back(q.integer(0));
    }
    return worksPage(paging, ids, total);
}

Json SpaceApi::workDetail(ApiContext& ctx) {
    const int64_t id = ctx.pathInt(1);
    // The owner check has to come before workJson, which would return anyone's work.
    auto q = m_app.db().query("SELECT 1 FROM space_templates WHERE id = ? AND user_id = ?");
    q.bind(1, id).bind(2, ctx.userId);
    if (!q.next())
        throw workMissing();
    return workJson(id, true);
}

// All checks come before the insert, so a refused request adds no row. The answer is the new work
// in its detailed form, read back from the table.
Json SpaceApi::createWork(ApiContext& ctx) {
    const std::string type = ctx.requireString("type", 20);
    if (!record::isTemplateType(type) && type != "search")
        throw ApiError::badRequest("作品类型无效", Json{{"type", "应为 card、song 或 poster"}});
    // A missing collectionId and an explicit null both mean no group.
    const int64_t collectionId = ctx.body.contains("collectionId") && !ctx.body["collectionId"].is_null()
                                     ? ctx.requireInt("collectionId")
                                     : -1;
    checkGroup(ctx, collectionId, "space_template");
    std::string title = trimmed(ctx.optionalString("title", 100).value_or(""));
    if (title.empty())
        title = "未命名标题";
    // 0 means that the work was not made from a template; negative ids are turned into it.
    const int64_t templateId = ctx.body.contains("templateId") && !ctx.body["templateId"].is_null()
                                   ? std::max<int64_t>(0, ctx.requireInt("templateId"))
                                   : 0;
    const std::string fileName = ctx.optionalString("fileName", 200).value_or("");
    const std::string fileUrl = ctx.optionalString("fileUrl", 300).value_or("");
    std::string thumbnailUrl = ctx.optionalString("thumbnailUrl", 300).value_or("");
    // Without a thumbnail the file itself serves as one. This comes before the key checks, so the
    // value that will be stored is the one tested.
    if (thumbnailUrl.empty())
        thumbnailUrl = fileUrl;
    checkOwnKey(ctx, fileUrl, "fileUrl");
    checkOwnKey(ctx, thumbnailUrl, "thumbnailUrl");
    if (!ctx.body.contains("structureData") || ctx.body["structureData"].is_null())
        throw ApiError::badRequest("缺少作品内容", Json{{"structureData", "必填"}});
    // The returned text is what gets stored, and its length is what the quota and the size column
    // count.
    const std::string document =
        record::checkCardDocument(ctx.body["structureData"], TemplateApi::kMaxDocumentBytes);
    const std::string description = ctx.optionalString("description", 200).value_or("");
    double width = record::optionalNumber(ctx, "width").value_or(0);
    double height = record::optionalNumber(ctx, "height").value_or(0);
    // Both measures come from the same source. If the request gives a width of 800 and no height,
    // the 800 is dropped and the pair is taken from the document, so the proportions cannot be
    // mixed. Reading the numbers directly relies on checkCardDocument having accepted the
    // document.
    if (width <= 0 || height <= 0) {
        width = ctx.body["structureData"]["width"].get<double>();
        height = ctx.body["structureData"]["height"].get<double>();
    }
    checkTemplateQuota(ctx.userId, int64_t(document.size()));
    auto q = m_app.db().query(
        "INSERT INTO space_templates (user_id, type, collection_id, template_id, title, description, "
        "file_name, file_url, thumbnail_url, width, height, structure_data, size, created_at, "
        "updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, ctx.userId).bind(2, type).bind(3, collectionId == 0 ? int64_t(-1) : collectionId);
    q.bind(4, templateId).bind(5, title).bind(6, description).bind(7, fileName).bind(8, fileUrl);
    q.bind(9, thumbnailUrl).bind(10, width).bind(11, height).bind(12, document);
    q.bind(13, int64_t(document.size())).bind(14, ctx.now).bind(15, ctx.now);
    q.run();
    // lastInsertId refers to the latest insert on the connection, so it is read before nameWork
    // runs. nameWork needs the finished row, because it is given just the id.
    const int64_t id = m_app.db().lastInsertId();
    m_app.store().nameWork(m_app.db(), id);
    return workJson(id, true);
}

// Changes the title, description and thumbnail, and replaces the document when one is sent. The
// owner is checked once at the top; the updates below go by id alone and depend on it.
Json SpaceApi::updateWork(ApiContext& ctx) {
    const int64_t id = ctx.pathInt(1);
    {
        auto q = m_app.db().query("SELECT 1 FROM space_templates WHERE id = ? AND user_id = ?");
        q.bind(1, id).bind(2, ctx.userId);
        if (!q.next())
            throw workMissing();
    }
    // A missing or blank title is stored as the default, so a client that changes just the
    // document has to send the current title along.
    std::string title = trimmed(ctx.optionalString("title", 100).value_or(""));
    if (title.empty())
        title = "未命名标题";
    const std::string thumbnailUrl = ctx.optionalString("thumbnailUrl", 300).value_or("");
    checkOwnKey(ctx, thumbnailUrl, "thumbnailUrl");
    const auto description = ctx.optionalString("description", 200);
    // A rename without the document leaves the work's content alone.
    const bool hasDocument = ctx.body.contains("structureData") && !ctx.body["structureData"].is_null();
    std::string document;
    if (hasDocument)
        document = record::checkCardDocument(ctx.body["structureData"], TemplateApi::kMaxDocumentBytes);
    {
        // A missing description is bound as NULL, so COALESCE keeps the old one, while an empty
        // text clears it. The thumbnail differs: empty means keep, so it can be replaced here but
        // not removed.
        auto q = m_app.db().query("UPDATE space_templates SET title = ?, description = COALESCE(?, "
                                  "description), thumbnail_url = CASE WHEN ? = '' THEN thumbnail_url ELSE ? "
                                  "END, updated_at = ? WHERE id = ?");
        q.bind(1, title).bind(2, description).bind(3, thumbnailUrl).bind(4, thumbnailUrl).bind(5, ctx.now);
        q.bind(6, id);
        q.run();
    }
    if (hasDocument) {
        {
            // Leaves this work out of the sum, because its old document is about to be replaced.
            // Growing from 3 MB to 4 MB is tested as the other works plus 4 MB, not plus 7. The
            // number of works stays the same and needs no check.
            auto q = m_app.db().query(
                "SELECT COALESCE(SUM(size), 0) FROM space_templates WHERE user_id = ? AND id <> ?");
            q.bind(1, ctx.userId).bind(2, id);
            q.next();
            if (q.integer(0) + int64_t(document.size()) > kTemplateLimitSize)
                throw ApiError::badRequest("作品空间容量已满，请删除不需要的作品后再保存");
        }
        double width = record::optionalNumber(ctx, "width").value_or(0);
        double height = record::optionalNumber(ctx, "height").value_or(0);
        // The same rule as in createWork: a pair that is not complete and positive is taken from
        // the document as a whole.
        if (width <= 0 || height <= 0) {
            width = ctx.body["structureData"]["width"].get<double>();
            height = ctx.body["structureData"]["height"].get<double>();
        }
        auto q =
            m_app.db().query("UPDATE space_templates SET structure_data = ?, size = ?, width = ?, height = "
                             "? WHERE id = ?");
        q.bind(1, document).bind(2, int64_t(document.size())).bind(3, width).bind(4, height).bind(5, id);
        q.run();
    }
    // Runs after both updates so that nameWork sees the row as it now is. What it returns goes to
    // release, which handles files that are no longer named.
    m_app.store().release(m_app.db(), m_app.store().nameWork(m_app.db(), id), ctx.droppedObjects);
    return workJson(id, true);
}

Json SpaceApi::deleteWorks(ApiContext& ctx) {
    for (int64_t id : record::requireIds(ctx)) {
        // The names must be read before the row is deleted; afterwards nothing would tell which
        // files it used.
        const auto named = m_app.store().namesOf(m_app.db(), "work", id);
        auto q = m_app.db().query("DELETE FROM space_templates WHERE id = ? AND user_id = ?");
        q.bind(1, id).bind(2, ctx.userId);
        q.run();
        // The user id is part of the DELETE, so zero changed rows means that the work is missing
        // or belongs to someone else.
        if (m_app.db().changes() == 0)
            throw workMissing();
        // Codes for the work go as well, since their relation_id would point to nothing. The type
        // is part of the condition because works and assets are numbered separately: work 5 and
        // asset 5 can both exist.
        auto shares = m_app.db().query(
            "DELETE FROM space_shares WHERE user_id = ? AND type = 'space_template' AND relation_id = ?");
        shares.bind(1, ctx.userId).bind(2, id);
        shares.run();
        // Its files go with it unless something else still names them.
        m_app.store().release(m_app.db(), named, ctx.droppedObjects);
    }
    return Json(nullptr);
}

Json SpaceApi::moveWorks(ApiContext& ctx) {
    const int64_t collectionId = ctx.requireInt("collectionId");
    // One check covers the whole list, because all works share the kind "space_template".
    // moveAssets has to check each item instead.
    checkGroup(ctx, collectionId, "space_template");
    for (int64_t id : record::requireIds(ctx, "templateIds")) {
        // Also sets updated_at, so moved works rise to the top of listWorks, which sorts by that
        // time.
        auto q = m_app.db().query(
            "UPDATE space_templates SET collection_id = ?, updated_at = ? WHERE id = ? AND user_id = ?");
        q.bind(1, collectionId == 0 ? int64_t(-1) : collectionId).bind(2, ctx.now).bind(3, id);
        q.bind(4, ctx.userId);
        q.run();
        if (m_app.db().changes() == 0)
            throw workMissing();
    }
    return Json(nullptr);
}

// ---- assets -----------------------------------------------------------------------------------

Json SpaceApi::assetJson(int64_t id) {
    // Looks up by id alone, like workJson, so callers check the owner first. The row's type is
    // given under two keys, type and resource; tagIds and author are constants with no column
    // behind them.
    auto q = m_app.db().query(
        "SELECT id, user_id, type, collection_id, file_name, file_url, file_type, cover_url, file_size, "
        "title, "
        "description, width, height, duration, status, created_at, updated_at, extension FROM space_assets "
        "WHERE id = ?");
    q.bind(1, id);
    if (!q.next())
        return nullptr;
    return RowReader(q, 22)
        .integer("id", "id")
        .integer("user_id", "userId")
        .text("type", "type")
        .text("type", "resource")
        .integer("collection_id", "collectionId")
        .add("tagIds", Json::array())
        .text("file_name", "fileName")
        .text("file_url", "fileUrl")
        .text("file_type", "fileType")
        .text("cover_url", "coverUrl")
        .integer("file_size", "fileSize")
        .add("author", nullptr)
        .text("title", "title")
        .text("description", "description")
        .realOrNull("width", "width")
        .realOrNull("height", "height")
        .realOrNull("duration", "duration")
        .text("status", "status")
        .time("created_at", "createdAt")
        .time("updated_at", "updatedAt")
        .stored("extension", "extension")
        .take();
}

// Tests the number of assets first and then the bytes. It must run before the new row is inserted,
// since it adds one to the stored count.
void SpaceApi::checkAssetQuota(int64_t userId, const std::string& key, int64_t size) {
    auto q = m_app.db().query("SELECT COUNT(*) FROM space_assets WHERE user_id = ?");
    q.bind(1, userId);
    q.next();
    if (q.integer(0) + 1 > kAssetLimitCount)
        throw ApiError::badRequest("素材数量已达上限，请删除不需要的素材后再上传");
    // The space counts stored objects: a file of the user's own is counted already; one held
    // through a share would count once the sharer lets it go.
    int64_t addBytes = size;
    {
        // Example: a 10 MB file already stored under this user adds 0, because usedBytes has it;
        // the same file held by another user adds the full 10 MB.
        auto owner = m_app.db().query("SELECT 1 FROM objects WHERE object_key = ? AND user_id = ?");
        owner.bind(1, key).bind(2, userId);
        if (owner.next())
            addBytes = 0;
    }
    const int64_t used = m_app.store().usedBytes(m_app.db(), userId);
    const int64_t limit = m_app.config().assetQuotaBytes;
    // With a limit of 100 MB and 95 MB used, a 10 MB file makes 105 and is refused, with 5.0MB
    // left and 10.0MB needed in the message. The free space is held at 0 or more, because a user
    // can already be above the limit, for example after the quota setting was lowered.
    if (used + addBytes > limit) {
        const double freeMb = double(std::max<int64_t>(0, limit - used)) / (1024.0 * 1024.0);
        char text[160];
        std::snprintf(text, sizeof text,
                      "素材空间不足：剩余 %.1fMB，该文件需要 %.1fMB，请删除不需要的素材后再上传", freeMb,
                      double(addBytes) / (1024.0 * 1024.0));
        throw ApiError::badRequest(text);
    }
}

Json SpaceApi::listAssets(ApiContext& ctx) {
    const Paging paging = Paging::fromQuery(ctx.query);
    auto type = record::queryText(ctx.query, "type", 40);
    if (type && type->empty())
        type.reset();
    if (type && !record::isSpaceAssetType(*type))
        throw ApiError::badRequest("素材类型无效", Json{{"type", "应为 space_asset_image、video 或 font"}});
    const int64_t collectionId =
        std::max<int64_t>(0, record::queryInt(ctx.query, "collectionId").value_or(0));
    // Binds the filters for both the count and the page, so the two cannot drift apart. It owns
    // parameters 1 to 3; the page query adds its limit and offset as 4 and 5.
    auto bind = [&](Query& q) {
        q.bind(1, ctx.userId).bind(2, type);
        q.bind(3, collectionId);
    };
    int64_t total = 0;
    std::vector<int64_t> ids;
    {
        auto q = m_app.db().query("SELECT COUNT(*) FROM space_assets WHERE user_id = ?1 AND (?2 IS NULL OR "
                                  "type = ?2) AND (?3 = 0 OR collection_id = ?3)");
        bind(q);
        total = q.next() ? q.integer(0) : 0;
    }
    {
        // Sorted by id, newest first, so renaming or moving an asset does not change its place,
        // unlike the works.
        auto q = m_app.db().query("SELECT id FROM space_assets WHERE user_id = ?1 AND (?2 IS NULL OR type = "
                                  "?2) AND (?3 = 0 OR collection_id = ?3) ORDER BY id DESC LIMIT ?4 "
                                  "OFFSET ?5");
        bind(q);
        q.bind(4, paging.limit).bind(5, paging.skip());
        while (q.next())
            ids.push_back(q.integer(0));
    }
    Json list = Json::array();
    for (int64_t id : ids)
        list.push_back(assetJson(id));
    return paging.result(std::move(list), total);
}

Json SpaceApi::assetStats(ApiContext& ctx) {
    // The type is not compared with the known kinds here; an unknown one matches no rows and gives
    // zeros.
    auto type = record::queryText(ctx.query, "type", 40);
    if (type && type->empty())
        type.reset();
    auto q =
        m_app.db().query("SELECT COUNT(*), COALESCE(SUM(file_size), 0) FROM space_assets WHERE user_id = "
                         "?1 AND (?2 IS NULL OR type = ?2)");
    q.bind(1, ctx.userId).bind(2, type);
    q.next();
    Json s = Json::object();
    // Counts the chosen kind, while the limit below it applies to all kinds together, as in
    // checkAssetQuota.
    s["assetCount"] = q.integer(0);
    s["assetLimitCount"] = kAssetLimitCount;
    // The whole space is what the quota counts (every stored byte); one kind is its assets.
    s["assetSize"] = type ? q.integer(1) : m_app.store().usedBytes(m_app.db(), ctx.userId);
    s["assetLimitSize"] = m_app.config().assetQuotaBytes;
    return s;
}

// Measuring a file (ffprobe for videos) runs on a reader before the write; the write takes the
// measures when the file is still the one measured and measures again otherwise.
Json SpaceApi::measureAsset(ApiContext& ctx) {
    // A null result means that nothing was prepared, and createAsset then does all the work
    // itself. The checks here exist to avoid measuring a file that the caller may not use or that
    // is not there.
    try {
        const std::string type = ctx.requireString("type", 40);
        const std::string fileUrl = ctx.requireString("fileUrl", 300);
        if (!record::isSpaceAssetType(type) || fileUrl.empty())
            return nullptr;
        checkOwnKey(ctx, fileUrl, "fileUrl");
        const auto meta = m_app.store().find(m_app.db(), fileUrl);
        if (!meta)
            return nullptr;
        // Taken before measuring. If the file is replaced while it is being measured, this stamp
        // belongs to the old file, differs from the one createAsset computes, and the new file is
        // measured again. Taken afterwards, it could pair old measures with the new file.
        const std::string stamp = fileStamp(meta->path);
        MediaInfo info;
        // Other kinds, such as fonts, are not measured; they carry an empty info with their stamp.
        if (type == "space_asset_image")
            info = MediaProbe::image(meta->path);
        else if (type == "space_asset_video" || type == "space_asset_audio")
            info = MediaProbe::video(meta->path);
        return Json{{"stamp", stamp}, {"info", mediaInfoJson(info)}};
    } catch (const ApiError&) {
        return nullptr; // the write step answers every refusal, in its own order
    }
}

// Turns an uploaded file into an asset. The order of the checks decides which error a bad request
// gets. The quota comes last, as it needs the size of the stored file, and the row is inserted
// after it.
Json SpaceApi::createAsset(ApiContext& ctx) {
    const std::string type = ctx.requireString("type", 40);
    if (!record::isSpaceAssetType(type))
        throw ApiError::badRequest("素材类型无效", Json{{"type", "应为 space_asset_image、video 或 font"}});
    const int64_t collectionId = ctx.body.contains("collectionId") && !ctx.body["collectionId"].is_null()
                                     ? ctx.requireInt("collectionId")
                                     : -1;
    // The kind is the asset's type, so an image cannot be put into a group for videos.
    checkGroup(ctx, collectionId, type);
    const std::string fileName = ctx.optionalString("fileName", 200).value_or("");
    const std::string fileUrl = ctx.requireString("fileUrl", 300);
    const std::string coverUrl = ctx.optionalString("coverUrl", 300).value_or("");
    if (fileUrl.empty())
        throw ApiError::badRequest("缺少文件地址", Json{{"fileUrl", "必填"}});
    checkOwnKey(ctx, fileUrl, "fileUrl");
    checkOwnKey(ctx, coverUrl, "coverUrl");
    std::string title = trimmed(ctx.optionalString("title", 100).value_or(""));
    // Without a title the file name is used up to its last dot: "trip.day1.mp4" becomes
    // "trip.day1". If no file name was sent either, the title stays empty.
    if (title.empty())
        title = QFileInfo(QString::fromStdString(fileName)).completeBaseName().toStdString();
    const std::string description = ctx.optionalString("description", 200).value_or("");
    // A missing extension and a null one are both stored as an empty object.
    Json extension = ctx.body.value("extension", Json::object());
    if (extension.is_null())
        extension = Json::object();
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw. The size limit is applied to this text, the form that is stored.
    const std::string extensionText = extension.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (extensionText.size() > 64 * 1024)
        throw ApiError::badRequest("参数 extension 过大");

    // Size and measures come from the stored file, never from the client.
    const auto meta = m_app.store().find(m_app.db(), fileUrl);
    if (!meta)
        throw ApiError::badRequest("文件尚未上传完成，请重新上传", Json{{"fileUrl", "文件不存在"}});
    // A cover that is the file itself has just been found, so just a separate cover is looked up.
    if (!coverUrl.empty() && coverUrl != fileUrl && !m_app.store().exists(m_app.db(), coverUrl))
        throw ApiError::badRequest("封面尚未上传完成，请重新上传", Json{{"coverUrl", "文件不存在"}});
    // The test for an empty stamp is needed because fileStamp also returns an empty text on
    // failure: two failures would compare equal and pass as the same file.
    const bool measured = ctx.prepared.is_object() && !ctx.prepared.value("stamp", "").empty() &&
                          ctx.prepared.value("stamp", "") == fileStamp(meta->path);
    MediaInfo info;
    if (measured) {
        info = mediaInfoFrom(ctx.prepared["info"]);
        // Prepared measures face the same demands as fresh ones below: an image needs a width, a
        // video or audio file a duration. measureAsset passes such gaps on without an error, so
        // they have to be caught here.
        if (type == "space_asset_image" && !info.width)
            throw ApiError::badRequest("无法识别该图片，请上传 PNG、JPG 或 WEBP 图片");
        if ((type == "space_asset_video" || type == "space_asset_audio") && !info.durationMs)
            throw ApiError::badRequest("无法识别该文件，请上传常见格式的视频或音频");
    } else if (type == "space_asset_image") {
        // Reached when nothing usable was prepared or the file has changed since; the measuring
        // then happens within the write.
        info = MediaProbe::image(meta->path);
        if (!info.width)
            throw ApiError::badRequest("无法识别该图片，请上传 PNG、JPG 或 WEBP 图片");
    } else if (type == "space_asset_video" || type == "space_asset_audio") {
        info = MediaProbe::video(meta->path);
        if (!info.durationMs)
            throw ApiError::badRequest("无法识别该文件，请上传常见格式的视频或音频");
    }
    // Uses the size recorded for the stored file. It has to stay before the insert, or the new
    // asset would count twice.
    checkAssetQuota(ctx.userId, fileUrl, meta->size);
    auto q = m_app.db().query(
        "INSERT INTO space_assets (user_id, type, collection_id, file_name, file_url, file_type, "
        "cover_url, "
        "file_size, title, description, width, height, duration, bit_rate, frame_rate, extension, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, ctx.userId).bind(2, type).bind(3, collectionId == 0 ? int64_t(-1) : collectionId);
    q.bind(4, fileName).bind(5, fileUrl).bind(6, fileTypeOf(fileName, fileUrl)).bind(7, coverUrl);
    q.bind(8, meta->size).bind(9, title).bind(10, description);
    // Unset measures are stored as NULL, so assetJson can report them as null and not as 0.
    info.width ? q.bind(11, *info.width) : q.bind(11, std::nullopt);
    info.height ? q.bind(12, *info.height) : q.bind(12, std::nullopt);
    info.durationMs ? q.bind(13, *info.durationMs) : q.bind(13, std::nullopt);
    // Bit rate and frame rate are cast to int64_t to bind them as integers, since long long can be
    // a different type from it.
    info.bitRate ? q.bind(14, int64_t(*info.bitRate)) : q.bind(14, std::nullopt);
    info.frameRate ? q.bind(15, int64_t(*info.frameRate)) : q.bind(15, std::nullopt);
    q.bind(16, extensionText).bind(17, ctx.now).bind(18, ctx.now);
    q.run();
    const int64_t id = m_app.db().lastInsertId();
    m_app.store().nameAsset(m_app.db(), id);
    return assetJson(id);
}

// Renames an asset and may replace its description and extension. The stored file and its measures
// stay as they are.
Json SpaceApi::updateAsset(ApiContext& ctx) {
    const int64_t id = ctx.pathInt(1);
    std::string title = trimmed(ctx.requireString("title", 100));
    if (title.empty())
        throw ApiError::badRequest("名称不能为空", Json{{"title", "必填"}});
    const auto description = ctx.optionalString("description", 200);
    std::optional<std::string> extension;
    // A missing extension, one that is not an object and an empty object all keep the stored
    // value. Sending {} therefore does not clear it.
    if (ctx.body.contains("extension") && ctx.body["extension"].is_object() &&
        !ctx.body["extension"].empty()) {
        extension = ctx.body["extension"].dump(-1, ' ', false, Json::error_handler_t::replace);
        if (extension->size() > 64 * 1024)
            throw ApiError::badRequest("参数 extension 过大");
    }
    auto q =
        m_app.db().query("UPDATE space_assets SET title = ?, description = COALESCE(?, description), "
                         "extension = COALESCE(?, extension), updated_at = ? WHERE id = ? AND user_id = ?");
    // Owner check and write are one statement. SQLite counts a matched row as changed even when
    // the values are the same, so zero changes means that no such asset belongs to the caller.
    q.bind(1, title).bind(2, description).bind(3, extension).bind(4, ctx.now).bind(5, id).bind(6, ctx.userId);
    q.run();
    if (m_app.db().changes() == 0)
        throw assetMissing();
    return assetJson(id);
}

// Does two jobs: it throws unless the asset belongs to the caller, and it returns the type.
// deleteAssets and moveAssets depend on the first, because their own statements on space_assets go
// by id alone.
std::string SpaceApi::ownAssetType(const ApiContext& ctx, int64_t id) {
    auto q = m_app.db().query("SELECT type FROM space_assets WHERE id = ? AND user_id = ?");
    q.bind(1, id).bind(2, ctx.userId);
    if (!q.next())
        throw assetMissing();
    return q.text(0);
}

Json SpaceApi::deleteAssets(ApiContext& ctx) {
    for (int64_t id : record::requireIds(ctx)) {
        const std::string type = ownAssetType(ctx, id);
        // Read before the delete, while the asset's row is still there to be looked up.
        const auto named = m_app.store().namesOf(m_app.db(), "asset", id);
        auto q = m_app.db().query("DELETE FROM space_assets WHERE id = ?");
        q.bind(1, id);
        q.run();
        // Codes are stored with the asset's own type, so the type read above is needed to find
        // them. The id alone could also match a work with the same number.
        auto shares =
            m_app.db().query("DELETE FROM space_shares WHERE user_id = ? AND type = ? AND relation_id = ?");
        shares.bind(1, ctx.userId).bind(2, type).bind(3, id);
        shares.run();
        // The stored file goes with the last row that names it, and with it its bytes.
        m_app.store().release(m_app.db(), named, ctx.droppedObjects);
    }
    return Json(nullptr);
}

Json SpaceApi::moveAssets(ApiContext& ctx) {
    const int64_t collectionId = ctx.requireInt("collectionId");
    for (int64_t id : record::requireIds(ctx, "assetIds")) {
        const std::string type = ownAssetType(ctx, id);
        // Checked per asset, since one request can mix types. A list with an image and a video
        // cannot go into one group, because a group accepts a single type.
        checkGroup(ctx, collectionId, type);
        auto q = m_app.db().query("UPDATE space_assets SET collection_id = ?, updated_at = ? WHERE id = ?");
        q.bind(1, collectionId == 0 ? int64_t(-1) : collectionId).bind(2, ctx.now).bind(3, id);
        q.run();
    }
    return Json(nullptr);
}

// ---- groups -----------------------------------------------------------------------------------

Json SpaceApi::groupJson(int64_t id) {
    // Gives the group's type under the key resource. Like the other builders it does not check the
    // owner.
    auto q = m_app.db().query("SELECT id, user_id, type, title, description, created_at, updated_at FROM "
                              "space_collections WHERE id = ?");
    q.bind(1, id);
    if (!q.next())
        return nullptr;
    return RowReader(q, 7)
        .integer("id", "id")
        .integer("user_id", "userId")
        .text("type", "resource")
        .text("title", "title")
        .text("description", "description")
        .time("created_at", "createdAt")
        .time("updated_at", "updatedAt")
        .take();
}

Json SpaceApi::listGroups(ApiContext& ctx) {
    const std::string type = spaceGroupKind(record::queryText(ctx.query, "type", 40));
    std::vector<int64_t> ids;
    {
        // Groups with the same sort_order fall back to the order in which they were created.
        auto q = m_app.db().query("SELECT id FROM space_collections WHERE user_id = ? AND type = ? ORDER BY "
                                  "sort_order, id");
        q.bind(1, ctx.userId).bind(2, type);
        while (q.next())
            ids.push_back(q.integer(0));
    }
    Json list = Json::array();
    for (int64_t id : ids)
        list.push_back(groupJson(id));
    return list;
}

// Adds a group at the end of its kind. The limit and the position are worked out per user and
// type, so a full set of image groups does not block a new group for videos.
Json SpaceApi::createGroup(ApiContext& ctx) {
    const std::string type = spaceGroupKind(ctx.optionalString("type", 40));
    const std::string title = spaceGroupTitle(ctx);
    const std::string description = ctx.optionalString("description", 200).value_or("");
    int64_t count = 0;
    {
        auto q = m_app.db().query(
            "SELECT COUNT(*), COALESCE(MAX(sort_order), 0) FROM space_collections WHERE user_id = ? AND "
            "type = ?");
        q.bind(1, ctx.userId).bind(2, type);
        q.next();
        count = q.integer(0);
        if (count >= kMaxGroupsPerKind)
            throw ApiError::badRequest("分组数量已达上限（" + std::to_string(kMaxGroupsPerKind) + " 个）");
        // From here on count holds the position of the new group, not a number of groups.
        // Positions 1, 2 and 5 give 6, and a first group gets 1. Using the highest position
        // instead of the number of groups avoids a clash after deletions.
        count = q.integer(1) + 1;
    }
    auto q = m_app.db().query("INSERT INTO space_collections (user_id, type, title, description, sort_order, "
                              "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, ctx.userId).bind(2, type).bind(3, title).bind(4, description).bind(5, count).bind(6, ctx.now);
    q.bind(7, ctx.now);
    q.run();
    return groupJson(m_app.db().lastInsertId());
}

// Numbers the groups in the order of the list: ids 7 and 3 give group 7 position 1 and group 3
// position 2. Groups not in the list keep their old position and may then tie with a listed one,
// which listGroups settles by id.
Json SpaceApi::sortGroups(ApiContext& ctx) {
    int position = 1;
    for (int64_t id : record::requireIds(ctx, "collectionIds")) {
        auto q = m_app.db().query(
            "UPDATE space_collections SET sort_order = ?, updated_at = ? WHERE id = ? AND user_id = ?");
        q.bind(1, position++).bind(2, ctx.now).bind(3, id).bind(4, ctx.userId);
        q.run();
        if (m_app.db().changes() == 0)
            throw groupMissing();
    }
    return Json(nullptr);
}

Json SpaceApi::updateGroup(ApiContext& ctx) {
    const int64_t id = ctx.pathInt(1);
    const std::string title = spaceGroupTitle(ctx);
    const auto description = ctx.optionalString("description", 200);
    // A missing description keeps the stored one, an empty one clears it. The type cannot be
    // changed here, so the items already in the group still fit it.
    auto q =
        m_app.db().query("UPDATE space_collections SET title = ?, description = COALESCE(?, description), "
                         "updated_at = ? WHERE id = ? AND user_id = ?");
    q.bind(1, title).bind(2, description).bind(3, ctx.now).bind(4, id).bind(5, ctx.userId);
    q.run();
    if (m_app.db().changes() == 0)
        throw groupMissing();
    return groupJson(id);
}

Json SpaceApi::deleteGroups(ApiContext& ctx) {
    for (int64_t id : record::requireIds(ctx)) {
        auto q = m_app.db().query("DELETE FROM space_collections WHERE id = ? AND user_id = ?");
        q.bind(1, id).bind(2, ctx.userId);
        q.run();
        if (m_app.db().changes() == 0)
            throw groupMissing();
        // The group's items stay in the space, under "全部".
        auto works = m_app.db().query(
            "UPDATE space_templates SET collection_id = -1 WHERE user_id = ? AND collection_id = ?");
        works.bind(1, ctx.userId).bind(2, id);
        works.run();
        auto assets = m_app.db().query(
            "UPDATE space_assets SET collection_id = -1 WHERE user_id = ? AND collection_id = ?");
        assets.bind(1, ctx.userId).bind(2, id);
        assets.run();
    }
    return Json(nullptr);
}

// ---- share codes ------------------------------------------------------------------------------

Json SpaceApi::shareJson(int64_t id) {
    auto q =
        m_app.db().query("SELECT id, user_id, type, relation_id, code, expires_at, created_at, updated_at "
                         "FROM space_shares WHERE id = ?");
    q.bind(1, id);
    if (!q.next())
        return nullptr;
    return RowReader(q, 8)
        .integer("id", "id")
        .integer("user_id", "userId")
        .text("type", "type")
        .integer("relation_id", "relationId")
        .text("code", "code")
        .time("expires_at", "expiredAt")
        .time("created_at", "createdAt")
        .time("updated_at", "updatedAt")
        .take();
}

// Call it with m_wrongMutex held, as findShare does. The window is fixed and starts at its first
// wrong code; later ones raise the count without extending it. A user's first entry starts at 0,
// so the elapsed time is large and a new window opens with a count of 1.
void SpaceApi::countWrongCode(int64_t userId, int64_t now) {
    auto& [start, count] = m_wrongCodes[userId];
    if (now - start >= kWrongCodeWindow) {
        start = now;
        count = 0;
    }
    ++count;
}

// The shared item must be the caller's own.
void SpaceApi::checkShareItem(const ApiContext& ctx, const std::string& type, int64_t relationId) {
    // Works and assets live in separate tables, so the type picks the table. For assets the type
    // must also match the row, which keeps the type stored with a code true to the item.
    if (!record::isSpaceEnum(type))
        throw ApiError::badRequest("分享类型无效", Json{{"type", "应为空间内容类型"}});
    if (type == "space_template") {
        auto q = m_app.db().query("SELECT 1 FROM space_templates WHERE id = ? AND user_id = ?");
        q.bind(1, relationId).bind(2, ctx.userId);
        if (!q.next())
            throw workMissing();
    } else {
        auto q = m_app.db().query("SELECT 1 FROM space_assets WHERE id = ? AND user_id = ? AND type = ?");
        q.bind(1, relationId).bind(2, ctx.userId).bind(3, type);
        if (!q.next())
            throw assetMissing();
    }
}

SpaceApi::Share SpaceApi::findShare(const ApiContext& ctx, const std::string& typed) {
    // Check, look up and count as one step: previews read side by side, and parallel guesses
    // must not slip past the limit between the check and the count.
    std::lock_guard guard(m_wrongMutex);
    // The limit is tested before the lookup, so during a lock even a correct code is refused. A
    // correct code does not reset the count; that happens when the window has passed.
    auto it = m_wrongCodes.find(ctx.userId);
    if (it != m_wrongCodes.end() && ctx.now - it->second.first < kWrongCodeWindow &&
        it->second.second >= kMaxWrongCodes)
        throw ApiError::tooMany("分享码输入错误次数过多，请稍后再试");
    const std::string code = normalisedCode(typed);
    auto q = m_app.db().query(
        "SELECT id, user_id, type, relation_id, expires_at FROM space_shares WHERE code = ?");
    q.bind(1, code);
    // An empty code is treated as a wrong one and counted.
    if (code.empty() || !q.next()) {
        countWrongCode(ctx.userId, ctx.now);
        throw ApiError::notFound("分享码不存在，请检查后重新输入");
    }
    // A code is expired from the very second of expires_at. This is not counted as a wrong try,
    // because the code did exist.
    if (q.integer(4) <= ctx.now)
        throw ApiError::badRequest("分享码已过期");
    // The relation id is column 3 and the type column 2; they are swapped here to follow the order
    // of the fields in Share.
    return Share{q.integer(0), q.integer(1), q.integer(3), q.text(2)};
}

Json SpaceApi::listShares(ApiContext& ctx) {
    const std::string type = record::queryText(ctx.query, "type", 40).value_or("");
    const auto relationId = record::queryInt(ctx.query, "relationId");
    if (!relationId)
        throw ApiError::badRequest("缺少参数 relationId", Json{{"relationId", "必填"}});
    // Checking the item first gives a not found answer for someone else's item, where the query
    // below would return an empty list.
    checkShareItem(ctx, type, *relationId);
    std::vector<int64_t> ids;
    {
        auto q =
            m_app.db().query("SELECT id FROM space_shares WHERE user_id = ? AND type = ? AND relation_id "
                             "= ? ORDER BY id DESC");
        q.bind(1, ctx.userId).bind(2, type).bind(3, *relationId);
        while (q.next())
            ids.push_back(q.integer(0));
    }
    Json list = Json::array();
    for (int64_t id : ids)
        list.push_back(shareJson(id));
    return list;
}

Json SpaceApi::createShare(ApiContext& ctx) {
    const std::string type = ctx.requireString("type", 40);
    const int64_t relationId = ctx.requireInt("relationId");
    const int64_t days = ctx.requireInt("expiredDay");
    if (days != 1 && days != 7 && days != 30 && days != 365)
        throw ApiError::badRequest("有效期无效", Json{{"expiredDay", "应为 1、7、30 或 365"}});
    checkShareItem(ctx, type, relationId);
    {
        // The limit counts expired codes too, since nothing here filters by expires_at; they take
        // up room until they are deleted.
        auto q = m_app.db().query(
            "SELECT COUNT(*) FROM space_shares WHERE user_id = ? AND type = ? AND relation_id = ?");
        q.bind(1, ctx.userId).bind(2, type).bind(3, relationId);
        q.next();
        if (q.integer(0) >= kMaxSharesPerItem)
            throw ApiError::badRequest("分享码数量已达上限，请先删除不用的分享码");
    }
    std::string code;
    // Draws until a code is found that no row uses, at most 8 times. With 32 to the power of 10
    // possible codes a repeat is very rare, and the bound keeps the loop from running on. An empty
    // code afterwards means that all tries were taken.
    for (int attempt = 0; attempt < 8 && code.empty(); ++attempt) {
        const std::string candidate = newShareCode();
        auto q = m_app.db().query("SELECT 1 FROM space_shares WHERE code = ?");
        q.bind(1, candidate);
        if (!q.next())
            code = candidate;
    }
    if (code.empty())
        throw ApiError(400, kCodeFailed, "分享码生成失败，请重试");
    auto q = m_app.db().query("INSERT INTO space_shares (user_id, type, relation_id, code, expires_at, "
                              "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The length of a day comes from the settings. With the default of 86400 seconds, 7 days end
    // 604800 seconds from now; a test can make the day shorter.
    q.bind(1, ctx.userId)
        .bind(2, type)
        .bind(3, relationId)
        .bind(4, code)
        .bind(5, ctx.now + days * m_app.config().shareDaySeconds);
    q.bind(6, ctx.now).bind(7, ctx.now);
    q.run();
    return shareJson(m_app.db().lastInsertId());
}

Json SpaceApi::deleteShares(ApiContext& ctx) {
    for (int64_t id : record::requireIds(ctx)) {
        auto q = m_app.db().query("DELETE FROM space_shares WHERE id = ? AND user_id = ?");
        q.bind(1, id).bind(2, ctx.userId);
        q.run();
        if (m_app.db().changes() == 0)
            throw ApiError::notFound("分享码不存在或已被删除");
    }
    return Json(nullptr);
}

// Shows what a code leads to without recording its use, so it can be called again before saving.
// It still goes through findShare, so wrong codes typed here count towards the same limit as in
// saveShare.
Json SpaceApi::previewShare(ApiContext& ctx) {
    const Share share = findShare(ctx, record::queryText(ctx.query, "code", 64).value_or(""));
    Json relation;
    if (share.type == "space_template") {
        const Json work = workJson(share.relationId, true);
        if (work.is_null())
            throw ApiError::notFound("分享的作品已被删除");
        // The detailed form of workJson leaves out these three columns, so they are read
        // separately. The row was found a moment ago, which is why the result of next is not
        // tested.
        auto q = m_app.db().query("SELECT description, width, height FROM space_templates WHERE id = ?");
        q.bind(1, share.relationId);
        q.next();
        relation = Json::object();
        relation["id"] = work["id"];
        relation["userId"] = work["userId"];
        relation["type"] = work["type"];
        // These keys are sent as null so that the answer has a fixed shape; a saved work has no
        // values for them.
        for (const char* key :
             {"colorIds", "colors", "styleIds", "styles", "ratioIds", "ratios", "labelIds", "labels"})
            relation[key] = nullptr;
        relation["title"] = work["title"];
        relation["thumbnailUrl"] = work["thumbnailUrl"];
        relation["status"] = work["status"];
        relation["isFavorite"] = false;
        relation["description"] = q.text(0);
        relation["width"] = q.real(1);
        relation["height"] = q.real(2);
        relation["createdAt"] = work["createdAt"];
        relation["updatedAt"] = work["updatedAt"];
        relation["structureData"] = work["structureData"];
    } else {
        auto q = m_app.db().query(
            "SELECT id, user_id, type, collection_id, file_name, file_url, file_size, file_type, "
            "cover_url, "
            "title, description, width, height, duration, bit_rate, frame_rate, status, created_at, "
            "updated_at FROM space_assets WHERE id = ?");
        q.bind(1, share.relationId);
        if (!q.next())
            throw ApiError::notFound("分享的素材已被删除");
        // Width, height and duration are rounded here, while assetJson gives the same columns
        // unrounded. This form also adds the bit rate and frame rate and leaves out the extension.
        relation = RowReader(q, 19)
                       .integer("id", "id")
                       .integer("user_id", "userId")
                       .text("type", "type")
                       .integer("collection_id", "collectionId")
                       .text("file_name", "fileName")
                       .text("file_url", "fileUrl")
                       .integer("file_size", "fileSize")
                       .text("file_type", "fileType")
                       .text("cover_url", "coverUrl")
                       .text("title", "title")
                       .text("description", "description")
                       .roundOrNull("width", "width")
                       .roundOrNull("height", "height")
                       .roundOrNull("duration", "duration")
                       .intOrNull("bit_rate", "bitRate")
                       .intOrNull("frame_rate", "frameRate")
                       .text("status", "status")
                       .time("created_at", "createdAt")
                       .time("updated_at", "updatedAt")
                       .take();
    }
    Json data = Json::object();
    data["share"] = shareJson(share.id);
    data["shareUser"] = m_app.accounts().shortUser(share.owner);
    data["shareRelation"] = std::move(relation);
    return data;
}

// Copies the shared item into the caller's space as a row of its own. The copy names the same
// stored files as the original; their contents are not duplicated. Later edits or the deletion of
// the original row do not touch the copied fields.
Json SpaceApi::saveShare(ApiContext& ctx) {
    const Share share = findShare(ctx, ctx.requireString("code", 64));
    {
        // Relies on the table allowing one row per share and user: a second save is ignored,
        // changes nothing and is refused. The code itself stays usable for other users.
        auto q = m_app.db().query("INSERT OR IGNORE INTO space_share_saves (share_id, user_id, created_at) "
                                  "VALUES (?, ?, ?)");
        q.bind(1, share.id).bind(2, ctx.userId).bind(3, ctx.now);
        q.run();
        if (m_app.db().changes() == 0)
            throw ApiError::badRequest("该分享码已使用过，内容已在你的空间中");
    }
    if (share.type == "space_template") {
        auto q =
            m_app.db().query("SELECT type, title, description, file_name, file_url, thumbnail_url, width, "
                             "height, structure_data, size FROM space_templates WHERE id = ?");
        q.bind(1, share.relationId);
        if (!q.next())
            throw ApiError::notFound("分享的作品已被删除");
        const int64_t size = q.integer(9);
        // The copy counts against the receiver's quota, not the sharer's.
        checkTemplateQuota(ctx.userId, size);
        // The copy starts outside any group and with template_id 0, since the sharer's groups mean
        // nothing in another space. Parameter n takes column n - 2 of the query above, as
        // parameter 1 is the new owner and two values are fixed in the SQL.
        auto insert = m_app.db().query(
            "INSERT INTO space_templates (user_id, type, collection_id, template_id, title, description, "
            "file_name, file_url, thumbnail_url, width, height, structure_data, size, created_at, "
            "updated_at) "
            "VALUES (?, ?, -1, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, ctx.userId)
            .bind(2, q.text(0))
            .bind(3, q.text(1))
            .bind(4, q.text(2))
            .bind(5, q.text(3));
        insert.bind(6, q.text(4)).bind(7, q.text(5)).bind(8, q.real(6)).bind(9, q.real(7));
        q.isNull(8) ? insert.bind(10, std::nullopt) : insert.bind(10, q.text(8));
        insert.bind(11, size).bind(12, ctx.now).bind(13, ctx.now);
        insert.run();
        // Registers the files under the new work as well, so that they are not released while the
        // copy still names them, even if the sharer deletes the original.
        m_app.store().copyNames(m_app.db(), "work", share.relationId, m_app.db().lastInsertId(), ctx.userId);
    } else {
        auto q = m_app.db().query(
            "SELECT type, file_name, file_url, file_type, cover_url, file_size, title, description, "
            "width, "
            "height, duration, bit_rate, frame_rate, extension FROM space_assets WHERE id = ?");
        q.bind(1, share.relationId);
        if (!q.next())
            throw ApiError::notFound("分享的素材已被删除");
        // Columns 2 and 5 are the file key and its size. A file that the caller already owns adds
        // no bytes.
        checkAssetQuota(ctx.userId, q.text(2), q.integer(5));
        auto insert = m_app.db().query(
            "INSERT INTO space_assets (user_id, type, collection_id, file_name, file_url, file_type, "
            "cover_url, file_size, title, description, width, height, duration, bit_rate, frame_rate, "
            "extension, created_at, updated_at) VALUES (?, ?, -1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)");
        insert.bind(1, ctx.userId)
            .bind(2, q.text(0))
            .bind(3, q.text(1))
            .bind(4, q.text(2))
            .bind(5, q.text(3));
        insert.bind(6, q.text(4)).bind(7, q.integer(5)).bind(8, q.text(6)).bind(9, q.text(7));
        // Columns 8 to 10 are width, height and duration, bound as real numbers to parameters 10
        // to 12. The next loop does the same for bit rate and frame rate as integers, columns 11
        // and 12 to parameters 13 and 14. NULL is passed on as NULL, because reading it as a
        // number would turn an unknown measure into 0.
        for (int column = 8; column <= 10; ++column)
            q.isNull(column) ? insert.bind(column + 2, std::nullopt)
                             : insert.bind(column + 2, q.real(column));
        for (int column = 11; column <= 12; ++column)
            q.isNull(column) ? insert.bind(column + 2, std::nullopt)
                             : insert.bind(column + 2, q.integer(column));
        insert.bind(15, q.text(13)).bind(16, ctx.now).bind(17, ctx.now);
        insert.run();
        // As with works, the copy is registered as a holder of the files. lastInsertId must still
        // refer to the insert just above.
        m_app.store().copyNames(m_app.db(), "asset", share.relationId, m_app.db().lastInsertId(), ctx.userId);
    }
    return Json(nullptr);
}

} // namespace mivora::service
