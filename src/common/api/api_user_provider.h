#pragma once
#include "model/user/invites_entity.h"
#include "model/user/user_model_entity.h"

#include <QCoro/QCoroTask>

class RestUserProvider;

// The user area's operations; failures give empty results, never errors.
class ApiUserProvider {
public:
    using Rest = RestUserProvider;
    virtual ~ApiUserProvider() = default;

    // The raw user object; a reply with envelope code 1 ends the login locally.
    virtual QCoro::Task<std::optional<Json>> getUserInfo() = 0;
    virtual QCoro::Task<std::optional<UserModelEntity>> getUserInfoById(qint64 id) = 0;
    virtual QCoro::Task<std::optional<Json>> updateAvatar(QString url) = 0;
    virtual QCoro::Task<std::optional<Json>> updateNickname(QString nickname) = 0;
    virtual QCoro::Task<std::optional<Json>> updateSignature(QString signature) = 0;
    virtual QCoro::Task<std::optional<Json>> updateWechat(QString wechat) = 0;
    virtual QCoro::Task<std::optional<Json>> updateBackground(QString url) = 0;
    // Stores "kMessageSwitch" from the reply.
    virtual QCoro::Task<std::optional<Json>> getUserSetting() = 0;
    virtual QCoro::Task<bool> updateUserSetting(Json value) = 0;
    // Asks the service to close the account; true once it accepted.
    virtual QCoro::Task<bool> closeAccount() = 0;
    virtual QCoro::Task<std::optional<InvitesEntity>> submitInvites(QString inviteCode) = 0;
    virtual QCoro::Task<qint64> getInviteCount() = 0;
    virtual QCoro::Task<std::optional<InviterUser>> getInvitesInviter() = 0;
};

// The operations as the REST service answers them.
class RestUserProvider : public ApiUserProvider {
public:
    QCoro::Task<std::optional<Json>> getUserInfo() override;
    QCoro::Task<std::optional<UserModelEntity>> getUserInfoById(qint64 id) override;
    QCoro::Task<std::optional<Json>> updateAvatar(QString url) override;
    QCoro::Task<std::optional<Json>> updateNickname(QString nickname) override;
    QCoro::Task<std::optional<Json>> updateSignature(QString signature) override;
    QCoro::Task<std::optional<Json>> updateWechat(QString wechat) override;
    QCoro::Task<std::optional<Json>> updateBackground(QString url) override;
    QCoro::Task<std::optional<Json>> getUserSetting() override;
    QCoro::Task<bool> updateUserSetting(Json value) override;
    QCoro::Task<bool> closeAccount() override;
    QCoro::Task<std::optional<InvitesEntity>> submitInvites(QString inviteCode) override;
    QCoro::Task<qint64> getInviteCount() override;
    QCoro::Task<std::optional<InviterUser>> getInvitesInviter() override;
};
