#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace mivora::service {

// One line per event on standard output. Lines are handed to a writer thread that writes what
// has gathered in one go within moments, so a reader of the log (a developer waiting for an SMS
// code, a test) sees it at once while no request waits on the output. A reader that stops reading
// (a parent that never drains the pipe) costs lines, never requests: past a bound the lines are
// left out and a line says how many. Never give it tokens or bodies. Every byte that could end or
// disguise a line is written escaped (\xNN).
class ServiceLog {
public:
    ServiceLog();
    ~ServiceLog(); // writes what is still waiting
    ServiceLog(const ServiceLog&) = delete;

    void line(const std::string& text);
    static std::string escape(const std::string& text);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_pending;
    size_t m_dropped = 0; // lines left out since the last batch
    bool m_stopping = false;
    std::thread m_writer;
};

} // namespace mivora::service
