/*
 * Serves the template catalogue: tag lists, a filtered page of templates, one template in full,
 * admin writes and per-user favourites. A write passes through readBody, which checks the whole
 * body before anything is stored, then into the templates row, then writeTags, and is answered by
 * detailJson from the stored data. On the way out RowReader turns rows into JSON and tagsOf adds
 * each template's tags. Arrays with one slot per tag family tie these steps together, so
 * kFamilies, kTagKeys and the keys in readBody must share one order.
 */
#include "service/template_api.h"

#include "service/account_store.h"
#include "service/paging.h"
#include "service/record_util.h"
#include "service/row_reader.h"
#include "service/service_app.h"

#include <algorithm>

namespace mivora::service {

namespace {

constexpr const char* kFamilies[] = {"color", "style", "ratio", "label"};

// A query passed here must select all eight columns under these names. The id has to stay the
// first field, because tagsOf takes it back with front().
Json tagFromRow(const Query& q) {
    return RowReader(q)
        .integer("id", "id")
        .text("resource", "resource")
        .integer("parent_id", "parentId")
        .text("name", "name")
        .text("value", "value")
        .text("cover_url", "coverUrl")
        .time("created_at", "createdAt")
        .time("updated_at", "updatedAt")
        .take();
}

std::string labelResourceOf(const std::string& type) {
    return "template_" + type + "_label";
}
// Labels are separate for each template type, the other families are shared: for type "card",
// label gives template_card_label and color gives template_color.
std::string resourceOfFamily(const std::string& family, const std::string& type) {
    if (family == "label")
        return labelResourceOf(type);
    return "template_" + family;
}

struct TagSet {
    Json ids[4] = {Json::array(), Json::array(), Json::array(), Json::array()};
    Json tags[4] = {Json::array(), Json::array(), Json::array(), Json::array()};
};

// The keys of each family's ids and tags, in kFamilies' order.
constexpr const char* kTagKeys[4][2] = {
    {"colorIds", "colors"}, {"styleIds", "styles"}, {"ratioIds", "ratios"}, {"labelIds", "labels"}};

// Sorting by position restores the order writeTags stored. A family without tags keeps its empty
// array, a row of an unknown family is skipped, and a tag gone from tags drops out through the
// join.
TagSet tagsOf(Database& db, int64_t templateId) {
    TagSet set;
    auto q = db.query("SELECT g.family, t.id, t.resource, t.parent_id, t.name, t.value, t.cover_url, "
                      "t.created_at, t.updated_at FROM template_tags g JOIN tags t ON t.id = g.tag_id "
                      "WHERE g.template_id = ? ORDER BY g.family, g.position");
    q.bind(1, templateId);
    while (q.next()) {
        const std::string family = q.text(0);
        const auto at = std::find(std::begin(kFamilies), std::end(kFamilies), family);
        if (at == std::end(kFamilies))
            continue;
        const size_t i = size_t(at - std::begin(kFamilies));
        Json tag = tagFromRow(q);
        set.ids[i].push_back(tag.front());
        set.tags[i].push_back(std::move(tag));
    }
    return set;
}

// The eleven keys of the authoring editor's body, checked.
struct TemplateBody {
    std::string type;
    std::vector<int64_t> ids[4]; // color, style, ratio, label
    std::string title, description, thumbnailUrl, document;
    double width = 0, height = 0;
};

// Create and update both use this, and the first failed check throws before anything is written.
// An absent title, description or thumbnailUrl becomes an empty string, so a PATCH replaces the
// record and does not keep the old text of a field left out.
TemplateBody readBody(ServiceApp& app, const ApiContext& ctx) {
    TemplateBody b;
    b.type = ctx.requireString("type", 20);
    if (!record::isTemplateType(b.type))
        throw ApiError::badRequest("模板类型无效", Json{{"type", "应为 card、song 或 poster"}});
    const char* keys[] = {"colorIds", "styleIds", "ratioIds", "labelIds"};
    for (size_t i = 0; i < 4; ++i) {
        // Ids keep the order sent, without zeros and repeats: [0, 7, 7, 3] leaves 7 and 3, which
        // writeTags stores at positions 0 and 1.
        for (int64_t id : record::intList(ctx, keys[i], 100)) {
            // [0] is how the editor says "none chosen"
            if (id == 0 || std::find(b.ids[i].begin(), b.ids[i].end(), id) != b.ids[i].end())
                continue;
            // The tag must exist and belong to this family's resource, so a color id under
            // styleIds is refused, and so is a poster label on a card.
            auto q = app.db().query("SELECT resource FROM tags WHERE id = ?");
            q.bind(1, id);
            if (!q.next() || q.text(0) != resourceOfFamily(kFamilies[i], b.type))
                throw ApiError::badRequest("所选标签不存在", Json{{keys[i], "含有无效的标签"}});
            b.ids[i].push_back(id);
        }
    }
    b.title = ctx.optionalString("title", 100).value_or("");
    b.description = ctx.optionalString("description", 2000).value_or("");
    b.width = record::requireNumber(ctx, "width");
    b.height = record::requireNumber(ctx, "height");
    if (b.width <= 0 || b.height <= 0 || b.width > 100000 || b.height > 100000)
        throw ApiError::badRequest("画布尺寸无效", Json{{"width", "应为正数"}});
    // ctx is const here, and operator[] on a const JSON object needs the key to exist, so this
    // test comes first.
    if (!ctx.body.contains("structureData"))
        throw ApiError::badRequest("缺少参数 structureData", Json{{"structureData", "必填"}});
    b.document = record::checkCardDocument(ctx.body["structureData"], TemplateApi::kMaxDocumentBytes);
    b.thumbnailUrl = ctx.optionalString("thumbnailUrl", 1000).value_or("");
    return b;
}

// Replaces the whole set. Old rows go first, so tags no longer chosen do not linger and an empty
// family ends up with none.
void writeTags(Database& db, int64_t templateId, const TemplateBody& b) {
    auto del = db.query("DELETE FROM template_tags WHERE template_id = ?");
    del.bind(1, templateId);
    del.run();
    for (size_t i = 0; i < 4; ++i) {
        int position = 0;
        for (int64_t id : b.ids[i]) {
            auto q = db.query(
                "INSERT INTO template_tags (template_id, family, tag_id, position) VALUES (?, ?, ?, ?)");
            q.bind(1, templateId).bind(2, kFamilies[i]).bind(3, id).bind(4, position++);
            q.run();
        }
    }
}

// Filters of the catalogue list: ?1 viewer, ?2 type, ?3 color, ?4 ratio, ?5 style, ?6 label,
// ?7 keyword, ?8 favourites only.
#define MIVORA_TEMPLATE_FILTER                                                                               \
    " FROM templates t WHERE t.status = 'normal' AND (?2 IS NULL OR t.type = ?2)"                            \
    " AND (?3 IS NULL OR EXISTS (SELECT 1 FROM template_tags g WHERE g.template_id = t.id"                   \
    "      AND g.family = 'color' AND g.tag_id = ?3))"                                                       \
    " AND (?4 IS NULL OR EXISTS (SELECT 1 FROM template_tags g WHERE g.template_id = t.id"                   \
    "      AND g.family = 'ratio' AND g.tag_id = ?4))"                                                       \
    " AND (?5 IS NULL OR EXISTS (SELECT 1 FROM template_tags g WHERE g.template_id = t.id"                   \
    "      AND g.family = 'style' AND g.tag_id = ?5))"                                                       \
    " AND (?6 IS NULL OR EXISTS (SELECT 1 FROM template_tags g WHERE g.template_id = t.id"                   \
    "      AND g.family = 'label' AND g.tag_id = ?6))"                                                       \
    " AND (?7 IS NULL OR instr(lower(t.title), lower(?7)) > 0 OR instr(lower(t.description), lower(?7)) > "  \
    "0)"                                                                                                     \
    " AND (?8 = 0 OR EXISTS (SELECT 1 FROM template_favorites f WHERE f.template_id = t.id"                  \
    "      AND f.user_id = ?1))"

} // namespace

Json TemplateApi::tagJson(ServiceApp& app, int64_t tagId) {
    auto q = app.db().query("SELECT id, resource, parent_id, name, value, cover_url, created_at, updated_at "
                            "FROM tags WHERE id = ?");
    q.bind(1, tagId);
    return q.next() ? tagFromRow(q) : Json(nullptr);
}

// Status is not looked at, so an admin also gets back a template that is not normal after updating
// it; openTemplate makes that check itself. The viewer affects isFavorite and nothing else.
Json TemplateApi::detailJson(ServiceApp& app, int64_t templateId, int64_t viewerId) {
    auto q = app.db().query(
        "SELECT id, user_id, type, title, thumbnail_url, status, description, width, height, created_at, "
        "updated_at, structure_data, EXISTS (SELECT 1 FROM template_favorites f WHERE f.template_id = "
        "templates.id AND f.user_id = ?2) AS is_favorite FROM templates WHERE id = ?1");
    q.bind(1, templateId).bind(2, viewerId);
    if (!q.next())
        return nullptr;
    const TagSet tags = tagsOf(app.db(), templateId);
    // 21 is the number of keys added below: three, then two for each of the four families, then
    // ten.
    RowReader d(q, 21);
    d.integer("id", "id").integer("user_id", "userId").text("type", "type");
    for (size_t i = 0; i < 4; ++i)
        d.add(kTagKeys[i][0], tags.ids[i]).add(kTagKeys[i][1], tags.tags[i]);
    return d.text("title", "title")
        .text("thumbnail_url", "thumbnailUrl")
        .text("status", "status")
        .flag("is_favorite", "isFavorite")
        .text("description", "description")
        .real("width", "width")
        .real("height", "height")
        .time("created_at", "createdAt")
        .time("updated_at", "updatedAt")
        .stored("structure_data", "structureData")
        .take();
}

TemplateApi::TemplateApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;
    using Verb = ServiceApp::Verb;

