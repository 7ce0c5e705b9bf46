#pragma once
#include "service/rate_window.h"

namespace mivora::service {

class ServiceApp;

// The caller's record, profile changes, user settings and invitation codes.
class UserApi {
public:
    explicit UserApi(ServiceApp& app);

    static constexpr int kInviteTriesPerHour = 10; // per user: codes looked up without a match

private:
    ServiceApp& m_app;
    RateWindow m_inviteTries{3600, kInviteTriesPerHour};
};

} // namespace mivora::service
