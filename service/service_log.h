#pragma once
#include <mutex>
#include <string>

namespace mivora::service {

// One line per event on standard output, flushed at once so a reader of the log (a developer
// waiting for an SMS code, a test) sees it immediately. Never give it tokens or bodies.
// Every byte that could end or disguise a line is written escaped (\xNN).
class ServiceLog {
public:
    void line(const std::string& text);
    static std::string escape(const std::string& text);

private:
    std::mutex m_mutex;
};

} // namespace mivora::service
