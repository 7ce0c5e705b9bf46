/*
 * Reads and checks values from query strings and JSON bodies, and turns stored columns back into
 * JSON. The optional readers return nothing for a missing value and throw a bad-request ApiError
 * for a malformed one; the require variants build on them and refuse the missing value too. The
 * functions keep no state, so they can be called in any order.
 */
#include "service/record_util.h"

#include "service/database.h"

#include <charconv>
#include <cmath>
#include <set>

namespace mivora::service::record {

namespace {
ApiError badQuery(const char* key, const char* what) {
    return ApiError::badRequest(std::string("参数 ") + key + " 格式不正确", Json{{key, what}});
}
bool wholeNumber(const Json& v, int64_t& out) {
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
    }
    // Fractions are cut toward zero, so 3.7 gives 3 and -3.7 gives -3. The bound lies just under
    // 2^53, about 9.007e15, up to which a double holds whole numbers exactly.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) >= 9.0e15)
            return false;
        out = int64_t(std::trunc(d));
        return true;
    }
    return false;
}
} // namespace

std::optional<int64_t> queryInt(const QueryParams& query, const char* key) {
    const auto text = query.value(key);
    if (!text || text->empty())
        return std::nullopt;
    int64_t v = 0;
    const char* end = text->data() + text->size();
    auto [p, ec] = std::from_chars(text->data(), end, v);
    // The whole text has to be the number: "12x" leaves p before end, and a value beyond int64_t
    // sets ec.
    if (ec != std::errc() || p != end)
        throw badQuery(key, "应为整数");
    return v;
}

std::optional<bool> queryBool(const QueryParams& query, const char* key) {
    const auto text = query.value(key);
    if (!text || text->empty())
        return std::nullopt;
    if (*text == "true" || *text == "1")
        return true;
    if (*text == "false" || *text == "0")
        return false;
    throw badQuery(key, "应为 true 或 false");
}

std::optional<std::string> queryText(const QueryParams& query, const char* key, size_t maxChars) {
    // Unlike in queryInt and queryBool, an empty text is returned as a value and not read as none.
    auto text = query.value(key);
    if (text && utf8Length(*text) > maxChars)
        throw ApiError::badRequest(std::string("参数 ") + key + " 过长",
                                   Json{{key, "最多 " + std::to_string(maxChars) + " 个字符"}});
    return text;
}

std::optional<double> optionalNumber(const ApiContext& ctx, const char* key) {
    auto it = ctx.body.find(key);
    if (it == ctx.body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        throw ApiError::badRequest(std::string("参数 ") + key + " 格式不正确", Json{{key, "应为数字"}});
    return it->get<double>();
}

double requireNumber(const ApiContext& ctx, const char* key) {
    auto v = optionalNumber(ctx, key);
    if (!v)
        throw ApiError::badRequest(std::string("缺少参数 ") + key, Json{{key, "必填"}});
    return *v;
}

std::vector<int64_t> intList(const ApiContext& ctx, const char* key, size_t maxItems) {
    std::vector<int64_t> out;
    auto it = ctx.body.find(key);
    if (it == ctx.body.end() || it->is_null())
        return out;
    // The size is checked before any item is read, so an oversized list is refused without walking
    // it.
    if (!it->is_array() || it->size() > maxItems)
        throw ApiError::badRequest(std::string("参数 ") + key + " 格式不正确", Json{{key, "应为整数列表"}});
    for (const auto& v : *it) {
        int64_t n = 0;
        if (!wholeNumber(v, n))
            throw ApiError::badRequest(std::string("参数 ") + key + " 格式不正确",
                                       Json{{key, "应为整数列表"}});
        out.push_back(n);
    }
    return out;
}

std::vector<int64_t> requireIds(const ApiContext& ctx, const char* key) {
    // The contains test has to come first, because reading a missing key from a const Json with []
    // is undefined.
    if (!ctx.body.contains(key) || ctx.body[key].is_null())
        throw ApiError::badRequest(std::string("缺少参数 ") + key, Json{{key, "必填"}});
    // The limit of 1000 applies to the list as sent, before repeats are removed.
    std::vector<int64_t> ids = intList(ctx, key, 1000);
    if (ids.empty())
        throw ApiError::badRequest("请至少选择一项", Json{{key, "不能为空"}});
    std::set<int64_t> seen;
    std::vector<int64_t> unique;
    for (int64_t id : ids) {
        // One such id refuses the whole request. A fraction such as 0.5 was already cut to 0 by
        // intList and ends here as well.
        if (id <= 0)
            throw ApiError::notFound("记录不存在");
        // insert reports whether the id is new, so the first occurrence keeps its place: 5, 3, 5
        // gives 5, 3.
        if (seen.insert(id).second)
            unique.push_back(id);
    }
    return unique;
}

Json toJson(const std::vector<int64_t>& ids) {
    // Starting from an array makes an empty list come out as [] and not as null.
    Json out = Json::array();
    for (int64_t id : ids)
        out.push_back(id);
    return out;
}

Json realOrNull(const Query& q, int column) {
    // The null test keeps a NULL column apart from a stored 0.
    return q.isNull(column) ? Json(nullptr) : Json(q.real(column));
}
Json intOrNull(const Query& q, int column) {
    return q.isNull(column) ? Json(nullptr) : Json(q.integer(column));
}

Json parseStored(const std::string& text) {
    // With the last argument false the parser returns a discarded value instead of throwing, so
    // bad text doesn't fail the request. A stored "null" gives the same result as unreadable text.
    Json v = Json::parse(text, nullptr, false);
    return v.is_discarded() ? Json(nullptr) : v;
}

bool isSpaceAssetType(const std::string& type) {
    return type == "space_asset_image" || type == "space_asset_video" || type == "space_asset_audio" ||
           type == "space_asset_font";
}
bool isSpaceEnum(const std::string& type) {
    return isSpaceAssetType(type) || type == "space_template";
}
bool isTemplateType(const std::string& type) {
    return type == "card" || type == "song" || type == "poster";
}

std::string checkCardDocument(const Json& doc, size_t maxBytes) {
    auto bad = [](const char* why) {
        return ApiError::badRequest(std::string("作品内容格式错误：") + why, Json{{"structureData", why}});
    };
    if (!doc.is_object())
        throw bad("应为 JSON 对象");
    for (const char* key : {"width", "height"}) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_number())
            throw bad("缺少画布尺寸");
        const double v = it->get<double>();
        if (!std::isfinite(v) || v <= 0 || v > 100000)
            throw bad("画布尺寸无效");
    }
    auto widgets = doc.find("widgets");
    // A missing or null widgets is accepted. The elements themselves, and keys other than the
    // three tested here, are not examined and stay in the text.
    if (widgets != doc.end() && !widgets->is_null() && !widgets->is_array())
        throw bad("元素列表应为数组");
    // The replace handler swaps invalid UTF-8 for the replacement character, where the default one
    // would throw. The limit below is in bytes of this compact text, the same text that is
    // returned, so the spacing the client sent does not count.
    std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > maxBytes)
        throw ApiError(400, kCodeTooLarge, "作品内容过大，请精简后再保存");
    return text;
}

} // namespace mivora::service::record
