#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mivora::service {

class ServiceApp;

// Logout and account closing. A closing waits the configured delay (a login meanwhile cancels it);
// then the sweep, run at start and every ten minutes, removes what the account held.
class AccountClosing {
public:
    explicit AccountClosing(ServiceApp& app);
    ~AccountClosing();

    // Anonymises every account whose closing is due; returns how many.
    int sweep();
    // The periodic sweep; stops with this object.
    void startTimer();

private:
    // Inside a write job; the keys of the removed objects, for their files.
    std::vector<std::string> anonymise(int64_t userId, int64_t now);
    void removeFiles(const std::vector<std::string>& keys);
    void revokeTokens(int64_t userId);

    ServiceApp& m_app;
    std::thread m_timer;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stopping = false;
};

} // namespace mivora::service
