#include "service/sms_codes.h"

#include "service/api_error.h"
#include "service/crypto_util.h"
#include "service/service_app.h"

#include <algorithm>

namespace mivora::service {

SmsCodes::SmsCodes(ServiceApp& app)
    : m_app(app)
    , m_key(app.subKey("sms"))
    , m_perAddress(60, app.config().smsPerMinute) {}

bool SmsCodes::isValidPhone(const std::string& phone) {
    return phone.size() == 11 && phone[0] == '1' &&
           std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SmsCodes::isValidAction(const std::string& action) {
    return action == "login_or_register" || action == "bind_auth_phone" || action == "verify_old_phone" ||
           action == "bind_new_phone";
}

std::string SmsCodes::hashOf(const std::string& phone, const std::string& action,
                             const std::string& code) const {
    return CryptoUtil::hmacSha256Hex(m_key, phone + "\n" + action + "\n" + code);
}

bool SmsCodes::room(const std::unordered_map<std::string, Counter>& counters, const std::string& key,
                    int64_t window, int limit) {
    const auto it = counters.find(key);
    return it == counters.end() || it->second.window != window || it->second.count < limit;
}

bool SmsCodes::take(std::unordered_map<std::string, Counter>& counters, const std::string& key,
                    int64_t window, int limit) {
    if (counters.size() > 100000) // drop the finished windows
        for (auto it = counters.begin(); it != counters.end();)
            it = it->second.window != window ? counters.erase(it) : std::next(it);
    Counter& c = counters[key];
    if (c.window != window)
        c = Counter{window, 0};
    if (c.count >= limit)
        return false;
    ++c.count;
    return true;
}

void SmsCodes::send(const std::string& phone, const std::string& action, int64_t now,
                    const std::string& clientAddress, int64_t userId) {
    auto& db = m_app.db();
    const auto& config = m_app.config();
    if (!m_perAddress.take(clientAddress, now))
        throw ApiError::tooMany("验证码请求过于频繁，请稍后再试");
    // The resend interval is kept per phone, action and caller: a "wait" answer must not tell a
    // caller that someone else (another action, another account) just asked for this phone.
    const std::string scope = phone + "\n" + action +
                              (action == "login_or_register" ? std::string() : "\n" + std::to_string(userId));
    {
        auto q = db.query("SELECT sent_at FROM sms_sends WHERE phone = ?"); // phone holds the scope
        q.bind(1, scope);
        if (q.next()) {
            const int64_t wait = q.integer(0) + config.smsInterval - now;
            if (wait > 0)
                throw ApiError::tooMany("验证码发送过于频繁，请" + std::to_string(wait) + "秒后再试");
        }
    }
    {
        // Codes that let the phone's owner in (a login, proving the current phone) and codes that
        // claim the phone for an account (binding it) have daily counts of their own: claims never
        // use up the owner's logins. Within each, one caller (an account, or an address without a
        // login) may take only part of the phone's codes, so a few always stay for someone else.
        const bool claim = action == "bind_new_phone" || action == "bind_auth_phone";
        const std::string phoneKey = (claim ? "claim\n" : "own\n") + phone;
        const std::string callerKey =
            phoneKey + "\n" + (userId > 0 ? "user " + std::to_string(userId) : "address " + clientAddress);
        const int limit = config.smsDailyLimit;
        const int perCaller = std::max(1, limit - (limit * 3 + 9) / 10);
        const int64_t day = now / 86400;
        std::lock_guard lock(m_mutex);
        if (!room(m_perPhone, phoneKey, day, limit) || !room(m_perCaller, callerKey, day, perCaller))
            throw ApiError::tooMany("该手机号今日获取验证码的次数已达上限，请明天再试");
        take(m_perPhone, phoneKey, day, limit);
        take(m_perCaller, callerKey, day, perCaller);
    }
    const std::string code = CryptoUtil::randomDigits(4);
    const int64_t lifetime = config.codeLifetime;
    // A resend replaces the code but not the count of wrong tries: that window runs from the
    // first code for a code's lifetime.
    int64_t tries = 0, windowStart = now;
    {
        auto q = db.query("SELECT tries, sent_at FROM sms_codes WHERE phone = ? AND action = ?");
        q.bind(1, phone).bind(2, action);
        if (q.next() && q.integer(1) + lifetime > now) {
            tries = q.integer(0);
            windowStart = q.integer(1);
        }
    }
    auto up = db.query("INSERT INTO sms_codes (phone, action, code_hash, tries, sent_at, expires_at) "
                       "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(phone, action) DO UPDATE SET "
                       "code_hash = excluded.code_hash, tries = excluded.tries, sent_at = excluded.sent_at, "
                       "expires_at = excluded.expires_at");
    up.bind(1, phone)
        .bind(2, action)
        .bind(3, hashOf(phone, action, code))
        .bind(4, tries)
        .bind(5, windowStart)
        .bind(6, now + lifetime);
    up.run();
    auto sent = db.query("INSERT INTO sms_sends (phone, sent_at) VALUES (?, ?) "
                         "ON CONFLICT(phone) DO UPDATE SET sent_at = excluded.sent_at");
    sent.bind(1, scope).bind(2, now);
    sent.run();
    const std::string minutes =
        lifetime % 60 == 0 ? std::to_string(lifetime / 60) + "分钟" : std::to_string(lifetime) + "秒";
    m_app.log().line("[短信] 发送至 " + phone + " (" + action + ") 验证码: " + code + "，" + minutes +
                     "内有效");
}

void SmsCodes::verify(const std::string& phone, const std::string& action, const std::string& code,
                      int64_t now) {
    if (code.size() != 4 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw ApiError::badRequest("验证码格式不正确", Json{{"code", "应为4位数字"}});
    auto& db = m_app.db();
    const int64_t lifetime = m_app.config().codeLifetime;
    auto q = db.query("SELECT code_hash, expires_at FROM sms_codes WHERE phone = ? AND action = ?");
    q.bind(1, phone).bind(2, action);
    if (!q.next())
        throw ApiError::badRequest("请先获取验证码");
    const std::string stored = q.text(0);
    const int64_t expiresAt = q.integer(1);
    // Wrong tries of every action on this phone within their windows.
    int64_t tries = 0;
    {
        auto t = db.query("SELECT COALESCE(SUM(tries), 0) FROM sms_codes WHERE phone = ? AND sent_at > ?");
        t.bind(1, phone).bind(2, now - lifetime);
        if (t.next())
            tries = t.integer(0);
    }
    if (tries >= m_app.config().smsMaxTries)
        throw ApiError::badRequest("验证码错误次数过多，请稍后重新获取");
    if (now >= expiresAt)
        throw ApiError::badRequest("验证码已过期，请重新获取");
    if (!CryptoUtil::equalsConstantTime(stored, hashOf(phone, action, code))) {
        auto inc = db.query("UPDATE sms_codes SET tries = tries + 1 WHERE phone = ? AND action = ?");
        inc.bind(1, phone).bind(2, action);
        inc.run();
        ApiError e = ApiError::badRequest("验证码错误");
        e.keepWrites = true;
        throw e;
    }
    auto d = db.query("DELETE FROM sms_codes WHERE phone = ? AND action = ?");
    d.bind(1, phone).bind(2, action);
    d.run();
}

} // namespace mivora::service
