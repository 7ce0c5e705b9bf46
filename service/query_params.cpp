/*
 * Splits the query part of a request target into decoded keys and values, and offers the percent
 * coding in both directions. fromTarget cuts the raw text at "&" and "=" first and decodes the
 * pieces afterwards, so an encoded "%26" inside a value does not split it.
 */
#include "service/query_params.h"

namespace mivora::service {

static int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecode(const std::string& text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape that is cut short or has a non-hex digit is kept as plain text, so "%zz" stays
        // "%zz". "%2F" gives 2 * 16 + 15 = 47, a slash.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::string percentEncode(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up give valid digit indexes: 0xE5 becomes "%E5".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

QueryParams QueryParams::fromTarget(const std::string& target) {
    QueryParams q;
    const auto mark = target.find('?');
    if (mark == std::string::npos)
        return q;
    q.m_raw = target.substr(mark + 1);
    size_t start = 0;
    // The last part sets end to the size and start to one past it, which ends the loop.
    while (start <= q.m_raw.size()) {
        size_t end = q.m_raw.find('&', start);
        if (end == std::string::npos)
            end = q.m_raw.size();
        const std::string part = q.m_raw.substr(start, end - start);
        if (!part.empty()) {
            // Only the first "=" separates, so "a=b=c" gives a the value "b=c". When a key
            // repeats, the last one wins, even if it is bare.
            const auto eq = part.find('=');
            if (eq == std::string::npos)
                q.m_values[percentDecode(part, true)] = std::nullopt;
            else
                q.m_values[percentDecode(part.substr(0, eq), true)] =
                    percentDecode(part.substr(eq + 1), true);
        }
        start = end + 1;
    }
    return q;
}

std::optional<std::string> QueryParams::value(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? std::nullopt : it->second;
}

} // namespace mivora::service
