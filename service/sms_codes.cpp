#include "service/sms_codes.h"

#include "service/api_error.h"
#include "service/crypto_util.h"
#include "service/service_app.h"

#include <algorithm>

namespace mivora::service {

bool SmsCodes::isValidPhone(const std::string& phone) {
    return phone.size() == 11 &&
           std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SmsCodes::isValidAction(const std::string& action) {
    return action == "login_or_register" || action == "bind_auth_phone" || action == "verify_old_phone" ||
           action == "bind_new_phone";
}

std::string SmsCodes::hashOf(const std::string& phone, const std::string& action,
                             const std::string& code) const {
    return CryptoUtil::hmacSha256Hex(m_app.subKey("sms"), phone + "\n" + action + "\n" + code);
}

void SmsCodes::send(const std::string& phone, const std::string& action, int64_t now) {
    auto& db = m_app.db();
    {
        auto q = db.query("SELECT sent_at FROM sms_sends WHERE phone = ?");
        q.bind(1, phone);
        if (q.next()) {
            const int64_t wait = q.integer(0) + m_app.config().smsInterval - now;
            if (wait > 0)
                throw ApiError::tooMany("验证码发送过于频繁，请" + std::to_string(wait) + "秒后再试");
        }
    }
    const std::string code = CryptoUtil::randomDigits(4);
    const int64_t lifetime = m_app.config().codeLifetime;
    auto up = db.query("INSERT INTO sms_codes (phone, action, code_hash, tries, sent_at, expires_at) "
                       "VALUES (?, ?, ?, 0, ?, ?) ON CONFLICT(phone, action) DO UPDATE SET "
                       "code_hash = excluded.code_hash, tries = 0, sent_at = excluded.sent_at, "
                       "expires_at = excluded.expires_at");
    up.bind(1, phone)
        .bind(2, action)
        .bind(3, hashOf(phone, action, code))
        .bind(4, now)
        .bind(5, now + lifetime);
    up.run();
    auto sent = db.query("INSERT INTO sms_sends (phone, sent_at) VALUES (?, ?) "
                         "ON CONFLICT(phone) DO UPDATE SET sent_at = excluded.sent_at");
    sent.bind(1, phone).bind(2, now);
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
    auto q = db.query("SELECT code_hash, tries, expires_at FROM sms_codes WHERE phone = ? AND action = ?");
    q.bind(1, phone).bind(2, action);
    if (!q.next())
        throw ApiError::badRequest("请先获取验证码");
    const std::string stored = q.text(0);
    const int64_t tries = q.integer(1);
    const int64_t expiresAt = q.integer(2);
    auto remove = [&] {
        auto d = db.query("DELETE FROM sms_codes WHERE phone = ? AND action = ?");
        d.bind(1, phone).bind(2, action);
        d.run();
    };
    if (now >= expiresAt) {
        remove();
        ApiError e = ApiError::badRequest("验证码已过期，请重新获取");
        e.keepWrites = true;
        throw e;
    }
    if (tries >= m_app.config().smsMaxTries) {
        remove();
        ApiError e = ApiError::badRequest("验证码错误次数过多，请重新获取");
        e.keepWrites = true;
        throw e;
    }
    if (!CryptoUtil::equalsConstantTime(stored, hashOf(phone, action, code))) {
        auto inc = db.query("UPDATE sms_codes SET tries = tries + 1 WHERE phone = ? AND action = ?");
        inc.bind(1, phone).bind(2, action);
        inc.run();
        ApiError e = ApiError::badRequest("验证码错误");
        e.keepWrites = true;
        throw e;
    }
    remove();
}

} // namespace mivora::service
