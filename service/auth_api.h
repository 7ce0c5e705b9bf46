#pragma once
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
    struct OpenIdentity {
        std::string platform;
        std::string openId;
        std::string nickname;
    };
    std::string requirePhone(ApiContext& ctx);
    // Uses up an authorisation code of the QR login page once.
    OpenIdentity exchangeOpenCode(ApiContext& ctx);

    ServiceApp& m_app;
};

} // namespace mivora::service
