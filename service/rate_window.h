#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace mivora::service {

// Counts events per key over a sliding window: at most `limit` within any `window` seconds, so a
// burst at the end of one minute and another at the start of the next cannot double the rate.
class RateWindow {
public:
    RateWindow(int64_t windowSeconds, int limit)
        : m_window(windowSeconds)
        , m_limit(limit) {}

    // Counts one event at now (seconds, any clock); false, counting nothing, when the limit is reached.
    bool take(const std::string& key, int64_t now);

private:
    const int64_t m_window;
    const int m_limit;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<int64_t>> m_events;
    int64_t m_lastPrune = 0;
};

} // namespace mivora::service
