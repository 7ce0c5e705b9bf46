/*
 * Serves read-only pages of stored library records and turns an uploaded mask picture into SVG
 * text. The constructor registers the routes as lambdas that capture this, and the four library
 * routes share libraryPage, differing in the kind string and in whether a keyword is read. A page
 * takes two queries over one filter: a COUNT for the total, then a sorted LIMIT/OFFSET query whose
 * rows storedRecords turns into JSON. The tracing route checks the key, finds the stored object
 * and takes a slot before it decodes and traces, so the cheap refusals come before the picture
 * work.
 */
#include "service/asset_api.h"

#include "service/image_view.h"
#include "service/mask_tracer.h"
#include "service/object_store.h"
#include "service/paging.h"
#include "service/record_util.h"
#include "service/service_app.h"
#include "service/storage_api.h"

#include <QFile>
#include <QImage>

#include <chrono>

namespace mivora::service {

namespace {

// Rows of (id, record): each stored record with its row's id.
Json storedRecords(Query& q) {
    Json list = Json::array();
    while (q.next()) {
        // Callers must select the id as column 0 and the record text as column 1. The id is set
        // after parsing, so the row's id replaces an "id" inside the stored record.
        Json item = record::parseStored(q.text(1));
        item["id"] = q.integer(0);
        list.push_back(std::move(item));
    }
    return list;
}

// One page of library items of a kind, optionally of one tag and matching a title keyword.
Json libraryPage(ServiceApp& app, const ApiContext& ctx, const char* kind, bool withKeyword) {
    const Paging paging = Paging::fromQuery(ctx.query);
    const int64_t tagId = record::queryInt(ctx.query, "tagId").value_or(0); // 0: every tag
    // Negative values end here, so in the SQL below ?2 is either 0 for no tag filter or a positive
    // tag id.
    if (tagId < 0)
        return paging.result(Json::array(), 0); // the client's own "自定义" tab has no library items
    std::optional<std::string> keyword;
    if (withKeyword) {
        keyword = record::queryText(ctx.query, "searchKeyword", 100);
        // An empty keyword or one of spaces and tabs becomes null, and "?3 IS NULL" then switches
        // the title filter off.
        if (keyword && keyword->find_first_not_of(" \t") == std::string::npos)
            keyword.reset();
    }
    // Both queries are bound through this, so the total and the rows use the same filter values.
    // ?2 and ?3 occur several times in the SQL but are bound once each, because numbered
    // parameters share their value.
    auto bind = [&](Query& q) {
        q.bind(1, kind);
        q.bind(2, tagId);
        q.bind(3, keyword);
    };
// As a macro the filter joins the neighbouring string literals at compile time. EXISTS keeps an
// item to one row however its tags are stored, where a join could repeat it and inflate the count.
// instr does a plain substring match, so % and _ in a keyword are ordinary characters.
#define MIVORA_LIBRARY_FILTER                                                                                \
    " FROM library_items i WHERE i.kind = ?1 AND (?2 = 0 OR EXISTS (SELECT 1 FROM library_item_tags g"       \
    " WHERE g.item_id = i.id AND g.tag_id = ?2)) AND (?3 IS NULL OR"                                         \
    " instr(lower(json_extract(i.record, '$.title')), lower(?3)) > 0)"
    int64_t total = 0;
    {
        auto q = app.db().query("SELECT COUNT(*)" MIVORA_LIBRARY_FILTER);
        bind(q);
        total = q.next() ? q.integer(0) : 0;
    }
    // Sorting by id after sort gives items with equal sort values a fixed order; without it a row
    // could show up on two pages or on none.
    auto q = app.db().query("SELECT i.id, i.record" MIVORA_LIBRARY_FILTER
                            " ORDER BY i.sort, i.id LIMIT ?4 OFFSET ?5");
#undef MIVORA_LIBRARY_FILTER
    bind(q);
    q.bind(4, paging.limit).bind(5, paging.skip());
    return paging.result(storedRecords(q), total);
}

} // namespace

AssetApi::AssetApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;

