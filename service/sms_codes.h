#pragma once
#include <cstdint>
#include <string>

namespace mivora::service {

class ServiceApp;

// Four-digit SMS codes per phone and action. The "SMS" is a line in the service log; the
// database keeps only a keyed hash. Callers hold the database lock.
class SmsCodes {
public:
    explicit SmsCodes(ServiceApp& app)
        : m_app(app) {}

    static bool isValidPhone(const std::string& phone);
    static bool isValidAction(const std::string& action);

    // Throws ApiError when the phone asked for a code too recently.
    void send(const std::string& phone, const std::string& action, int64_t now);
    // Consumes the code when it matches; otherwise counts the try and throws ApiError.
    void verify(const std::string& phone, const std::string& action, const std::string& code, int64_t now);

private:
    std::string hashOf(const std::string& phone, const std::string& action, const std::string& code) const;

    ServiceApp& m_app;
};

} // namespace mivora::service
