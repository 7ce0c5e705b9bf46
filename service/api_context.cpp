/*
 * Checks what a handler reads from the JSON body or the path, and writes the reply envelope. The
 * body readers throw an ApiError keyed by the field, so a handler can use the returned value at
 * once; the path reader throws a 404 instead. requireString leans on optionalString, which checks
 * type, then characters, then length. sendEnvelope sets the HTTP status and fills the response
 * with envelopeText's output.
 */
#include "service/api_context.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace mivora::service {

size_t utf8Length(const std::string& text) {
    size_t n = 0;
    // Continuation bytes look like 10xxxxxx and are skipped, so "é" (C3 A9) adds one, not two.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool hasForbiddenCharacters(const std::string& text) {
    // NUL and the direction controls U+061C, U+200E/F, U+202A..U+202E, U+2066..U+2069.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0)
            return true;
        // Reads 0 past the end, so a sequence cut short at the end of the text matches none of the
        // ranges below.
        const auto at = [&](size_t k) { return i + k < text.size() ? (unsigned char)text[i + k] : 0; };
        if (c == 0xD8 && at(1) == 0x9C)
            return true;
        if (c == 0xE2 && at(1) == 0x80 &&
            (at(2) == 0x8E || at(2) == 0x8F || (at(2) >= 0xAA && at(2) <= 0xAE)))
            return true;
        if (c == 0xE2 && at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9)
            return true;
    }
    return false;
}

std::string envelopeText(int code, const std::string& message, Json data, const Json& errors) {
    Json out = Json::object();
    // ordered_json keeps an object as a vector of pairs. emplace_back on it skips the search for
    // an equal key, so these four keys must stay distinct.
    auto& members = out.get_ref<Json::object_t&>();
    members.reserve(4);
    members.emplace_back("code", code);
    members.emplace_back("message", message);
    members.emplace_back("data", std::move(data));
    members.emplace_back("errors", errors);
    // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw
    // here.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void sendEnvelope(HttpResponse& res, int status, int code, const std::string& message, Json data,
                  const Json& errors) {
    res.status = status;
    res.set_content(envelopeText(code, message, std::move(data), errors), "application/json; charset=utf-8");
}

static ApiError missing(const char* key) {
    return ApiError::badRequest(std::string("缺少参数 ") + key, Json{{key, "必填"}});
}
static ApiError wrongType(const char* key, const char* what) {
    return ApiError::badRequest(std::string("参数 ") + key + " 格式不正确", Json{{key, what}});
}

std::string ApiContext::requireString(const char* key, size_t maxChars) const {
    auto v = optionalString(key, maxChars);
    if (!v)
        throw missing(key);
    return *v;
}

std::optional<std::string> ApiContext::optionalString(const char* key, size_t maxChars) const {
    // A null field counts as absent, while an empty string is a value and passes.
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw wrongType(key, "应为文本");
    std::string v = it->get<std::string>();
    if (hasForbiddenCharacters(v))
        throw ApiError::badRequest(std::string("参数 ") + key + " 含有不允许的字符",
                                   Json{{key, "不能包含空字符或文字方向控制符"}});
    if (utf8Length(v) > maxChars)
        throw ApiError::badRequest(std::string("参数 ") + key + " 过长",
                                   Json{{key, "最多 " + std::to_string(maxChars) + " 个字符"}});
    return v;
}

int64_t ApiContext::requireInt(const char* key) const {
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        throw missing(key);
    // Past 64 bits the parser keeps an unsigned value that would read back as negative.
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX))
        throw wrongType(key, "应为整数");
    if (it->is_number_integer())
        return it->get<int64_t>();
    if (it->is_number_float()) {
        // Whole floats are taken: 5.0 gives 5, 5.5 is refused. The bound lies just under 2^53
        // (about 9.007e15), where doubles still hold every integer exactly.
        const double d = it->get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return int64_t(d);
    }
    throw wrongType(key, "应为整数");
}

int64_t ApiContext::pathInt(size_t matchIndex) const {
    const std::string text = matchIndex < req.matches.size() ? req.matches[matchIndex].str() : std::string();
    int64_t v = 0;
    // from_chars stops at the first character that doesn't fit, so p must reach the end: "12a" is
    // refused, as are "0", "-5" and a number past 64 bits.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v <= 0)
        throw ApiError::notFound("记录不存在");
    return v;
}

} // namespace mivora::service
