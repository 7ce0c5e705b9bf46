/*
 * Signs users in by SMS code or by a one-time open-platform code, and changes the phone number and
 * third-party bindings of an account. Phone flows start in sendCode, and the action given there
 * has to match the one the later handler passes to verify. Replacing a number takes two steps:
 * verifyOldPhone hands out a token, and bindNewPhone demands it together with a code for the new
 * number. openLogin and addOpenBinding both get the identity from exchangeOpenCode and store it
 * through addBinding. The class keeps nothing between requests except the reference to the app.
 */
#include "service/auth_api.h"

#include "service/account_store.h"
#include "service/crypto_util.h"
#include "service/row_reader.h"
#include "service/service_app.h"
#include "service/sms_codes.h"

namespace mivora::service {

// Both wechat types give one platform name, so the stored bindings do not tell them apart. An
// unknown type gives an empty string, which the caller has to refuse, as exchangeOpenCode does.
std::string AuthApi::platformOf(const std::string& type) {
    if (type == "wechat_web" || type == "wechat_app")
        return "wechat";
    if (type == "apple_app")
        return "apple";
    return {};
}

// The phone handlers call this first, so a malformed number is refused before codes or accounts
// are looked at.
std::string AuthApi::requirePhone(ApiContext& ctx) {
    const std::string phone = ctx.requireString("phone", 20);
    if (!SmsCodes::isValidPhone(phone))
        throw ApiError::badRequest("手机号格式不正确", Json{{"phone", "应为以1开头的11位数字"}});
    return phone;
}

// Turns a code into the third-party identity stored with it and marks the code as used. The table
// is searched by the SHA-256 of the code, so whatever writes open_codes has to store that same
// hash.
AuthApi::OpenIdentity AuthApi::exchangeOpenCode(ApiContext& ctx) {
    const std::string code = ctx.requireString("code", 128);
    const std::string type = ctx.requireString("type", 32);
    const std::string platform = platformOf(type);
    if (platform.empty())
        throw ApiError::badRequest("不支持的登录方式", Json{{"type", "wechat_web、wechat_app 或 apple_app"}});
    auto& db = m_app.db();
    const std::string hash = CryptoUtil::sha256Hex(code);
    auto q =
        db.query("SELECT platform, open_id, nickname, expires_at, used FROM open_codes WHERE code_hash = ?");
    q.bind(1, hash);
    // next() has to come first because the other tests read its row. An unknown, used or expired
    // code and one for another platform all get the same answer. The end time is exclusive: with
    // expires_at 1000 a code works at 999 and fails at 1000.
    if (!q.next() || q.text(0) != platform || q.integer(4) != 0 || ctx.now >= q.integer(3))
        throw ApiError::badRequest("授权码无效或已过期，请重新扫码");
    OpenIdentity id{q.text(0), q.text(1), q.text(2)};
    // From here on the same code fails the "used" test above, so it yields an identity once.
    auto use = db.query("UPDATE open_codes SET used = 1 WHERE code_hash = ?");
    use.bind(1, hash);
    use.run();
    return id;
}

AuthApi::AuthApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;
    using Verb = ServiceApp::Verb;

    // sendCode takes an optional user because a login code is requested before there is a session,
    // while its other actions check ctx.userId themselves. Group 1 of the delete pattern is the id
    // that removeOpenBinding reads with pathInt(1).
    const ServiceApp::Route<AuthApi> routes[] = {
        {Verb::Post, "/v1/auth/phone/code", Access::OptionalUser, &AuthApi::sendCode},
        {Verb::Post, "/v1/auth/phone/login", Access::Public, &AuthApi::phoneLogin},
        {Verb::Post, "/v1/auth/phone/verify_old", Access::User, &AuthApi::verifyOldPhone},
        {Verb::Post, "/v1/auth/phone/bind_new", Access::User, &AuthApi::bindNewPhone},
        {Verb::Post, "/v1/auth/phone/bind", Access::User, &AuthApi::bindPhone},
        {Verb::Post, "/v1/auth/open/login", Access::Public, &AuthApi::openLogin},
        {Verb::Get, "/v1/auth/open/stats", Access::User, &AuthApi::openStats},
        {Verb::Get, "/v1/auth/open/bind", Access::User, &AuthApi::listOpenBindings},
        {Verb::Post, "/v1/auth/open/bind", Access::User, &AuthApi::addOpenBinding},
        {Verb::Delete, R"(/v1/auth/open/bind/(-?\d+))", Access::User, &AuthApi::removeOpenBinding},
    };
    app.install(*this, routes);
}

