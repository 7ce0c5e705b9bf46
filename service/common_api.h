#pragma once
#include "service/api_error.h"
#include "service/rate_window.h"

namespace mivora::service {

class ServiceApp;
struct ApiContext;

// Settings, version check and feedback.
class CommonApi {
public:
    explicit CommonApi(ServiceApp& app);
    // Puts the official group's QR image into storage when it is missing.
    void prepareSeedData();

    static constexpr const char* kOfficialGroupKey = "/system/official/group_qr.png";
    static constexpr int kFeedbackPerHour = 10; // per user

private:
    // Routes.
    Json settings(ApiContext& ctx);
    Json checkVersion(ApiContext& ctx);
    Json addFeedback(ApiContext& ctx);

    ServiceApp& m_app;
    RateWindow m_feedback{3600, kFeedbackPerHour};
};

} // namespace mivora::service
