#pragma once

namespace mivora::service {

class ServiceApp;

// The caller's record, profile changes, user settings and invitation codes.
class UserApi {
public:
    explicit UserApi(ServiceApp& app);

private:
    ServiceApp& m_app;
};

} // namespace mivora::service
