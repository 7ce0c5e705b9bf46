#pragma once
#include "service/rate_window.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace mivora::service {

class ServiceApp;
struct HttpRequest;
struct HttpResponse;

// Stand-in of the WeChat QR login web page. The page shows a QR code and polls; opening the
// confirm address printed in the log (it carries a secret nobody else sees) plays the phone's
// scan-and-confirm, after which the page goes to the redirect address with a one-time "code" and
// the "state" it was given. Tickets are single-use and live at most five minutes.
class QrLogin {
public:
    explicit QrLogin(ServiceApp& app);

    static constexpr int64_t kMaxLiveTickets = 1000;
    static constexpr size_t kMaxLiveTicketsPerClient = 4;

    // Redirects go only to a loopback http(s) address: codes never leave this machine.
    static bool isAllowedRedirect(const std::string& uri);

private:
    // Routes; the pages run on the writer.
    void page(const HttpRequest& req, HttpResponse& res);
    void qrImage(const HttpRequest& req, HttpResponse& res);
    void poll(const HttpRequest& req, HttpResponse& res);
    void confirm(const HttpRequest& req, HttpResponse& res);
    static void callback(const HttpRequest& req, HttpResponse& res);

    std::string confirmSecret(const std::string& ticket) const;
    std::string confirmAddress(const std::string& ticket) const;
    // A WeChat identity made here, signed so a later confirm can be the same user again.
    std::string identityHandle(const std::string& openId) const;
    std::optional<std::string> openIdOfHandle(const std::string& handle) const;

    ServiceApp& m_app;
    RateWindow m_perAddress;             // QR pages a client address may open in a minute
    std::atomic<int64_t> m_lastPrune{0}; // of expired tickets
};

} // namespace mivora::service