Json AuthApi::sendCode(ApiContext& ctx) {
    const std::string phone = requirePhone(ctx);
    const std::string action = ctx.requireString("action", 32);
    if (!SmsCodes::isValidAction(action))
        throw ApiError::badRequest("不支持的验证码用途", Json{{"action", "取值无效"}});
    auto& accounts = m_app.accounts();
    // A userId of 0 means nobody is signed in. For an account without a phone, own is empty and
    // differs from every number, so verify_old_phone is refused while bind_auth_phone goes
    // through.
    if (action != "login_or_register") {
        if (ctx.userId == 0)
            throw ApiError::tokenInvalid("请先登录");
        const auto own = accounts.phoneOf(ctx.userId);
        if (action == "verify_old_phone" && own != phone)
            throw ApiError::badRequest("请输入当前绑定的手机号");
        if (action == "bind_new_phone" && own == phone)
            throw ApiError::badRequest("新手机号不能与原手机号相同");
        if (action == "bind_auth_phone" && own)
            throw ApiError::badRequest("当前账号已绑定手机号");
        // Whether another account holds the number is told only at the bind step, after the
        // code proved the caller owns it: this answer must not reveal registered numbers.
    }
    m_app.sms().send(phone, action, ctx.now, ctx.req.remote_addr, ctx.userId);
    return Json(nullptr);
}

// Logs in with a phone number and creates the account when the number is new. The code is verified
// before the account lookup, so nobody gets an account or a token without proving the number.
Json AuthApi::phoneLogin(ApiContext& ctx) {
    const std::string phone = requirePhone(ctx);
    const std::string code = ctx.requireString("code", 16);
    m_app.sms().verify(phone, "login_or_register", code, ctx.now);
    auto& accounts = m_app.accounts();
    auto userId = accounts.findByPhone(phone);
    // Taken before create fills userId, so it tells the client whether this call made the account.
    const bool registered = !userId;
    // The default nickname ends in the last four digits: a number ending in 1234 gives "用户1234".
    // substr relies on the format check in requirePhone, since a text shorter than four characters
    // would make the offset wrap.
    if (!userId)
        userId = accounts.create(phone, "用户" + phone.substr(phone.size() - 4), ctx.now);
    accounts.applyAdminRole(*userId);
    auto status = m_app.db().query("SELECT status FROM users WHERE id = ?");
    status.bind(1, *userId);
    // The status is read after verify, so a caller learns that an account is disabled once the
    // code has proved the number. Throwing here also comes before issueToken, so no token is made
    // for it.
    if (status.next() && status.text(0) != "normal")
        throw ApiError::forbidden("该账号已停用");
    const auto token = m_app.issueToken(*userId, ctx.now);
    return Json{{"accessToken", token.accessToken},
                {"expiresAt", AccountStore::timeText(token.expiresAt)},
                {"register", registered}};
}

// First step of replacing a number: proves control of the current one and returns a token for
// bindNewPhone.
Json AuthApi::verifyOldPhone(ApiContext& ctx) {
    const std::string phone = requirePhone(ctx);
    const std::string code = ctx.requireString("code", 16);
    // Comparing first keeps a wrong number from reaching the code check. An account without a
    // phone is refused too, as an empty optional is unequal to any string.
    if (m_app.accounts().phoneOf(ctx.userId) != phone)
        throw ApiError::badRequest("请输入当前绑定的手机号");
    m_app.sms().verify(phone, "verify_old_phone", code, ctx.now);
    // The client gets the plain token and the table its hash, so the token cannot be read back
    // from the row. With now 1000 and a codeLifetime of 300, expires_at is 1300 and bindNewPhone
    // refuses the token from 1300 on.
    const std::string token = CryptoUtil::randomHex(24);
    auto q = m_app.db().query("INSERT INTO phone_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)");
    q.bind(1, CryptoUtil::sha256Hex(token))
        .bind(2, ctx.userId)
        .bind(3, ctx.now + m_app.config().codeLifetime);
    q.run();
    return Json{{"token", token}};
}

