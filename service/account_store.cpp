/*
 * Looks up, creates and changes user rows, and shapes them into the JSON that callers return. A
 * lookup that finds no row gives null or an empty optional. Creation and a change of phone are the
 * two places where the admin role is granted, both by comparing with the configured admin phone.
 * The object keeps no data of its own, so each call reads the current row.
 */
#include "service/account_store.h"

#include "service/crypto_util.h"
#include "service/demo_space.h"
#include "service/row_reader.h"
#include "service/service_app.h"

#include <algorithm>
#include <ctime>

namespace mivora::service {

std::string AccountStore::timeText(int64_t seconds) {
    // localtime_r reads the zone once; QDateTime re-reads it on every call under a global lock.
    // A feed page formats some sixty of these: digits by hand instead of strftime's parsing.
    const time_t t = time_t(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    // The template supplies the separators and the length; put overwrites only the digits.
    char text[] = "0000-00-00 00:00:00";
    // Fills from the last digit backwards and pads with zeros: 7 with two digits becomes 07.
    // Digits beyond the width are dropped from the front.
    const auto put = [&text](size_t at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + size_t(i)] = char('0' + value % 10);
    };
    // tm_year counts from 1900, so 124 gives 2024. The clamp keeps the value within four digits
    // and above zero, since a negative remainder would not give a digit. tm_mon starts at 0, hence
    // the 1 added below.
    put(0, std::clamp(local.tm_year + 1900, 0, 9999), 4);
    put(5, local.tm_mon + 1, 2);
    put(8, local.tm_mday, 2);
    put(11, local.tm_hour, 2);
    put(14, local.tm_min, 2);
    put(17, local.tm_sec, 2);
    return text;
}

Json AccountStore::userJson(int64_t userId, bool own) {
    auto q =
        m_app.db().query("SELECT id, nickname, avatar_url, phone, status, wechat, invite_code, intro, role, "
                         "signature, background_url FROM users WHERE id = ?");
    q.bind(1, userId);
    if (!q.next())
        return nullptr;
    // The number is the count of columns in the SELECT above; change them together.
    RowReader u(q, 11);
    u.integer("id", "id").text("nickname", "nickname").text("avatar_url", "avatarUrl");
    // The key stays in the record with null, both for another user's record and for an account
    // without a phone, so the shape is the same.
    u.add("phone", own && !u.isNull("phone") ? Json(u.textOf("phone")) : Json(nullptr));
    u.text("status", "status").text("wechat", "wechat");
    // The invitation code is also shown to its owner only.
    u.add("inviteCode", own ? Json(u.textOf("invite_code")) : Json(nullptr));
    return u.text("intro", "intro")
        .text("role", "role")
        .text("signature", "signature")
        .text("background_url", "backgroundUrl")
        .take();
}

Json AccountStore::shortUser(int64_t userId) {
    auto q = m_app.db().query("SELECT id, nickname, avatar_url FROM users WHERE id = ?");
    q.bind(1, userId);
    if (!q.next())
        return nullptr;
    return RowReader(q, 3)
        .integer("id", "id")
        .text("nickname", "nickname")
        .text("avatar_url", "avatarUrl")
        .take();
}

std::optional<int64_t> AccountStore::findByPhone(const std::string& phone) {
    auto q = m_app.db().query("SELECT id FROM users WHERE phone = ?");
    q.bind(1, phone);
    if (!q.next())
        return std::nullopt;
    return q.integer(0);
}

std::optional<std::string> AccountStore::phoneOf(int64_t userId) {
    auto q = m_app.db().query("SELECT phone FROM users WHERE id = ?");
    q.bind(1, userId);
    // A NULL phone, an empty one and an unknown user all give the same answer.
    if (!q.next() || q.isNull(0) || q.text(0).empty())
        return std::nullopt;
    return q.text(0);
}

int64_t AccountStore::create(const std::optional<std::string>& phone, const std::string& nickname,
                             int64_t now) {
    // Leaves out I, O, 0 and 1, which are easily confused when read. The 32 characters left give
    // 32^8, about 1.1 trillion codes.
    static const char* alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    // Draws again while the code is taken. The check and the insert belong in one write, or
    // another writer could take the code in between.
    for (;;) {
        code = CryptoUtil::randomFromAlphabet(8, alphabet);
        auto q = m_app.db().query("SELECT 1 FROM users WHERE invite_code = ?");
        q.bind(1, code);
        if (!q.next())
            break;
    }
    // The test for an empty setting keeps an empty phone from matching an unset admin phone.
    const bool admin = phone && !m_app.config().adminPhone.empty() && *phone == m_app.config().adminPhone;
    auto ins =
        m_app.db().query("INSERT INTO users (phone, nickname, invite_code, role, created_at, updated_at) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
    ins.bind(1, phone)
        .bind(2, nickname)
        .bind(3, code)
        .bind(4, admin ? "admin" : "user")
        .bind(5, now)
        .bind(6, now);
    ins.run();
    // Read before the demo content is given, as further inserts could change the last id.
    const int64_t userId = m_app.db().lastInsertId();
    if (DemoSpace* demo = m_app.demoSpace())
        demo->give(userId, now);
    return userId;
}

void AccountStore::setPhone(int64_t userId, const std::string& phone, int64_t now) {
    auto q = m_app.db().query("UPDATE users SET phone = ?, updated_at = ? WHERE id = ?");
    q.bind(1, phone).bind(2, now).bind(3, userId);
    q.run();
    // Must follow the update, because the role query matches the phone already stored in the row.
    applyAdminRole(userId);
}

// Does nothing when no admin phone is set. The phone is tested inside the UPDATE, so a user with
// another number is left unchanged.
void AccountStore::applyAdminRole(int64_t userId) {
    if (m_app.config().adminPhone.empty())
        return;
    auto q = m_app.db().query("UPDATE users SET role = 'admin' WHERE id = ? AND phone = ?");
    q.bind(1, userId).bind(2, m_app.config().adminPhone);
    q.run();
}

} // namespace mivora::service
