#pragma once
#include "common/utils/json_util.h"

// The reply of an open-platform login; accessToken is the bearer token of the new login.
struct AuthLoginResponseEntity {
    std::optional<bool> registered; // JSON "register"
    std::optional<QString> token;
    std::optional<QString> accessToken;
    std::optional<QString> expiresAt;

    template <class V> void visit(V& v) {
        v("register", registered);
        v("token", token);
        v("accessToken", accessToken);
        v("expiresAt", expiresAt);
    }
    static AuthLoginResponseEntity fromJson(const Json& j) {
        return json::readRecord<AuthLoginResponseEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
