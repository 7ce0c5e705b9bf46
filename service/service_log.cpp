#include "service/service_log.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <utility>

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

namespace {
// Past this much waiting output the reader has stopped reading: further lines are counted and left
// out. Waiting for room instead would hold every worker that logs an answer, and with them the service.
constexpr size_t kMaxPending = 8 << 20;

std::string stamped(const std::string& text) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    char stamp[48];
    const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(stamp + n, sizeof stamp - n, ".%03d ", int(now.tv_nsec / 1000000));
    return stamp + text + '\n';
}

void writeAll(const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // nowhere to write: the service keeps serving
        p += n;
        left -= size_t(n);
    }
}
} // namespace

ServiceLog::ServiceLog()
    : m_writer([this] { run(); }) {}

ServiceLog::~ServiceLog() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_writer.join();
}

void ServiceLog::run() {
    std::string batch;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty() && m_stopping)
            return;
        batch.clear();
        batch.swap(m_pending);
        // Lines are only left out while a full batch waits, so they all fall after it.
        const size_t dropped = std::exchange(m_dropped, 0);
        lock.unlock();
        if (dropped > 0)
            batch += stamped("[注意] 日志输出未被读取，略去 " + std::to_string(dropped) + " 行");
        writeAll(batch);
        lock.lock();
    }
}

void ServiceLog::line(const std::string& text) {
    const std::string entry = stamped(escape(text));
    std::unique_lock lock(m_mutex);
    if (m_pending.size() >= kMaxPending) {
        ++m_dropped;
        return;
    }
    const bool wasEmpty = m_pending.empty();
    m_pending += entry;
    lock.unlock();
    if (wasEmpty)
        m_wake.notify_one();
}

} // namespace mivora::service
