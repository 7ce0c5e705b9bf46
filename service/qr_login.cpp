/*
 * Plays a QR login through rows of qr_tickets. page stores a 'waiting' ticket and serves HTML
 * whose script asks poll about it; confirm, opened with the ticket's secret, stores a hashed login
 * code and moves the ticket to 'confirmed' with the finished redirect address; the next poll hands
 * that address over and moves the ticket to 'done'. Expiry is not a stored status but follows from
 * comparing expires_at with the clock. The four database pages go through guarded, which turns an
 * ApiError into an envelope, while callback just answers a fixed message.
 */
#include "service/qr_login.h"

#include "service/crypto_util.h"
#include "service/qr_image.h"
#include "service/service_app.h"

#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <regex>
#include <vector>

namespace mivora::service {

namespace {
// page() fills in both @TICKET@ marks. The script stops on a redirect, on "expired" and on "done";
// other answers, an error envelope without data included, lead to another poll after one second,
// and a network failure to one after two. The status words must therefore match those poll()
// sends, or the script goes on asking.
const char* kPage = R"html(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>微信登录</title>
<style>
body { font-family: sans-serif; text-align: center; margin: 32px 0; color: #333; }
.web_qrcode_img { width: 280px; height: 280px; }
.status { margin-top: 12px; font-size: 14px; color: #666; }
</style>
</head>
<body>
<div class="title">微信登录</div>
<img class="js_qrcode_img web_qrcode_img" src="/connect/qrcode/@TICKET@">
<div class="status" id="status">请使用微信扫描二维码登录</div>
<script>
(function () {
  var ticket = "@TICKET@";
  function show(text) { document.getElementById("status").textContent = text; }
  function poll() {
    var x = new XMLHttpRequest();
    x.open("GET", "/connect/qrconnect/poll?ticket=" + ticket);
    x.onload = function () {
      var data = {};
      try { data = JSON.parse(x.responseText).data || {}; } catch (e) {}
      if (data.redirect) { window.location.href = data.redirect; return; }
      if (data.status === "expired") { show("二维码已过期，请刷新"); return; }
      if (data.status === "done") { show("已完成登录"); return; }
      setTimeout(poll, 1000);
    };
    x.onerror = function () { setTimeout(poll, 2000); };
    x.send();
  }
  setTimeout(poll, 1000);
})();
</script>
</body>
</html>
)html";

// The client a ticket counts against: an IPv4 address, or the /64 network of an IPv6 one (one
// machine usually holds a whole /64).
std::string qrClientOf(const std::string& address) {
    in6_addr v6{};
    // Text without a colon, or that does not parse as IPv6, is returned as it came.
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return address;
    // A mapped address with a dotted tail is cut to the IPv4 text after its last colon, so it
    // counts as the same client as over plain IPv4.
    if (IN6_IS_ADDR_V4MAPPED(&v6))
        return address.substr(address.rfind(':') + 1);
    char text[INET6_ADDRSTRLEN] = {};
    // Bytes 8 to 15 are the host half. With them zeroed, all addresses of one /64 print as the
    // same text and share one count.
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

// Matches the tickets page() draws with randomHex(16): 32 lowercase hex digits. A new ticket
// length has to be changed in both places, or fresh tickets are answered as not found.
bool isTicket(const std::string& text) {
    static const std::regex re("^[0-9a-f]{32}$");
    return std::regex_match(text, re);
}

// Runs one page handler on the database writer; failures answer the envelope.
template <typename Fn> void guarded(ServiceApp& app, HttpResponse& res, Fn fn) {
    // The handlers' lambdas capture locals by reference, so write has to finish fn before it
    // returns, and an ApiError has to come back out of it to reach the catch. Other exception
    // types are not turned into an envelope here.
    try {
        app.db().write(fn);
    } catch (const ApiError& e) {
        // Whatever the handler had put in the body before it threw is dropped, so the envelope
        // stands alone.
        res.body.clear();
        sendEnvelope(res, e.status, e.code, e.what(), nullptr, e.errors);
    }
}
} // namespace

bool QrLogin::isAllowedRedirect(const std::string& uri) {
    const QUrl url(QString::fromStdString(uri), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || !url.userInfo().isEmpty())
        return false;
    // The host is compared whole, so a name that merely begins with "localhost" does not pass.
    // QUrl gives an IPv6 host without its brackets, hence the plain "::1" below.
    const QString host = url.host().toLower();
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

std::string QrLogin::confirmSecret(const std::string& ticket) const {
    // 128 bits no caller can compute: only the log shows them.
    return CryptoUtil::hmacSha256Hex(m_app.subKey("qr-confirm"), ticket).substr(0, 32);
}

// The handle is the openId, a dot and 32 hex digits of an HMAC over the openId. Its key label
// differs from the one for confirm secrets, so the two kinds of digest don't mix. Changing the
// label or the length makes handles given out earlier unknown.
std::string QrLogin::identityHandle(const std::string& openId) const {
    return openId + "." + CryptoUtil::hmacSha256Hex(m_app.subKey("qr-identity"), openId).substr(0, 32);
}

// Nothing is looked up: the part before the first dot is signed again and the whole handle
// compared with the result. This needs openIds without a dot, which holds for the "wx_" plus hex
// ones confirm() makes.
std::optional<std::string> QrLogin::openIdOfHandle(const std::string& handle) const {
    const auto dot = handle.find('.');
    if (dot == std::string::npos ||
        !CryptoUtil::equalsConstantTime(handle, identityHandle(handle.substr(0, dot))))
        return std::nullopt;
    return handle.substr(0, dot);
}

std::string QrLogin::confirmAddress(const std::string& ticket) const {
    return m_app.origin() + "/connect/confirm?ticket=" + ticket + "&secret=" + confirmSecret(ticket);
}

QrLogin::QrLogin(ServiceApp& app)
    : m_app(app)
    , m_perAddress(60, app.config().qrPerMinute) {
    using Page = void (QrLogin::*)(const HttpRequest&, HttpResponse&);
    // The routes built from this table capture this, so the object must stay alive as long as the
    // server can call them. The group in the qrcode pattern is what qrImage reads as matches[1].
    const std::pair<const char*, Page> pages[] = {
        {"/connect/qrconnect", &QrLogin::page},
        {R"(/connect/qrcode/([^/]+))", &QrLogin::qrImage},
        {"/connect/qrconnect/poll", &QrLogin::poll},
        {"/connect/confirm", &QrLogin::confirm},
    };
    // These pages run on the writer, so they wait in the waiting lane.
    for (const auto& [pattern, handler] : pages)
        app.server().Get(
            pattern,
            [this, handler = handler](const HttpRequest& req, HttpResponse& res) {
                (this->*handler)(req, res);
            },
            HttpServer::Lane::Waiting);

    // Where the page sends the browser after a confirm; the app reads the code from the address.
    app.server().Get("/api/v1//auth/wechat/web_login_callback", &QrLogin::callback);
    // The path with one slash and the one with two get the same answer.
    app.server().Get("/api/v1/auth/wechat/web_login_callback", &QrLogin::callback);
}

void QrLogin::page(const HttpRequest& req, HttpResponse& res) {
    const auto query = QueryParams::fromTarget(req.target);
    // Counted before the writer is involved, so a refused request costs no database work. A
    // request that passes here stays counted even if its parameters are then refused.
    if (!m_perAddress.take(req.remote_addr, ServiceApp::nowSeconds())) {
        sendEnvelope(res, 400, kCodeTooMany, "二维码请求过于频繁，请稍后再试");
        return;
    }
    guarded(m_app, res, [&] {
        const auto appid = query.value("appid");
        const auto redirect = query.value("redirect_uri");
        const auto responseType = query.value("response_type");
        const std::string state = query.value("state").value_or("");
        // appid only has to be non-empty; it is neither stored nor compared with anything.
        if (!appid || appid->empty())
            throw ApiError::badRequest("缺少参数 appid", Json{{"appid", "必填"}});
        if (!redirect || !isAllowedRedirect(*redirect))
            throw ApiError::badRequest("redirect_uri 无效",
                                       Json{{"redirect_uri", "应为本机的 http(s) 地址"}});
        // An absent response_type is an empty optional, which is unequal to "code" and so refused
        // as well.
        if (responseType != "code")
            throw ApiError::badRequest("response_type 应为 code");
        if (state.size() > 256)
            throw ApiError::badRequest("state 过长");
        const int64_t now = ServiceApp::nowSeconds();
        // Expired tickets go within a minute or two; the scan runs at most every ten seconds.
        if (now - m_lastPrune >= 10) {
            m_lastPrune = now;
            auto prune = m_app.db().query("DELETE FROM qr_tickets WHERE expires_at < ?");
            // The 60 seconds of grace let a page that is still polling hear "expired" before the
            // row goes and the answer becomes "not found".
            prune.bind(1, now - 60);
            prune.run();
        }
        // One client holds a few live tickets: a new page retires its oldest, so a client that
        // opens pages in a loop holds no more than one that reloads, and cannot fill the share
        // of every other client.
        const std::string client = qrClientOf(req.remote_addr);
        {
            std::vector<std::string> live;
            auto own = m_app.db().query("SELECT ticket FROM qr_tickets WHERE address = ? AND status = "
                                        "'waiting' AND expires_at > ? ORDER BY expires_at DESC, rowid DESC");
            own.bind(1, client).bind(2, now);
            while (own.next())
                live.push_back(own.text(0));
            // live is ordered newest first, so the entries from index 3 on are the oldest. With
            // four live tickets, live[3] is retired and three remain, and the one inserted below
            // makes four again.
            for (size_t i = kMaxLiveTicketsPerClient - 1; i < live.size(); ++i) {
                auto retire = m_app.db().query("UPDATE qr_tickets SET expires_at = ? WHERE ticket = ?");
                // Moving expires_at to now is enough to end a ticket: poll and confirm treat now
                // >= expires_at as expired, and the counts here ask for expires_at > now.
                retire.bind(1, now).bind(2, live[i]);
                retire.run();
            }
        }
        {
            // Counted after this client's surplus tickets were retired, so the place a reload has
            // just freed is available to it even when the table was at the limit.
            auto live = m_app.db().query(
                "SELECT COUNT(*) FROM qr_tickets WHERE status = 'waiting' AND expires_at > ?");
            live.bind(1, now);
            if (live.next() && live.integer(0) >= kMaxLiveTickets)
                throw ApiError::tooMany("二维码请求过多，请稍后再试");
        }
        const std::string ticket = CryptoUtil::randomHex(16);
        auto q = m_app.db().query("INSERT INTO qr_tickets (ticket, state, redirect_uri, expires_at, "
                                  "address) VALUES (?, ?, ?, ?, ?)");
        // A codeLifetime of 600 still gives the ticket 300 seconds, while one of 120 gives it 120.
        const int64_t lifetime = std::min<int64_t>(m_app.config().codeLifetime, 300);
        q.bind(1, ticket).bind(2, state).bind(3, *redirect).bind(4, now + lifetime).bind(5, client);
        q.run();
        std::string page = kPage;
        // The loop ends because a hex ticket cannot contain the mark again; 8 is the length of the
        // mark.
        for (size_t at; (at = page.find("@TICKET@")) != std::string::npos;)
            page.replace(at, 8, ticket);
        res.set_header("Cache-Control", "no-store");
        res.set_content(page, "text/html; charset=utf-8");
        m_app.log().line("[微信扫码] 二维码已生成；模拟手机扫码确认请打开: " + confirmAddress(ticket));
    });
}

void QrLogin::qrImage(const HttpRequest& req, HttpResponse& res) {
    const std::string ticket = req.matches[1].str();
    guarded(m_app, res, [&] {
        auto q = m_app.db().query("SELECT expires_at FROM qr_tickets WHERE ticket = ?");
        q.bind(1, ticket);
        if (!isTicket(ticket) || !q.next())
            throw ApiError::notFound("二维码不存在");
        res.set_header("Cache-Control", "no-store");
        // The picture carries the confirm address without its secret, so opening the scanned
        // address is answered as forbidden by confirm().
        res.set_content(QrImage::png(m_app.origin() + "/connect/confirm?ticket=" + ticket, 6), "image/png");
    });
}

void QrLogin::poll(const HttpRequest& req, HttpResponse& res) {
    const std::string ticket = QueryParams::fromTarget(req.target).value("ticket").value_or("");
    guarded(m_app, res, [&] {
        auto q = m_app.db().query("SELECT status, redirect, expires_at FROM qr_tickets WHERE ticket = ?");
        q.bind(1, ticket);
        if (!isTicket(ticket) || !q.next())
            throw ApiError::notFound("二维码不存在");
        std::string status = q.text(0);
        // Read before the update below, which sets the column to NULL.
        const std::string redirect = q.isNull(1) ? std::string() : q.text(1);
        // Only a waiting ticket turns expired. A confirmed one still hands over its address after
        // expires_at, as long as its row exists.
        if (status == "waiting" && ServiceApp::nowSeconds() >= q.integer(2))
            status = "expired";
        Json data = Json{{"status", status}};
        if (status == "confirmed") {
            // The page receives the address once; the code in it is single-use anyway.
            data["redirect"] = redirect;
            // Clearing redirect also takes the plain code out of the table; open_codes holds just
            // its hash.
            auto done =
                m_app.db().query("UPDATE qr_tickets SET status = 'done', redirect = NULL WHERE ticket = ?");
            done.bind(1, ticket);
            done.run();
        }
        sendEnvelope(res, 200, kCodeOk, "成功", data);
    });
}

void QrLogin::confirm(const HttpRequest& req, HttpResponse& res) {
    const auto query = QueryParams::fromTarget(req.target);
    const std::string ticket = query.value("ticket").value_or("");
    guarded(m_app, res, [&] {
        // Only the holder of the logged address may confirm, and the service makes the WeChat
        // identity: a new one, or one this service handed out before ("identity").
        const std::string secret = query.value("secret").value_or("");
        // The secret is computed again from the ticket and stored nowhere. It is checked before
        // the lookup, so without it the answer is the same whether or not the ticket exists.
        if (!isTicket(ticket) || !CryptoUtil::equalsConstantTime(secret, confirmSecret(ticket)))
            throw ApiError::forbidden("确认地址无效，请使用服务日志中的地址");
        std::string openId;
        // A bare "identity" reads as absent and gets a new openId, while "identity=" is an empty
        // handle without a dot and is refused.
        if (const auto handle = query.value("identity")) {
            const auto known = openIdOfHandle(*handle);
            if (!known)
                throw ApiError::badRequest("identity 无效");
            openId = *known;
        } else {
            openId = "wx_" + CryptoUtil::randomHex(12);
        }
        const int64_t now = ServiceApp::nowSeconds();
        auto q = m_app.db().query(
            "SELECT status, state, redirect_uri, expires_at FROM qr_tickets WHERE ticket = ?");
        q.bind(1, ticket);
        if (!isTicket(ticket) || !q.next())
            throw ApiError::notFound("二维码不存在");
        // Accepting only 'waiting' keeps a ticket to one code. The status is tested before the
        // time, so a used ticket is reported as used even after it has expired.
        if (q.text(0) != "waiting")
            throw ApiError::badRequest("二维码已使用");
        if (now >= q.integer(3))
            throw ApiError::badRequest("二维码已过期");
        const std::string state = q.text(1);
        const std::string redirectUri = q.text(2);
        const std::string code = CryptoUtil::randomHex(16);
        // "wx_" plus 24 hex digits makes 27 characters, so taking the last six stays in range; a
        // verified handle holds an openId of the same form.
        const std::string nickname = "微信用户" + openId.substr(openId.size() - 6);
        auto ins =
            m_app.db().query("INSERT INTO open_codes (code_hash, platform, open_id, nickname, expires_at) "
                             "VALUES (?, 'wechat', ?, ?, ?)");
        // The code's lifetime starts at the confirm and is not cut to the 300 seconds that bound a
        // ticket.
        ins.bind(1, CryptoUtil::sha256Hex(code))
            .bind(2, openId)
            .bind(3, nickname)
            .bind(4, now + m_app.config().codeLifetime);
        ins.run();
        // A redirect_uri that already has a query, such as one ending in "?x=1", is continued with
        // "&". state was decoded when the page was opened, so it is encoded again here: "a b"
        // becomes "a%20b".
        const std::string redirect = redirectUri + (redirectUri.find('?') == std::string::npos ? "?" : "&") +
                                     "code=" + code + "&state=" + percentEncode(state);
        auto up =
            m_app.db().query("UPDATE qr_tickets SET status = 'confirmed', redirect = ? WHERE ticket = ?");
        up.bind(1, redirect).bind(2, ticket);
        up.run();
        auto prune = m_app.db().query("DELETE FROM open_codes WHERE expires_at < ?");
        // Codes stay in the table for an hour past their expiry.
        prune.bind(1, now - 3600);
        prune.run();
        sendEnvelope(res, 200, kCodeOk, "已确认登录，请回到应用", Json{{"identity", identityHandle(openId)}});
    });
}

void QrLogin::callback(const HttpRequest&, HttpResponse& res) {
    sendEnvelope(res, 200, kCodeOk, "授权成功，请回到应用");
}

} // namespace mivora::service
