/*
 * Maps the user operations to their endpoints. Most replies come back as raw JSON, from which the
 * provider picks single members itself; another user's record and the invitation result are read
 * into their types. Changes to the own profile and to settings go out as PATCH through one private
 * helper.
 */
#pragma once
#include "common/api/rest_client.h"
#include "model/user/invites_entity.h"
#include "model/user/user_model_entity.h"

// The user area: the own record and settings, other users, invitations.
class UserRestClient : public RestClient {
public:
    using RestClient::RestClient;

    QCoro::Task<RestResult<Json>> getUserInfo() { return send<Json>({"GET", "/v1/users/me"}, &rest::raw); }
    // The number overload of segment() writes plain digits, so id 42 asks for "/v1/users/42".
    QCoro::Task<RestResult<UserModelEntity>> getUserInfoById(qint64 id) {
        return send<UserModelEntity>({"GET", "/v1/users/" + segment(id)}, &rest::record<UserModelEntity>);
    }
    QCoro::Task<RestResult<Json>> uploadAvatar(Json body) {
        return patch("/v1/users/me/avatar", std::move(body));
    }
    QCoro::Task<RestResult<Json>> updateNikeName(Json body) {
        return patch("/v1/users/me/nickname", std::move(body));
    }
    QCoro::Task<RestResult<Json>> updateSignature(Json body) {
        return patch("/v1/users/me/signature", std::move(body));
    }
    QCoro::Task<RestResult<Json>> updateWechat(Json body) {
        return patch("/v1/users/me/wechat", std::move(body));
    }
    QCoro::Task<RestResult<Json>> updateBackground(Json body) {
        return patch("/v1/users/me/background", std::move(body));
    }
    // Sends an empty object rather than no body at all.
    QCoro::Task<RestResult<Json>> closeAccount() {
        return send<Json>({"POST", "/v1/users/me/close", {}, Json::object()}, &rest::raw);
    }
    QCoro::Task<RestResult<Json>> getUserSetting() {
        return send<Json>({"GET", "/v1/user_settings"}, &rest::raw);
    }
    // The key becomes the last path segment, encoded so that a slash in it cannot change the
    // endpoint; the body holds only the new value.
    QCoro::Task<RestResult<Json>> updateUserSetting(const QString& key, Json body) {
        return patch("/v1/user_settings/" + segment(key), std::move(body));
    }
    QCoro::Task<RestResult<InvitesEntity>> submitInvites(Json body) {
        return send<InvitesEntity>({"POST", "/v1/invites", {}, std::move(body)},
                                   &rest::record<InvitesEntity>);
    }
    // Raw, as the count sits inside an object under "inviteCount" and the provider digs it out.
    QCoro::Task<RestResult<Json>> getInviteCount() {
        return send<Json>({"GET", "/v1/invites/invite_count"}, &rest::raw);
    }
    QCoro::Task<RestResult<Json>> getInvitesInviter() {
        return send<Json>({"GET", "/v1/invites/inviter"}, &rest::raw);
    }

private:
    // Takes the body by value and moves it on, so callers should move theirs in to avoid a copy.
    QCoro::Task<RestResult<Json>> patch(const QString& path, Json body) {
        return send<Json>({"PATCH", path, {}, std::move(body)}, &rest::raw);
    }
};

inline UserRestClient& userClient() {
    return RestClient::area<UserRestClient>();
}
