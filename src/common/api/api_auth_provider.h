#pragma once
#include "model/login/auth_login_response_entity.h"
#include "model/login/auth_platform_binding_entity.h"

#include <QCoro/QCoroTask>

// The auth area's operations; failures give null (or false for the two actions). The token is
// not stored here: the login pages hand it to the login state.
class ApiAuthProvider {
public:
    // 0 when the code was sent.
    QCoro::Task<std::optional<int>> getLoginCode(Json params);
    QCoro::Task<std::optional<Json>> loginAtParams(Json params);
    QCoro::Task<std::optional<Json>> verifyPhone(QString phone, QString code);
    QCoro::Task<std::optional<Json>> setNewPhone(Json params);
    QCoro::Task<std::optional<Json>> bindPhoneOnAuthLoginAtParams(Json params);
    QCoro::Task<std::optional<AuthLoginResponseEntity>> authLoginAtParams(Json params);
    QCoro::Task<std::optional<Json>> getPlatformsBindingStatus();
    QCoro::Task<std::optional<std::vector<AuthPlatformBindingEntity>>> getUserBindList(QString platform);
    QCoro::Task<bool> bindNewPlatformAtParam(Json params);
    QCoro::Task<bool> deletePlatformAtId(QString id);
    // Ends the session on the service: silent, at most timeoutMs; true when it answered code 0.
    QCoro::Task<bool> logout(int timeoutMs);
};
