/*
 * Answers the user area's calls through the shared UserRestClient and turns a failed request into
 * nullopt, false or 0. Loading the own user also starts a settings load. Both settings calls copy
 * the message switch from the reply into SpService, if one is registered, so the local value
 * follows the service. The five profile updates share one helper that differs only in endpoint and
 * key.
 */
#include "common/api/api_user_provider.h"

#include "common/api/rest_readers.h"
#include "common/api/user_rest_client.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/service/sp_service.h"

namespace {
// "false" (or nothing) is off; any other value is on.
bool switchValue(const Json* v) {
    if (!v || v->is_null())
        return false;
    if (v->is_string())
        return v->get<std::string>() != "false";
    if (v->is_boolean())
        return v->get<bool>();
    // Numbers, arrays and objects end up here, so even 0 counts as on.
    return true;
}
} // namespace

QCoro::Task<std::optional<Json>> RestUserProvider::getUserInfo() {
    auto r = co_await userClient().getUserInfo();
    if (!r.ok()) {
        // A failure that carries no response has no code, compares unequal to 1 and leaves the
        // login alone.
        if (r.failureCode() == 1) {
            if (auto* bloc = Get::find<GlobalBloc>())
                co_await bloc->logout();
        }
        co_return std::nullopt;
    }
    // Not awaited: the user object is returned whether or not the settings load works out.
    startDetached(getUserSetting(), QStringLiteral("getUserSetting"));
    UiHooks::dismiss();
    co_return r.resp->data;
}

QCoro::Task<std::optional<UserModelEntity>> RestUserProvider::getUserInfoById(qint64 id) {
    auto r = co_await userClient().getUserInfoById(id);
    co_return rest::takeData(r);
}

namespace {
using ProfileCall = QCoro::Task<RestResult<Json>> (UserRestClient::*)(Json);

// Sends the one-key body; on success the caller's loading overlay goes away.
QCoro::Task<std::optional<Json>> updateProfile(ProfileCall call, const char* key, QString value) {
    Json body = Json::object();
    body[key] = value;
    // The client is fetched at the moment of the call and the member pointer picks the endpoint;
    // the body is {"nickname": "..."} for a nickname change.
    auto r = co_await (userClient().*call)(std::move(body));
    if (!r.ok())
        co_return std::nullopt;
    UiHooks::dismiss();
    co_return r.resp->data;
}
} // namespace

// No coroutine of its own: it hands on the helper's task, which holds its own copy of the value.
// The key is kept as a bare pointer, so pass a string literal.
QCoro::Task<std::optional<Json>> RestUserProvider::updateAvatar(QString url) {
    return updateProfile(&UserRestClient::uploadAvatar, "avatarUrl", url);
}
QCoro::Task<std::optional<Json>> RestUserProvider::updateNickname(QString nickname) {
    return updateProfile(&UserRestClient::updateNikeName, "nickname", nickname);
}
QCoro::Task<std::optional<Json>> RestUserProvider::updateSignature(QString signature) {
    return updateProfile(&UserRestClient::updateSignature, "signature", signature);
}
QCoro::Task<std::optional<Json>> RestUserProvider::updateWechat(QString wechat) {
    return updateProfile(&UserRestClient::updateWechat, "wechat", wechat);
}
QCoro::Task<std::optional<Json>> RestUserProvider::updateBackground(QString url) {
    return updateProfile(&UserRestClient::updateBackground, "backgroundUrl", url);
}

QCoro::Task<std::optional<Json>> RestUserProvider::getUserSetting() {
    auto r = co_await userClient().getUserSetting();
    if (!r.ok())
        co_return std::nullopt;
    // An accepted reply can still lack data, and then the stored switch stays as it was. Data
    // without a kMessageSwitch entry stores false.
    if (r.resp->data) {
        if (auto* sp = Get::find<SpService>())
            co_await sp->setBool(SpKeys::kMessageSwitch,
                                 switchValue(json::find(*r.resp->data, "kMessageSwitch")));
    }
    co_return r.resp->data;
}

QCoro::Task<bool> RestUserProvider::updateUserSetting(Json value) {
    Json body = Json::object();
    // The value is wrapped under one key, so true goes out as {"value": true}; the setting's name
    // travels in the path.
    body["value"] = value;
    auto r = co_await userClient().updateUserSetting(SpKeys::kMessageSwitch, std::move(body));
    if (!r.ok() || !r.resp->data)
        co_return false;
    const Json* key = json::find(*r.resp->data, "key");
    // The switch is stored only when the reply names this key, and from the reply's value rather
    // than the one sent: "false" stores false, "true" stores true. A reply naming another key
    // still returns true but stores nothing.
    if (key && key->is_string() && key->get<std::string>() == "kMessageSwitch") {
        const Json* v = json::find(*r.resp->data, "value");
        const bool off = v && v->is_string() && v->get<std::string>() == "false";
        if (auto* sp = Get::find<SpService>())
            co_await sp->setBool(SpKeys::kMessageSwitch, !off);
    }
    co_return true;
}

QCoro::Task<bool> RestUserProvider::closeAccount() {
    auto r = co_await userClient().closeAccount();
    co_return r.ok();
}

QCoro::Task<std::optional<InvitesEntity>> RestUserProvider::submitInvites(QString inviteCode) {
    Json body = Json::object();
    body["inviteCode"] = inviteCode;
    auto r = co_await userClient().submitInvites(std::move(body));
    co_return rest::takeData(r);
}

QCoro::Task<qint64> RestUserProvider::getInviteCount() {
    auto r = co_await userClient().getInviteCount();
    if (!r.ok() || !r.resp->data)
        co_return 0;
    const Json* n = json::find(*r.resp->data, "inviteCount");
    // A failed call, a missing count and an unreadable one all give 0, so callers can't tell them
    // from a true zero.
    co_return n ? json::toInt(*n).value_or(0) : 0;
}

QCoro::Task<std::optional<InviterUser>> RestUserProvider::getInvitesInviter() {
    auto r = co_await userClient().getInvitesInviter();
    if (!r.ok() || !r.resp->data)
        co_return std::nullopt;
    const Json* u = json::find(*r.resp->data, "inviterUser");
    // Stops a missing or null inviter here, so fromJson is given objects only.
    if (!u || !u->is_object())
        co_return std::nullopt;
    co_return InviterUser::fromJson(*u);
}
