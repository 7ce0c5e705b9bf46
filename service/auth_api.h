#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <string>

namespace mivora::service {

class ServiceApp;
struct ApiContext;

// SMS codes, phone login and phone changes, open-platform login and bindings.
class AuthApi {
public:
    explicit AuthApi(ServiceApp& app);

    // Platform of an open-platform type: "wechat_web"/"wechat_app" -> "wechat", "apple_app" -> "apple".
    static std::string platformOf(const std::string& type);

private:
    // Routes.
    Json sendCode(ApiContext& ctx);
    Json phoneLogin(ApiContext& ctx);
    Json verifyOldPhone(ApiContext& ctx);
    Json bindNewPhone(ApiContext& ctx);
    Json bindPhone(ApiContext& ctx);
    Json openLogin(ApiContext& ctx);
    Json openStats(ApiContext& ctx);
    Json listOpenBindings(ApiContext& ctx);
    Json addOpenBinding(ApiContext& ctx);
    Json removeOpenBinding(ApiContext& ctx);

    struct OpenIdentity {
        std::string platform;
        std::string openId;
        std::string nickname;
    };
    std::string requirePhone(ApiContext& ctx);
    // Uses up an authorisation code of the QR login page once.
    OpenIdentity exchangeOpenCode(ApiContext& ctx);
    void addBinding(int64_t userId, const OpenIdentity& id, int64_t now); // inside a write job

    ServiceApp& m_app;
};

} // namespace mivora::service
