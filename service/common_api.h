#pragma once
#include "service/rate_window.h"

namespace mivora::service {

class ServiceApp;

// Settings, version check and feedback.
class CommonApi {
public:
    explicit CommonApi(ServiceApp& app);
    // Puts the official group's QR image into storage when it is missing.
    void prepareSeedData();

    static constexpr const char* kOfficialGroupKey = "/system/official/group_qr.png";
    static constexpr int kFeedbackPerHour = 10; // per user

private:
    ServiceApp& m_app;
    RateWindow m_feedback{3600, kFeedbackPerHour};
};

} // namespace mivora::service
