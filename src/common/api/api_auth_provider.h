#pragma once
#include "model/login/auth_login_response_entity.h"
#include "model/login/auth_platform_binding_entity.h"

#include <QCoro/QCoroTask>

class RestAuthProvider;

// The auth area's operations; failures give null (or false for the two actions). The token is
// not stored here: the login pages hand it to the login state.
class ApiAuthProvider {
public:
    using Rest = RestAuthProvider;
    virtual ~ApiAuthProvider() = default;

    // 0 when the code was sent.
    virtual QCoro::Task<std::optional<int>> getLoginCode(Json params) = 0;
    virtual QCoro::Task<std::optional<Json>> loginAtParams(Json params) = 0;
    virtual QCoro::Task<std::optional<Json>> verifyPhone(QString phone, QString code) = 0;
    virtual QCoro::Task<std::optional<Json>> setNewPhone(Json params) = 0;
    virtual QCoro::Task<std::optional<Json>> bindPhoneOnAuthLoginAtParams(Json params) = 0;
    virtual QCoro::Task<std::optional<AuthLoginResponseEntity>> authLoginAtParams(Json params) = 0;
    virtual QCoro::Task<std::optional<Json>> getPlatformsBindingStatus() = 0;
    virtual QCoro::Task<std::optional<std::vector<AuthPlatformBindingEntity>>>
    getUserBindList(QString platform) = 0;
    virtual QCoro::Task<bool> bindNewPlatformAtParam(Json params) = 0;
    virtual QCoro::Task<bool> deletePlatformAtId(QString id) = 0;
    // Ends the session on the service: silent, at most timeoutMs; true when it answered code 0.
    virtual QCoro::Task<bool> logout(int timeoutMs) = 0;
};

// The operations as the REST service answers them.
class RestAuthProvider : public ApiAuthProvider {
public:
    QCoro::Task<std::optional<int>> getLoginCode(Json params) override;
    QCoro::Task<std::optional<Json>> loginAtParams(Json params) override;
    QCoro::Task<std::optional<Json>> verifyPhone(QString phone, QString code) override;
    QCoro::Task<std::optional<Json>> setNewPhone(Json params) override;
    QCoro::Task<std::optional<Json>> bindPhoneOnAuthLoginAtParams(Json params) override;
    QCoro::Task<std::optional<AuthLoginResponseEntity>> authLoginAtParams(Json params) override;
    QCoro::Task<std::optional<Json>> getPlatformsBindingStatus() override;
    QCoro::Task<std::optional<std::vector<AuthPlatformBindingEntity>>>
    getUserBindList(QString platform) override;
    QCoro::Task<bool> bindNewPlatformAtParam(Json params) override;
    QCoro::Task<bool> deletePlatformAtId(QString id) override;
    QCoro::Task<bool> logout(int timeoutMs) override;
};
