/*
 * Answers requests about user records, profile changes, settings and invitation codes. The
 * constructor installs the fixed routes and then one PATCH route per row of kProfileFields, all
 * ending in updateProfile with their own row. Handlers take the caller from ctx.userId and the
 * time from ctx.now, work directly on the app's database and refuse bad input by throwing ApiError
 * before they write. The invitation tries are the one thing kept in this class between requests.
 */
#include "service/user_api.h"

#include "service/account_store.h"
#include "service/object_store.h"
#include "service/service_app.h"
#include "service/storage_api.h"

namespace mivora::service {

// One changeable profile field: path ends its route, key names the value in the request body.
// updateSql is a whole statement because a column name cannot be bound as a parameter; it must
// take the value, the time and the user id in that order.
struct UserProfileField {
    const char* path;
    const char* key;
    const char* updateSql;
    size_t maxChars;
    // When false, a value made only of blanks is refused too.
    bool mayBeEmpty;
    const char* label;
    bool picture; // "" or a stored picture of the caller's own "/users/" area
};

namespace {
const UserProfileField kProfileFields[] = {
    {"avatar", "avatarUrl", "UPDATE users SET avatar_url = ?, updated_at = ? WHERE id = ?", 512, true, "头像",
     true},
    {"nickname", "nickname", "UPDATE users SET nickname = ?, updated_at = ? WHERE id = ?", 20, false, "昵称",
     false},
    {"signature", "signature", "UPDATE users SET signature = ?, updated_at = ? WHERE id = ?", 100, true,
     "个性签名", false},
    {"wechat", "wechat", "UPDATE users SET wechat = ?, updated_at = ? WHERE id = ?", 50, true, "微信号",
     false},
    {"background", "backgroundUrl", "UPDATE users SET background_url = ?, updated_at = ? WHERE id = ?", 512,
     true, "背景图", true},
};
} // namespace

UserApi::UserApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;
    using Verb = ServiceApp::Verb;

    const ServiceApp::Route<UserApi> routes[] = {
        {Verb::Get, "/v1/users/me", Access::User, &UserApi::me},
        {Verb::Get, R"(/v1/users/(-?\d+))", Access::User, &UserApi::user},
        {Verb::Get, "/v1/user_settings", Access::User, &UserApi::settings},
        {Verb::Patch, R"(/v1/user_settings/([^/]+))", Access::User, &UserApi::setSetting},
        {Verb::Post, "/v1/invites", Access::User, &UserApi::useInvite},
        {Verb::Get, "/v1/invites/invite_count", Access::User, &UserApi::inviteCount},
        {Verb::Get, "/v1/invites/inviter", Access::User, &UserApi::inviter},
    };
    app.install(*this, routes);
    // Each lambda keeps a reference to its row, which holds because kProfileFields lives as long
    // as the program; a local table would leave it dangling. The row "avatar" becomes
    // "/v1/users/me/avatar".
    for (const UserProfileField& field : kProfileFields)
        app.patch(std::string("/v1/users/me/") + field.path, Access::User,
                  [this, &field](ApiContext& ctx) { return updateProfile(ctx, field); });
}

Json UserApi::me(ApiContext& ctx) {
    return m_app.accounts().userJson(ctx.userId, true);
}

Json UserApi::user(ApiContext& ctx) {
    const int64_t id = ctx.pathInt(1);
    // The flag is true only for the caller's own id, so asking for oneself by number gives the
    // same record as me, while others are read with it false.
    Json user = m_app.accounts().userJson(id, id == ctx.userId);
    if (user.is_null())
        throw ApiError::notFound("用户不存在");
    return user;
}

