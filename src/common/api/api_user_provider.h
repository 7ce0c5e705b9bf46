#pragma once
#include "model/user/invites_entity.h"
#include "model/user/user_model_entity.h"

#include <QCoro/QCoroTask>

// The user area's operations; failures give empty results, never errors.
class ApiUserProvider {
public:
    // The raw user object; a reply with envelope code 1 ends the login locally.
    QCoro::Task<std::optional<Json>> getUserInfo();
    QCoro::Task<std::optional<UserModelEntity>> getUserInfoById(qint64 id);
    QCoro::Task<std::optional<Json>> updateAvatar(QString url);
    QCoro::Task<std::optional<Json>> updateNickname(QString nickname);
    QCoro::Task<std::optional<Json>> updateSignature(QString signature);
    QCoro::Task<std::optional<Json>> updateWechat(QString wechat);
    QCoro::Task<std::optional<Json>> updateBackground(QString url);
    // Stores "kMessageSwitch" from the reply.
    QCoro::Task<std::optional<Json>> getUserSetting();
    QCoro::Task<bool> updateUserSetting(Json value);
    // Asks the service to close the account; true once it accepted.
    QCoro::Task<bool> closeAccount();
    QCoro::Task<std::optional<InvitesEntity>> submitInvites(QString inviteCode);
    QCoro::Task<qint64> getInviteCount();
    QCoro::Task<std::optional<InviterUser>> getInvitesInviter();
};
