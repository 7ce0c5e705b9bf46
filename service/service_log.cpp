#include "service/service_log.h"

#include <cstdio>
#include <ctime>

namespace mivora::service {

std::string ServiceLog::escape(const std::string& text) {
    // Control characters (and the Unicode line and direction marks) from requests must not start
    // a line of their own or reorder what a reader sees.
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
            continue;
        }
        // U+0080..U+009F (C2 80..9F), U+200E/F, U+2028..U+202E, U+2066..U+2069 (E2 80/81 ..)
        const bool c1 = c == 0xC2 && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x80 &&
                        (unsigned char)text[i + 1] <= 0x9F;
        bool mark = false;
        if (c == 0xE2 && i + 2 < text.size()) {
            const unsigned char b = (unsigned char)text[i + 1], d = (unsigned char)text[i + 2];
            mark = (b == 0x80 && (d == 0x8E || d == 0x8F || (d >= 0xA8 && d <= 0xAE))) ||
                   (b == 0x81 && d >= 0xA6 && d <= 0xA9);
        }
        if (c1 || mark) {
            const size_t n = c1 ? 2 : 3;
            for (size_t k = 0; k < n; ++k) {
                const unsigned char b = (unsigned char)text[i + k];
                out += "\\x";
                out.push_back(digits[b >> 4]);
                out.push_back(digits[b & 15]);
            }
            i += n - 1;
            continue;
        }
        out.push_back(char(c));
    }
    return out;
}

void ServiceLog::line(const std::string& text) {
    const std::string safe = escape(text);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    char stamp[48];
    const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(stamp + n, sizeof stamp - n, ".%03d", int(now.tv_nsec / 1000000));
    std::lock_guard lock(m_mutex);
    std::fprintf(stdout, "%s %s\n", stamp, safe.c_str());
    std::fflush(stdout);
}

} // namespace mivora::service