    app.get("/v1/asset_fonts", Access::Public,
            [this](ApiContext& ctx) { return libraryPage(m_app, ctx, "asset_font", true); });
    app.get("/v1/asset_masks", Access::Public,
            [this](ApiContext& ctx) { return libraryPage(m_app, ctx, "asset_mask", false); });
    app.get("/v1/asset_textures", Access::Public,
            [this](ApiContext& ctx) { return libraryPage(m_app, ctx, "asset_texture", false); });
    app.get("/v1/preset_text_effects", Access::Public,
            [this](ApiContext& ctx) { return libraryPage(m_app, ctx, "preset_text_effect", false); });

    app.get("/v1/materials", Access::Public, [this](ApiContext& ctx) {
        const Paging paging = Paging::fromQuery(ctx.query);
        auto type = record::queryText(ctx.query, "type", 64);
        if (type && type->empty())
            type.reset();
        // Negative ids are raised to 0, which means every collection: collectionId=-1 lists all
        // materials, whereas a negative tagId in libraryPage gives an empty page.
        const int64_t collectionId =
            std::max<int64_t>(0, record::queryInt(ctx.query, "collectionId").value_or(0));
        auto bind = [&](Query& q) {
            q.bind(1, type);
            q.bind(2, collectionId);
        };
        int64_t total = 0;
        {
            auto q = m_app.db().query("SELECT COUNT(*) FROM materials WHERE (?1 IS NULL OR type = ?1) AND "
                                      "(?2 = 0 OR collection_id = ?2)");
            bind(q);
            total = q.next() ? q.integer(0) : 0;
        }
        auto q = m_app.db().query("SELECT id, record FROM materials WHERE (?1 IS NULL OR type = ?1) AND "
                                  "(?2 = 0 OR collection_id = ?2) ORDER BY id LIMIT ?3 OFFSET ?4");
        bind(q);
        q.bind(3, paging.limit).bind(4, paging.skip());
        return paging.result(storedRecords(q), total);
    });

    app.get("/v1/material_collections", Access::Public, [this](ApiContext& ctx) {
        const Paging paging = Paging::fromQuery(ctx.query);
        int64_t total = 0;
        {
            auto q = m_app.db().query("SELECT COUNT(*) FROM material_collections");
            total = q.next() ? q.integer(0) : 0;
        }
        auto q = m_app.db().query("SELECT id, record FROM material_collections ORDER BY id LIMIT ? OFFSET ?");
        q.bind(1, paging.limit).bind(2, paging.skip());
        return paging.result(storedRecords(q), total);
    });

    app.post(
        "/v1/process/png_to_svg", Access::User,
        [this](ApiContext& ctx) {
            const std::string key = ctx.requireString("imageUrl", 300);
            std::string reason;
            // The permission check comes before the lookup, so a caller without rights to the key
            // gets the same refusal whether or not the object exists.
            if (!StorageApi::mayWrite(key, ctx.userId, ctx.isAdmin(), reason))
                throw ApiError::forbidden("只能转换自己上传的图片");
            const auto meta = m_app.store().find(m_app.db(), key);
            if (!meta)
                throw ApiError::notFound("蒙版图片不存在，请重新上传");
            // Picture jobs share the thumbnail slots; a busy service says so at once.
            const Thumbnailer::Slot slot(ctx.req.remote_addr, std::chrono::milliseconds(0));
            // The slot is a local that lives until the handler returns, so decoding and tracing
            // both run while it is held.
            if (!slot)
                throw ApiError::tooMany("服务繁忙，请稍后再试");
            QFile file(QString::fromStdString(meta->path));
            QImage image;
            std::string decodeError;
            // If the file does not open, decode is skipped and decodeError stays empty, which
            // leads to the general message. The size case is recognised by the exact text from
            // decode, so that wording and this literal have to change together.
            if (!file.open(QIODevice::ReadOnly) ||
                !ImageView::decode(file, false, MaskTracer::kMaxSide, image, decodeError))
                throw ApiError::badRequest(decodeError == "图片尺寸过大，无法处理"
                                               ? "蒙版图片尺寸过大"
                                               : "无法读取蒙版图片，请上传 PNG、JPG、WebP 或 BMP 图片");
            std::string svg, error;
            if (!MaskTracer::trace(image, svg, error))
                throw ApiError::badRequest(error);
            return Json(svg);
        },
        ServiceApp::Db::Reads); // tracing takes a while and writes nothing
}

} // namespace mivora::service