// Second step of replacing a number: needs the token from verifyOldPhone and a code sent to the
// new number for "bind_new_phone".
Json AuthApi::bindNewPhone(ApiContext& ctx) {
    const std::string phone = requirePhone(ctx);
    const std::string code = ctx.requireString("code", 16);
    const std::string token = ctx.requireString("token", 128);
    auto& db = m_app.db();
    const std::string hash = CryptoUtil::sha256Hex(token);
    {
        auto q = db.query("SELECT user_id, expires_at, used FROM phone_tokens WHERE token_hash = ?");
        q.bind(1, hash);
        // The token is tied to the account that asked for it, so one issued to another user is
        // refused like an unknown, used or expired one.
        if (!q.next() || q.integer(0) != ctx.userId || q.integer(2) != 0 || ctx.now >= q.integer(1))
            throw ApiError::badRequest("验证凭证无效或已使用，请重新验证原手机号");
    }
    auto& accounts = m_app.accounts();
    if (accounts.phoneOf(ctx.userId) == phone)
        throw ApiError::badRequest("新手机号不能与原手机号相同");
    m_app.sms().verify(phone, "bind_new_phone", code, ctx.now);
    if (accounts.findByPhone(phone))
        throw ApiError::conflict("该手机号已被其他账号绑定");
    // The token is marked as used after the checks have passed. A refusal above, such as a number
    // that is already taken, does not reach this update.
    auto use = db.query("UPDATE phone_tokens SET used = 1 WHERE token_hash = ?");
    use.bind(1, hash);
    use.run();
    accounts.setPhone(ctx.userId, phone, ctx.now);
    return accounts.userJson(ctx.userId, true);
}

// Gives a first number to an account that has none, such as one openLogin created. No old-phone
// token is needed, and an account that already has a number must go through verifyOldPhone and
// bindNewPhone.
Json AuthApi::bindPhone(ApiContext& ctx) {
    const std::string phone = requirePhone(ctx);
    const std::string code = ctx.requireString("code", 16);
    auto& accounts = m_app.accounts();
    if (accounts.phoneOf(ctx.userId))
        throw ApiError::badRequest("当前账号已绑定手机号");
    m_app.sms().verify(phone, "bind_auth_phone", code, ctx.now);
    if (accounts.findByPhone(phone))
        throw ApiError::conflict("该手机号已被其他账号绑定");
    accounts.setPhone(ctx.userId, phone, ctx.now);
    const auto token = m_app.issueToken(ctx.userId, ctx.now);
    return Json{{"accessToken", token.accessToken}, {"expiresAt", AccountStore::timeText(token.expiresAt)}};
}

// Finds the account bound to the identity, or creates one without a phone and binds the identity
// to it, so that the next login with that identity finds the same account.
Json AuthApi::openLogin(ApiContext& ctx) {
    const OpenIdentity id = exchangeOpenCode(ctx);
    auto& db = m_app.db();
    int64_t userId = 0;
    bool registered = false;
    {
        auto q = db.query("SELECT user_id FROM open_bindings WHERE platform = ? AND open_id = ?");
        q.bind(1, id.platform).bind(2, id.openId);
        if (q.next())
            userId = q.integer(0);
    }
    // 0 means that no binding was found, which relies on real user ids never being 0.
    if (userId == 0) {
        userId = m_app.accounts().create(std::nullopt, id.nickname, ctx.now);
        registered = true;
        addBinding(userId, id, ctx.now);
    }
    const auto token = m_app.issueToken(userId, ctx.now);
    Json data = Json::object();
    data["register"] = registered;
    data["token"] = nullptr;
    data["accessToken"] = token.accessToken;
    data["expiresAt"] = AccountStore::timeText(token.expiresAt);
    return data;
}

