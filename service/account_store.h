#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mivora::service {

class ServiceApp;

// Users and their records. Callers hold a database session (the writer for writes).
class AccountStore {
public:
    explicit AccountStore(ServiceApp& app)
        : m_app(app) {}

    // The user record; another user's record leaves out the phone number. Null when unknown.
    Json userJson(int64_t userId, bool own);
    // {"id", "nickname", "avatarUrl"}, or null
    Json shortUser(int64_t userId);
    std::optional<int64_t> findByPhone(const std::string& phone);
    std::optional<std::string> phoneOf(int64_t userId);
    // A new user with a fresh invitation code; the admin phone gets the admin role.
    int64_t create(const std::optional<std::string>& phone, const std::string& nickname, int64_t now);
    void setPhone(int64_t userId, const std::string& phone, int64_t now);
    // Gives the configured admin phone's account the admin role.
    void applyAdminRole(int64_t userId);

    static std::string timeText(int64_t seconds);

private:
    ServiceApp& m_app;
};

} // namespace mivora::service