    // A route with a larger body says so before it is added.
    app.allowBody("POST", "/v1/templates", kDocumentBodyBytes);
    app.allowBody("PATCH", R"(/v1/templates/(\d+))", kDocumentBodyBytes);
    // Access::User asks for a login, not for an admin; the create, update and delete handlers
    // check isAdmin themselves as their first step.
    const ServiceApp::Route<TemplateApi> routes[] = {
        {Verb::Get, "/v1/tags", Access::Public, &TemplateApi::listTags},
        {Verb::Get, "/v1/templates", Access::OptionalUser, &TemplateApi::listTemplates},
        {Verb::Post, "/v1/templates", Access::User, &TemplateApi::createTemplate},
        {Verb::Patch, R"(/v1/templates/(\d+))", Access::User, &TemplateApi::updateTemplate},
        {Verb::Delete, "/v1/templates", Access::User, &TemplateApi::deleteTemplates},
        {Verb::Post, "/v1/favorites", Access::User, &TemplateApi::addFavorite},
        {Verb::Delete, "/v1/favorites", Access::User, &TemplateApi::removeFavorite},
    };
    app.install(*this, routes);
    // This GET runs an UPDATE, so it is added apart from the table, where it can ask for a writing
    // session. The lambda holds this, so the object must live as long as the route can be called.
    app.get(R"(/v1/templates/(\d+))", Access::OptionalUser,
            [this](ApiContext& ctx) { return openTemplate(ctx); },
            ServiceApp::Db::Writes); // counts the view
}

