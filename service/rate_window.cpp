#include "service/rate_window.h"

namespace mivora::service {

bool RateWindow::take(const std::string& key, int64_t now) {
    std::lock_guard lock(m_mutex);
    // Keys whose events have all left the window go now and then, so the map stays small.
    if (now - m_lastPrune >= m_window) {
        m_lastPrune = now;
        for (auto it = m_events.begin(); it != m_events.end();)
            it = it->second.empty() || it->second.back() <= now - m_window ? m_events.erase(it)
                                                                           : std::next(it);
    }
    auto& events = m_events[key];
    while (!events.empty() && events.front() <= now - m_window)
        events.pop_front();
    if (int(events.size()) >= m_limit)
        return false;
    events.push_back(now);
    return true;
}

} // namespace mivora::service