Json AuthApi::openStats(ApiContext& ctx) {
    Json data = Json::object();
    // Both platform keys are present in the answer, with an empty object where nothing is bound.
    // If an account has several bindings of one platform, the one with the lowest id is shown.
    for (const char* platform : {"wechat", "apple"}) {
        auto q = m_app.db().query(
            "SELECT nickname, avatar_url FROM open_bindings WHERE user_id = ? AND platform = ? "
            "ORDER BY id LIMIT 1");
        q.bind(1, ctx.userId).bind(2, std::string(platform));
        data[platform] =
            q.next() ? RowReader(q, 2).text("nickname", "nickname").text("avatar_url", "avatarUrl").take()
                     : Json::object();
    }
    return data;
}

Json AuthApi::listOpenBindings(ApiContext& ctx) {
    const auto platform = ctx.query.value("platform");
    auto q =
        m_app.db().query("SELECT id, user_id, platform, nickname, avatar_url, created_at, updated_at "
                         "FROM open_bindings WHERE user_id = ? AND (? IS NULL OR platform = ?) ORDER BY id");
    // Plain ? placeholders are counted separately, so the platform is bound twice. Without the
    // query parameter both are null, and "? IS NULL" lets all of the user's bindings through.
    q.bind(1, ctx.userId).bind(2, platform).bind(3, platform);
    Json list = Json::array();
    while (q.next())
        list.push_back(RowReader(q, 7)
                           .integer("id", "id")
                           .integer("user_id", "userId")
                           .text("platform", "platform")
                           .text("nickname", "nickname")
                           .text("avatar_url", "avatarUrl")
                           .time("created_at", "createdAt")
                           .time("updated_at", "updatedAt")
                           .take());
    return list;
}

Json AuthApi::addOpenBinding(ApiContext& ctx) {
    const OpenIdentity id = exchangeOpenCode(ctx);
    auto& db = m_app.db();
    {
        // An identity belongs to one account at most, so an existing binding is refused even when
        // it is the caller's own; just the message differs.
        auto q = db.query("SELECT user_id FROM open_bindings WHERE platform = ? AND open_id = ?");
        q.bind(1, id.platform).bind(2, id.openId);
        if (q.next())
            throw ApiError::conflict(q.integer(0) == ctx.userId ? "该账号已绑定"
                                                                : "该第三方账号已绑定其他用户");
    }
    addBinding(ctx.userId, id, ctx.now);
    return Json(nullptr);
}

Json AuthApi::removeOpenBinding(ApiContext& ctx) {
    const int64_t id = ctx.pathInt(1);
    auto& db = m_app.db();
    {
        // Matching on user_id as well makes another account's binding look the same as a missing
        // one.
        auto q = db.query("SELECT 1 FROM open_bindings WHERE id = ? AND user_id = ?");
        q.bind(1, id).bind(2, ctx.userId);
        if (!q.next())
            throw ApiError::notFound("绑定记录不存在");
    }
    // An account without a phone would be locked out once its last binding is gone.
    if (!m_app.accounts().phoneOf(ctx.userId)) {
        auto q = db.query("SELECT COUNT(*) FROM open_bindings WHERE user_id = ?");
        q.bind(1, ctx.userId);
        // COUNT(*) without grouping yields one row even when nothing matches, so the result of
        // next() needs no test.
        q.next();
        // The count still includes the binding about to be removed, so 1 means it is the last.
        // Without a phone, an account with two bindings can remove one (count 2), and the next
        // attempt is refused (count 1).
        if (q.integer(0) <= 1)
            throw ApiError::badRequest("请先绑定手机号，再解绑最后一个第三方账号");
    }
    auto del = db.query("DELETE FROM open_bindings WHERE id = ? AND user_id = ?");
    del.bind(1, id).bind(2, ctx.userId);
    del.run();
    return Json(nullptr);
}

// Does not look for an existing binding itself: both callers query platform and open_id first, and
// a new caller has to do the same.
void AuthApi::addBinding(int64_t userId, const OpenIdentity& id, int64_t now) {
    auto ins =
        m_app.db().query("INSERT INTO open_bindings (user_id, platform, open_id, nickname, created_at, "
                         "updated_at) VALUES (?, ?, ?, ?, ?, ?)");
    ins.bind(1, userId)
        .bind(2, id.platform)
        .bind(3, id.openId)
        .bind(4, id.nickname)
        .bind(5, now)
        .bind(6, now);
    ins.run();
}

} // namespace mivora::service
