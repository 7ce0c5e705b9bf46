#pragma once
#include <string>

namespace mivora::service {

class ServiceApp;

// Stand-in of the WeChat QR login web page. The page shows a QR code and polls; opening the
// confirm address printed in the log plays the phone's scan-and-confirm, after which the page
// goes to the redirect address with a one-time "code" and the "state" it was given.
class QrLogin {
public:
    explicit QrLogin(ServiceApp& app);

    // Redirects go only to a loopback http(s) address: codes never leave this machine.
    static bool isAllowedRedirect(const std::string& uri);

private:
    std::string confirmAddress(const std::string& ticket) const;

    ServiceApp& m_app;
};

} // namespace mivora::service
