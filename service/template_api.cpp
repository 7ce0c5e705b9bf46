#include "service/template_api.h"

#include "service/account_store.h"
#include "service/paging.h"
#include "service/record_util.h"
#include "service/service_app.h"

#include <algorithm>

namespace mivora::service {

namespace {

constexpr const char* kFamilies[] = {"color", "style", "ratio", "label"};

Json tagFromRow(const Query& q) {
    // id, resource, parent_id, name, value, cover_url, created_at, updated_at
    Json t = Json::object();
    t["id"] = q.integer(0);
    t["resource"] = q.text(1);
    t["parentId"] = q.integer(2);
    t["name"] = q.text(3);
    t["value"] = q.text(4);
    t["coverUrl"] = q.text(5);
    t["createdAt"] = AccountStore::timeText(q.integer(6));
    t["updatedAt"] = AccountStore::timeText(q.integer(7));
    return t;
}

std::string labelResourceOf(const std::string& type) {
    return "template_" + type + "_label";
}
std::string resourceOfFamily(const std::string& family, const std::string& type) {
    if (family == "label")
        return labelResourceOf(type);
    return "template_" + family;
}

struct TagSet {
    Json ids[4] = {Json::array(), Json::array(), Json::array(), Json::array()};
    Json tags[4] = {Json::array(), Json::array(), Json::array(), Json::array()};
};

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
        Json t = Json::object();
        t["id"] = q.integer(1);
        t["resource"] = q.text(2);
        t["parentId"] = q.integer(3);
        t["name"] = q.text(4);
        t["value"] = q.text(5);
        t["coverUrl"] = q.text(6);
        t["createdAt"] = AccountStore::timeText(q.integer(7));
        t["updatedAt"] = AccountStore::timeText(q.integer(8));
        set.ids[i].push_back(q.integer(1));
        set.tags[i].push_back(std::move(t));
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

TemplateBody readBody(ServiceApp& app, const ApiContext& ctx) {
    TemplateBody b;
    b.type = ctx.requireString("type", 20);
    if (!record::isTemplateType(b.type))
        throw ApiError::badRequest("模板类型无效", Json{{"type", "应为 card、song 或 poster"}});
    const char* keys[] = {"colorIds", "styleIds", "ratioIds", "labelIds"};
    for (size_t i = 0; i < 4; ++i) {
        for (int64_t id : record::intList(ctx, keys[i], 100)) {
            // [0] is how the editor says "none chosen"
            if (id == 0 || std::find(b.ids[i].begin(), b.ids[i].end(), id) != b.ids[i].end())
                continue;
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
    if (!ctx.body.contains("structureData"))
        throw ApiError::badRequest("缺少参数 structureData", Json{{"structureData", "必填"}});
    b.document = record::checkCardDocument(ctx.body["structureData"], TemplateApi::kMaxDocumentBytes);
    b.thumbnailUrl = ctx.optionalString("thumbnailUrl", 1000).value_or("");
    return b;
}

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

Json TemplateApi::detailJson(ServiceApp& app, int64_t templateId, int64_t viewerId) {
    auto q = app.db().query(
        "SELECT id, user_id, type, title, thumbnail_url, status, description, width, height, created_at, "
        "updated_at, structure_data, EXISTS (SELECT 1 FROM template_favorites f WHERE f.template_id = "
        "templates.id AND f.user_id = ?2) FROM templates WHERE id = ?1");
    q.bind(1, templateId).bind(2, viewerId);
    if (!q.next())
        return nullptr;
    const TagSet tags = tagsOf(app.db(), templateId);
    Json d = Json::object();
    d["id"] = q.integer(0);
    d["userId"] = q.integer(1);
    d["type"] = q.text(2);
    d["colorIds"] = tags.ids[0];
    d["colors"] = tags.tags[0];
    d["styleIds"] = tags.ids[1];
    d["styles"] = tags.tags[1];
    d["ratioIds"] = tags.ids[2];
    d["ratios"] = tags.tags[2];
    d["labelIds"] = tags.ids[3];
    d["labels"] = tags.tags[3];
    d["title"] = q.text(3);
    d["thumbnailUrl"] = q.text(4);
    d["status"] = q.text(5);
    d["isFavorite"] = q.integer(12) != 0;
    d["description"] = q.text(6);
    d["width"] = q.real(7);
    d["height"] = q.real(8);
    d["createdAt"] = AccountStore::timeText(q.integer(9));
    d["updatedAt"] = AccountStore::timeText(q.integer(10));
    d["structureData"] = record::parseStored(q.text(11));
    return d;
}

TemplateApi::TemplateApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;

    app.get("/v1/tags", Access::Public, [this](ApiContext& ctx) {
        const auto resource = record::queryText(ctx.query, "resource", 64);
        if (!resource || resource->empty())
            throw ApiError::badRequest("缺少参数 resource", Json{{"resource", "必填"}});
        auto q = m_app.db().query("SELECT id, resource, parent_id, name, value, cover_url, created_at, "
                                  "updated_at FROM tags WHERE resource = ? ORDER BY sort, id");
        q.bind(1, *resource);
        Json list = Json::array();
        while (q.next())
            list.push_back(tagFromRow(q));
        return list;
    });

    app.get("/v1/templates", Access::OptionalUser, [this](ApiContext& ctx) {
        const Paging paging = Paging::fromQuery(ctx.query);
        auto type = record::queryText(ctx.query, "type", 20);
        if (type && (type->empty() || *type == "search"))
            type.reset(); // the search page lists every kind
        if (type && !record::isTemplateType(*type))
            throw ApiError::badRequest("模板类型无效", Json{{"type", "应为 card、song 或 poster"}});
        std::optional<int64_t> filters[4];
        const char* filterKeys[] = {"colorId", "ratioId", "styleId", "labelId"};
        for (size_t i = 0; i < 4; ++i) {
            filters[i] = record::queryInt(ctx.query, filterKeys[i]);
            if (filters[i] && *filters[i] <= 0)
                filters[i].reset(); // 0 is "全部"
        }
        // Spaces around the keyword do not count; a keyword longer than any title finds nothing.
        auto keyword = ctx.query.value("searchKeyword");
        bool keywordTooLong = false;
        if (keyword) {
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

        auto bindFilters = [&](Query& q) {
            q.bind(1, ctx.userId);
            q.bind(2, type);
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
        std::vector<Json> rows;
        {
            auto q = m_app.db().query(
                "SELECT t.id, t.type, t.title, t.description, t.thumbnail_url, t.width, t.height, "
                "t.created_at, "
                "t.updated_at, EXISTS (SELECT 1 FROM template_favorites f WHERE f.template_id = t.id AND "
                "f.user_id = ?1)" MIVORA_TEMPLATE_FILTER
                " ORDER BY CASE ?9 WHEN 'id' THEN -t.id WHEN 'viewCount' THEN -t.view_count ELSE t.id END, "
                "t.id DESC LIMIT ?10 OFFSET ?11");
            bindFilters(q);
            q.bind(9, orderBy.value_or(""));
            q.bind(10, paging.limit);
            q.bind(11, paging.skip());
            while (q.next()) {
                Json t = Json::object();
                t["id"] = q.integer(0);
                t["type"] = q.text(1);
                t["isFavorite"] = q.integer(9) != 0;
                t["title"] = q.text(2);
                t["description"] = q.text(3);
                t["thumbnailUrl"] = q.text(4);
                t["width"] = q.real(5);
                t["height"] = q.real(6);
                t["createdAt"] = AccountStore::timeText(q.integer(7));
                t["updatedAt"] = AccountStore::timeText(q.integer(8));
                rows.push_back(std::move(t));
            }
        }
        Json list = Json::array();
        for (Json& row : rows) {
            const TagSet tags = tagsOf(m_app.db(), row["id"].get<int64_t>());
            Json t = Json::object();
            t["id"] = row["id"];
            t["type"] = row["type"];
            t["colorIds"] = tags.ids[0];
            t["colors"] = tags.tags[0];
            t["styleIds"] = tags.ids[1];
            t["styles"] = tags.tags[1];
            t["ratioIds"] = tags.ids[2];
            t["ratios"] = tags.tags[2];
            t["labelIds"] = tags.ids[3];
            t["labels"] = tags.tags[3];
            for (const char* key : {"isFavorite", "title", "description", "thumbnailUrl", "width", "height",
                                    "createdAt", "updatedAt"})
                t[key] = row[key];
            list.push_back(std::move(t));
        }
        return paging.result(std::move(list), total);
    });

    app.get(R"(/v1/templates/(\d+))", Access::OptionalUser,
            [this](ApiContext& ctx) {
                const int64_t id = ctx.pathInt(1);
                auto bump =
                    m_app.db().query("UPDATE templates SET view_count = view_count + 1 WHERE id = ? AND "
                                     "status = 'normal'");
                bump.bind(1, id);
                bump.run();
                if (m_app.db().changes() == 0)
                    throw ApiError::notFound("模板不存在或已下架");
                return detailJson(m_app, id, ctx.userId);
            },
            ServiceApp::Db::Writes); // counts the view

    app.allowBody("POST", "/v1/templates", kDocumentBodyBytes);
    app.post("/v1/templates", Access::User, [this](ApiContext& ctx) {
        if (!ctx.isAdmin())
            throw ApiError::forbidden("只有管理员可以发布模板");
        const TemplateBody b = readBody(m_app, ctx);
        auto q = m_app.db().query(
            "INSERT INTO templates (user_id, type, title, description, thumbnail_url, width, height, "
            "structure_data, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, ctx.userId).bind(2, b.type).bind(3, b.title).bind(4, b.description).bind(5, b.thumbnailUrl);
        q.bind(6, b.width).bind(7, b.height).bind(8, b.document).bind(9, ctx.now).bind(10, ctx.now);
        q.run();
        const int64_t id = m_app.db().lastInsertId();
        writeTags(m_app.db(), id, b);
        return detailJson(m_app, id, ctx.userId);
    });

    app.allowBody("PATCH", R"(/v1/templates/(\d+))", kDocumentBodyBytes);
    app.patch(R"(/v1/templates/(\d+))", Access::User, [this](ApiContext& ctx) {
        if (!ctx.isAdmin())
            throw ApiError::forbidden("只有管理员可以修改模板");
        const int64_t id = ctx.pathInt(1);
        const TemplateBody b = readBody(m_app, ctx);
        auto q =
            m_app.db().query("UPDATE templates SET type = ?, title = ?, description = ?, thumbnail_url = ?, "
                             "width = ?, height = ?, structure_data = ?, updated_at = ? WHERE id = ?");
        q.bind(1, b.type).bind(2, b.title).bind(3, b.description).bind(4, b.thumbnailUrl).bind(5, b.width);
        q.bind(6, b.height).bind(7, b.document).bind(8, ctx.now).bind(9, id);
        q.run();
        if (m_app.db().changes() == 0)
            throw ApiError::notFound("模板不存在");
        writeTags(m_app.db(), id, b);
        return detailJson(m_app, id, ctx.userId);
    });

    app.del("/v1/templates", Access::User, [this](ApiContext& ctx) {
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
    });

    // Favourites of catalogue templates ("resource" "template").
    auto favoriteTarget = [this](const ApiContext& ctx) {
        if (ctx.requireString("resource", 40) != "template")
            throw ApiError::badRequest("不支持收藏该类内容", Json{{"resource", "应为 template"}});
        const int64_t id = ctx.requireInt("relationId");
        auto q = m_app.db().query("SELECT 1 FROM templates WHERE id = ? AND status = 'normal'");
        q.bind(1, id);
        if (!q.next())
            throw ApiError::notFound("模板不存在或已下架");
        return id;
    };
    app.post("/v1/favorites", Access::User, [this, favoriteTarget](ApiContext& ctx) {
        const int64_t id = favoriteTarget(ctx);
        auto q = m_app.db().query(
            "INSERT OR IGNORE INTO template_favorites (user_id, template_id, created_at) VALUES (?, ?, ?)");
        q.bind(1, ctx.userId).bind(2, id).bind(3, ctx.now);
        q.run();
        return Json(nullptr);
    });
    app.del("/v1/favorites", Access::User, [this, favoriteTarget](ApiContext& ctx) {
        const int64_t id = favoriteTarget(ctx);
        auto q = m_app.db().query("DELETE FROM template_favorites WHERE user_id = ? AND template_id = ?");
        q.bind(1, ctx.userId).bind(2, id);
        q.run();
        return Json(nullptr);
    });
}

} // namespace mivora::service