Json TemplateApi::listTags(ApiContext& ctx) {
    const auto resource = record::queryText(ctx.query, "resource", 64);
    if (!resource || resource->empty())
        throw ApiError::badRequest("缺少参数 resource", Json{{"resource", "必填"}});
    // Equal sort values fall back to the id, which keeps the order stable. A resource without tags
    // gives an empty list, not an error.
    auto q = m_app.db().query("SELECT id, resource, parent_id, name, value, cover_url, created_at, "
                              "updated_at FROM tags WHERE resource = ? ORDER BY sort, id");
    q.bind(1, *resource);
    Json list = Json::array();
    while (q.next())
        list.push_back(tagFromRow(q));
    return list;
}

// Filters that are not set become null, then a count and a page query run over the same
// conditions, and tags are added last. A bad type or orderBy is refused even where the answer
// would be an empty page.
Json TemplateApi::listTemplates(ApiContext& ctx) {
    const Paging paging = Paging::fromQuery(ctx.query);
    auto type = record::queryText(ctx.query, "type", 20);
    if (type && (type->empty() || *type == "search"))
        type.reset(); // the search page lists every kind
    if (type && !record::isTemplateType(*type))
        throw ApiError::badRequest("模板类型无效", Json{{"type", "应为 card、song 或 poster"}});
    // The slots run color, ratio, style, label to match ?3 to ?6 of the filter. This is not the
    // order of kFamilies, where style comes before ratio.
    std::optional<int64_t> filters[4];
    const char* filterKeys[] = {"colorId", "ratioId", "styleId", "labelId"};
    for (size_t i = 0; i < 4; ++i) {
        filters[i] = record::queryInt(ctx.query, filterKeys[i]);
        if (filters[i] && *filters[i] <= 0)
            filters[i].reset(); // 0 is "全部"
    }
    // Spaces around the keyword do not count; a keyword longer than any title finds nothing.
    auto keyword = ctx.query.value("searchKeyword");
    // Kept as a flag because the keyword itself is cleared below, and a cleared keyword means no
    // filter, which would list everything instead of nothing.
    bool keywordTooLong = false;
    if (keyword) {
        // For "  ab " first is 2 and last is 3, so substr(2, 2) gives "ab". A keyword of blanks
        // alone has no first and becomes empty, which drops the filter.
        const auto first = keyword->find_first_not_of(" \t\r\n");
        const auto last = keyword->find_last_not_of(" \t\r\n");
        keyword = first == std::string::npos ? std::string() : keyword->substr(first, last - first + 1);
        keywordTooLong = utf8Length(*keyword) > 100;
        if (keyword->empty() || keywordTooLong)
            keyword.reset();
    }
    const bool favorites = record::queryBool(ctx.query, "isFavorite").value_or(false);
    const auto orderBy = record::queryText(ctx.query, "orderBy", 20);
    if (orderBy && !orderBy->empty() && *orderBy != "id" && *orderBy != "viewCount")
        throw ApiError::badRequest("排序方式无效", Json{{"orderBy", "应为 id 或 viewCount"}});
    if ((favorites && ctx.userId == 0) || keywordTooLong)
        return paging.result(Json::array(), 0); // nothing is kept without a login

    // Both queries number the filter's parameters alike, so one binder serves them and the total
    // counts the same set that the page is cut from.
    auto bindFilters = [&](Query& q) {
        q.bind(1, ctx.userId);
        q.bind(2, type);
        // Slot 0 binds ?3 and slot 3 binds ?6. A null makes the "IS NULL" side of the condition
        // true, so an unset family excludes no template.
        for (size_t i = 0; i < 4; ++i)
            filters[i] ? q.bind(int(3 + i), filters[i].value_or(0)) : q.bind(int(3 + i), std::nullopt);
        q.bind(7, keyword);
        q.bind(8, favorites ? 1 : 0);
    };
    int64_t total = 0;
    {
        auto count = m_app.db().query("SELECT COUNT(*)" MIVORA_TEMPLATE_FILTER);
        bindFilters(count);
        total = count.next() ? count.integer(0) : 0;
    }
    // The rows are gathered first, so the page query is out of scope before tagsOf runs a query of
    // its own for each row.
    std::vector<Json> rows;
    {
        // Keys are negated to put the largest first: ids 5 and 9 sort as -9, -5. Equal view counts
        // are settled by the higher id. Without an orderBy the empty string bound to ?9 reaches
        // ELSE, which sorts by ascending id.
        auto q = m_app.db().query(
            "SELECT t.id, t.type, t.title, t.description, t.thumbnail_url, t.width, t.height, "
            "t.created_at, "
            "t.updated_at, EXISTS (SELECT 1 FROM template_favorites f WHERE f.template_id = t.id AND "
            "f.user_id = ?1) AS is_favorite" MIVORA_TEMPLATE_FILTER
            " ORDER BY CASE ?9 WHEN 'id' THEN -t.id WHEN 'viewCount' THEN -t.view_count ELSE t.id END, "
            "t.id DESC LIMIT ?10 OFFSET ?11");
        bindFilters(q);
        q.bind(9, orderBy.value_or(""));
        q.bind(10, paging.limit);
        q.bind(11, paging.skip());
        while (q.next())
            rows.push_back(RowReader(q, 10)
                               .integer("id", "id")
                               .text("type", "type")
                               .flag("is_favorite", "isFavorite")
                               .text("title", "title")
                               .text("description", "description")
                               .text("thumbnail_url", "thumbnailUrl")
                               .real("width", "width")
                               .real("height", "height")
                               .time("created_at", "createdAt")
                               .time("updated_at", "updatedAt")
                               .take());
    }
    Json list = Json::array();
    for (Json& row : rows) {
        const TagSet tags = tagsOf(m_app.db(), row["id"].get<int64_t>());
        // The object is built anew so that the tag keys are added right after type, as detailJson
        // does.
        Json t = Json::object();
        t["id"] = row["id"];
        t["type"] = row["type"];
        for (size_t i = 0; i < 4; ++i) {
            t[kTagKeys[i][0]] = tags.ids[i];
            t[kTagKeys[i][1]] = tags.tags[i];
        }
        for (const char* key : {"isFavorite", "title", "description", "thumbnailUrl", "width", "height",
                                "createdAt", "updatedAt"})
            t[key] = row[key];
        list.push_back(std::move(t));
    }
    return paging.result(std::move(list), total);
}

