#pragma once
#include "service/rate_window.h"
#include <cstdint>

#include <mutex>
#include <string>
#include <unordered_map>

namespace mivora::service {

class ServiceApp;

// Four-digit SMS codes per phone and action. The "SMS" is a line in the service log; the
// database keeps only a keyed hash. Callers hold the database writer.
class SmsCodes {
public:
    explicit SmsCodes(ServiceApp& app);

    static bool isValidPhone(const std::string& phone);
    static bool isValidAction(const std::string& action);

    // Throws ApiError when the client address asked too often within a minute, this caller asked
    // for this phone and action too recently, or the phone (or this caller, for this phone) has had
    // its codes for the day.
    // userId is the caller (0 without a login).
    void send(const std::string& phone, const std::string& action, int64_t now,
              const std::string& clientAddress, int64_t userId = 0);
    // Consumes the code when it matches; otherwise counts the try and throws ApiError. Wrong tries
    // count per phone for a code's lifetime from the first code, across resends.
    void verify(const std::string& phone, const std::string& action, const std::string& code, int64_t now);

private:
    std::string hashOf(const std::string& phone, const std::string& action, const std::string& code) const;

    struct Counter {
        int64_t window = 0;
        int count = 0;
    };
    // Counts one event in the current window; false when the limit was already reached.
    static bool take(std::unordered_map<std::string, Counter>& counters, const std::string& key,
                     int64_t window, int limit);
    // Whether take() would count it.
    static bool room(const std::unordered_map<std::string, Counter>& counters, const std::string& key,
                     int64_t window, int limit);

    ServiceApp& m_app;
    const std::string m_key; // derived once, not on every code
    std::mutex m_mutex;
    RateWindow m_perAddress;                              // a sliding minute
    std::unordered_map<std::string, Counter> m_perPhone;  // per day, owner's codes and claims apart
    std::unordered_map<std::string, Counter> m_perCaller; // per day, phone and caller
};

} // namespace mivora::service
