#pragma once

namespace mivora::service {

class ServiceApp;

// Settings, version check and feedback.
class CommonApi {
public:
    explicit CommonApi(ServiceApp& app);
    // Puts the official group's QR image into storage when it is missing.
    void prepareSeedData();

    static constexpr const char* kOfficialGroupKey = "/system/official/group_qr.png";

private:
    ServiceApp& m_app;
};

} // namespace mivora::service