// The UPDATE counts the view and also tests that the template exists and is normal. When no row
// changed the answer is a 404; otherwise the detail is read with no second status check.
Json TemplateApi::openTemplate(ApiContext& ctx) {
    const int64_t id = ctx.pathInt(1);
    auto bump = m_app.db().query("UPDATE templates SET view_count = view_count + 1 WHERE id = ? AND "
                                 "status = 'normal'");
    bump.bind(1, id);
    bump.run();
    if (m_app.db().changes() == 0)
        throw ApiError::notFound("模板不存在或已下架");
    return detailJson(m_app, id, ctx.userId);
}

Json TemplateApi::createTemplate(ApiContext& ctx) {
    if (!ctx.isAdmin())
        throw ApiError::forbidden("只有管理员可以发布模板");
    const TemplateBody b = readBody(m_app, ctx);
    // status and view_count are not listed, so they take the defaults of their columns. Both times
    // start equal.
    auto q = m_app.db().query(
        "INSERT INTO templates (user_id, type, title, description, thumbnail_url, width, height, "
        "structure_data, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, ctx.userId).bind(2, b.type).bind(3, b.title).bind(4, b.description).bind(5, b.thumbnailUrl);
    q.bind(6, b.width).bind(7, b.height).bind(8, b.document).bind(9, ctx.now).bind(10, ctx.now);
    q.run();
    // Read before writeTags, because its inserts would replace the last insert id.
    const int64_t id = m_app.db().lastInsertId();
    writeTags(m_app.db(), id, b);
    return detailJson(m_app, id, ctx.userId);
}

// Ids are deleted one by one, and the first without a row throws, so those after it are not
// reached.
Json TemplateApi::deleteTemplates(ApiContext& ctx) {
    if (!ctx.isAdmin())
        throw ApiError::forbidden("只有管理员可以删除模板");
    for (int64_t id : record::requireIds(ctx)) {
        auto q = m_app.db().query("DELETE FROM templates WHERE id = ?");
        q.bind(1, id);
        q.run();
        if (m_app.db().changes() == 0)
            throw ApiError::notFound("模板不存在");
    }
    return Json(nullptr);
}

Json TemplateApi::addFavorite(ApiContext& ctx) {
    const int64_t id = favoriteTarget(ctx);
    // OR IGNORE turns a conflict with an existing row into a silent success, and that row keeps
    // its first created_at.
    auto q = m_app.db().query(
        "INSERT OR IGNORE INTO template_favorites (user_id, template_id, created_at) VALUES (?, ?, ?)");
    q.bind(1, ctx.userId).bind(2, id).bind(3, ctx.now);
    q.run();
    return Json(nullptr);
}

// Removing a favourite that is not there succeeds, as the number of deleted rows is not checked;
// favoriteTarget still requires a normal template.
Json TemplateApi::removeFavorite(ApiContext& ctx) {
    const int64_t id = favoriteTarget(ctx);
    auto q = m_app.db().query("DELETE FROM template_favorites WHERE user_id = ? AND template_id = ?");
    q.bind(1, ctx.userId).bind(2, id);
    q.run();
    return Json(nullptr);
}

// Sets the fields the body carries; user_id, status, view_count and created_at stay as they were.
Json TemplateApi::updateTemplate(ApiContext& ctx) {
    if (!ctx.isAdmin())
        throw ApiError::forbidden("只有管理员可以修改模板");
    const int64_t id = ctx.pathInt(1);
    const TemplateBody b = readBody(m_app, ctx);
    auto q = m_app.db().query("UPDATE templates SET type = ?, title = ?, description = ?, thumbnail_url = ?, "
                              "width = ?, height = ?, structure_data = ?, updated_at = ? WHERE id = ?");
    q.bind(1, b.type).bind(2, b.title).bind(3, b.description).bind(4, b.thumbnailUrl).bind(5, b.width);
    q.bind(6, b.height).bind(7, b.document).bind(8, ctx.now).bind(9, id);
    q.run();
    // Must come before writeTags, whose statements would change what changes() reports and which
    // would store tags for a template that does not exist. SQLite counts a matched row even when
    // its values stay the same, so saving without edits is no 404.
    if (m_app.db().changes() == 0)
        throw ApiError::notFound("模板不存在");
    writeTags(m_app.db(), id, b);
    return detailJson(m_app, id, ctx.userId);
}

// Favourites of catalogue templates ("resource" "template").
int64_t TemplateApi::favoriteTarget(const ApiContext& ctx) {
    if (ctx.requireString("resource", 40) != "template")
        throw ApiError::badRequest("不支持收藏该类内容", Json{{"resource", "应为 template"}});
    const int64_t id = ctx.requireInt("relationId");
    auto q = m_app.db().query("SELECT 1 FROM templates WHERE id = ? AND status = 'normal'");
    q.bind(1, id);
    if (!q.next())
        throw ApiError::notFound("模板不存在或已下架");
    return id;
}

} // namespace mivora::service