Json UserApi::updateProfile(ApiContext& ctx, const UserProfileField& field) {
    std::string value = ctx.requireString(field.key, field.maxChars);
    // Tests for blanks but does not trim: a nickname with spaces around it passes and is stored as
    // requireString returned it.
    if (!field.mayBeEmpty && value.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiError::badRequest(std::string(field.label) + "不能为空", Json{{field.key, "必填"}});
    std::string reason;
    // An empty value skips these tests and clears the picture. The admin flag is passed as false,
    // so an administrator gets no wider choice here, and the database is asked last, only for a
    // key that passed the other two.
    if (field.picture && !value.empty() &&
        (value.rfind("/users/", 0) != 0 || !StorageApi::mayWrite(value, ctx.userId, false, reason) ||
         !m_app.store().exists(m_app.db(), value)))
        throw ApiError::badRequest(std::string(field.label) + "只能使用自己上传的图片",
                                   Json{{field.key, "应为自己上传的图片"}});
    // Read before the update overwrites it, because the old picture is released afterwards.
    // Sending the same picture again must not release it, hence the comparison below.
    std::string before;
    if (field.picture) {
        // Both picture columns are read and the path picks one, with anything but "avatar" meaning
        // the background; a third picture field would need its own column here.
        auto old = m_app.db().query("SELECT avatar_url, background_url FROM users WHERE id = ?");
        old.bind(1, ctx.userId);
        if (old.next())
            before = old.text(std::string(field.path) == "avatar" ? 0 : 1);
    }
    auto q = m_app.db().query(field.updateSql);
    q.bind(1, value).bind(2, ctx.now).bind(3, ctx.userId);
    q.run();
    // A replaced picture no longer takes room in the user's space.
    if (!before.empty() && before != value)
        m_app.store().release(m_app.db(), {before}, ctx.droppedObjects);
    // Read again after the update, so the answer already shows the new value.
    return m_app.accounts().userJson(ctx.userId, true);
}

Json UserApi::settings(ApiContext& ctx) {
    Json data = Json::object();
    // The default goes in first, and a stored row with the same key overwrites it. Values are the
    // texts "true" and "false", not JSON booleans.
    data["kMessageSwitch"] = "true";
    auto q = m_app.db().query("SELECT key, value FROM user_settings WHERE user_id = ?");
    q.bind(1, ctx.userId);
    while (q.next())
        data[q.text(0)] = q.text(1);
    return data;
}

Json UserApi::setSetting(ApiContext& ctx) {
    const std::string key = ctx.req.matches[1].str();
    // Only a known key gets through, so callers cannot fill the table with settings of their own
    // naming.
    if (key != "kMessageSwitch")
        throw ApiError::notFound("设置项不存在");
    const std::string value = ctx.requireString("value", 10);
    if (value != "true" && value != "false")
        throw ApiError::badRequest("设置值只能是 true 或 false", Json{{"value", "true 或 false"}});
    // Inserts the first time and overwrites later, so a user has one row per key; this needs a
    // unique index over user_id and key.
    auto q = m_app.db().query("INSERT INTO user_settings (user_id, key, value) VALUES (?, ?, ?) "
                              "ON CONFLICT(user_id, key) DO UPDATE SET value = excluded.value");
    q.bind(1, ctx.userId).bind(2, key).bind(3, value);
    q.run();
    return Json{{"key", key}, {"value", value}};
}

// The order matters: an empty code and a caller who was already invited are turned away without
// using up a try, and a code is looked up only after the try is counted.
Json UserApi::useInvite(ApiContext& ctx) {
    const std::string code = ctx.requireString("inviteCode", 32);
    if (code.empty())
        throw ApiError::badRequest("请输入邀请码", Json{{"inviteCode", "必填"}});
    auto& db = m_app.db();
    // A user who has used a code learns nothing more about which codes exist.
    {
        auto q = db.query("SELECT 1 FROM invites WHERE invitee_id = ?");
        q.bind(1, ctx.userId);
        if (q.next())
            throw ApiError::conflict("您已填写过邀请码");
    }
    // Every try counts (a match ends the guessing for good), so codes cannot be guessed in bulk.
    if (!m_inviteTries.take(std::to_string(ctx.userId), ctx.now))
        throw ApiError::tooMany("邀请码输入错误次数过多，请稍后再试");
    int64_t inviterId = 0;
    {
        // A closed account's code invites nobody.
        auto q = db.query("SELECT id FROM users WHERE invite_code = ? AND status = 'normal'");
        q.bind(1, code);
        if (!q.next())
            throw ApiError::badRequest("邀请码不存在");
        inviterId = q.integer(0);
    }
    // Possible only now, since the code had to be turned into a user id first; it therefore costs
    // a try as well.
    if (inviterId == ctx.userId)
        throw ApiError::badRequest("不能填写自己的邀请码");
    // This row is what the first query looks for, so from now on the caller cannot use another
    // code.
    auto ins = db.query("INSERT INTO invites (inviter_id, invitee_id, created_at) VALUES (?, ?, ?)");
    ins.bind(1, inviterId).bind(2, ctx.userId).bind(3, ctx.now);
    ins.run();
    Json data = Json::object();
    data["id"] = db.lastInsertId();
    data["inviterId"] = inviterId;
    data["inviteeId"] = ctx.userId;
    data["createdAt"] = AccountStore::timeText(ctx.now);
    data["inviteeUser"] = m_app.accounts().shortUser(ctx.userId);
    data["inviterUser"] = m_app.accounts().shortUser(inviterId);
    return data;
}

Json UserApi::inviteCount(ApiContext& ctx) {
    auto q = m_app.db().query("SELECT COUNT(*) FROM invites WHERE inviter_id = ?");
    q.bind(1, ctx.userId);
    // COUNT without grouping gives exactly one row, so the result needs no test; a user who
    // invited nobody gets 0.
    q.next();
    return Json{{"inviteCount", q.integer(0)}};
}

Json UserApi::inviter(ApiContext& ctx) {
    auto q = m_app.db().query("SELECT inviter_id FROM invites WHERE invitee_id = ?");
    q.bind(1, ctx.userId);
    // Having no inviter is a normal answer, with "inviterUser" as null, and not an error.
    Json inviter = q.next() ? m_app.accounts().shortUser(q.integer(0)) : Json(nullptr);
    return Json{{"inviterUser", inviter}};
}

} // namespace mivora::service
