/*
 * Reads the page index and page size from a request's query, and wraps one page of results
 * together with those two numbers and the total.
 */
#include "service/paging.h"

#include <charconv>

namespace mivora::service {

static int64_t readPositive(const QueryParams& query, const char* key, int64_t fallback, int64_t max) {
    const auto text = query.value(key);
    if (!text)
        return fallback;
    int64_t v = 0;
    const char* end = text->data() + text->size();
    auto [p, ec] = std::from_chars(text->data(), end, v);
    // from_chars stops at the first character it can't use, so p != end refuses "12x", while an
    // empty text already fails through ec.
    if (ec != std::errc() || p != end || v < 1 || v > max)
        throw ApiError::badRequest(std::string("分页参数 ") + key + " 无效", Json{{key, "应为正整数"}});
    return v;
}

Paging Paging::fromQuery(const QueryParams& query) {
    Paging p;
    // The upper bounds keep skip() at or below 999,999 * 1000, far inside int64_t.
    p.page = readPositive(query, "offset", 1, 1'000'000);
    p.limit = readPositive(query, "limit", 10, kMaxLimit);
    return p;
}

Json Paging::result(Json list, int64_t total) const {
    Json out = Json::object();
    out["offset"] = page;
    out["limit"] = limit;
    out["list"] = list.is_array() ? std::move(list) : Json::array();
    out["total"] = total;
    return out;
}

} // namespace mivora::service
