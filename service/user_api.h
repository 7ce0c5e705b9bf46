#pragma once
#include "service/api_error.h"
#include "service/rate_window.h"

namespace mivora::service {

class ServiceApp;
struct ApiContext;
struct UserProfileField;

// The caller's record, profile changes, user settings and invitation codes.
class UserApi {
public:
    explicit UserApi(ServiceApp& app);

    static constexpr int kInviteTriesPerHour = 10; // per user: codes looked up without a match

private:
    // Routes.
    Json me(ApiContext& ctx);
    Json user(ApiContext& ctx);
    Json updateProfile(ApiContext& ctx, const UserProfileField& field); // one route per field
    Json settings(ApiContext& ctx);
    Json setSetting(ApiContext& ctx);
    Json useInvite(ApiContext& ctx);
    Json inviteCount(ApiContext& ctx);
    Json inviter(ApiContext& ctx);

    ServiceApp& m_app;
    RateWindow m_inviteTries{3600, kInviteTriesPerHour};
};

} // namespace mivora::service
