/*
 * Maps each login, phone and binding operation to its endpoint and to the reader for its reply.
 * Most posts go through one private helper and return raw JSON, while the open-platform login and
 * the binding list are read into records. The calls only carry data: storing tokens or clearing a
 * login is not done here.
 */
#pragma once
#include "common/api/rest_client.h"
#include "model/login/auth_login_response_entity.h"
#include "model/login/auth_platform_binding_entity.h"

// The auth area: SMS and open-platform logins, phone changes, platform bindings.
class AuthRestClient : public RestClient {
public:
    using RestClient::RestClient;

    QCoro::Task<RestResult<Json>> getLoginCode(Json body) {
        return post("/v1/auth/phone/code", std::move(body));
    }
    QCoro::Task<RestResult<Json>> login(Json body) { return post("/v1/auth/phone/login", std::move(body)); }
    QCoro::Task<RestResult<Json>> verifyPhone(Json body) {
        return post("/v1/auth/phone/verify_old", std::move(body));
    }
    QCoro::Task<RestResult<Json>> setNewPhone(Json body) {
        return post("/v1/auth/phone/bind_new", std::move(body));
    }
    QCoro::Task<RestResult<Json>> authLoginBindPhone(Json body) {
        return post("/v1/auth/phone/bind", std::move(body));
    }
    QCoro::Task<RestResult<AuthLoginResponseEntity>> authLogin(Json body) {
        return send<AuthLoginResponseEntity>({"POST", "/v1/auth/open/login", {}, std::move(body)},
                                             &rest::record<AuthLoginResponseEntity>);
    }
    QCoro::Task<RestResult<Json>> platformsBindingStatus() {
        return send<Json>({"GET", "/v1/auth/open/stats"}, &rest::raw);
    }
    // Data that is not an array reads as an empty list, while one binding that does not read makes
    // the reader give nullopt. The same path lists with GET and binds with POST.
    QCoro::Task<RestResult<std::vector<AuthPlatformBindingEntity>>> getUserBindPlatforms(Json query) {
        return send<std::vector<AuthPlatformBindingEntity>>(
            {"GET", "/v1/auth/open/bind", std::move(query)}, [](const Json& j) {
                return std::optional<std::vector<AuthPlatformBindingEntity>>(
                    rest::listOf<AuthPlatformBindingEntity>(j));
            });
    }
    QCoro::Task<RestResult<Json>> bindNewPlatform(Json body) {
        return post("/v1/auth/open/bind", std::move(body));
    }
    // Revokes the caller's tokens; silent and short, the local logout follows whatever it answers.
    QCoro::Task<RestResult<Json>> logout(int timeoutMs) {
        Call c{"POST", "/v1/auth/logout", Json::object(), Json::object()};
        c.extra["showLoading"] = false;
        // Limits the whole request: 3000 gives up after three seconds, but 0 means the client's
        // default, not "no wait".
        c.totalTimeoutMs = timeoutMs;
        return send<Json>(std::move(c), &rest::raw);
    }
    // The id is percent-encoded, so "a/b" is sent as "a%2Fb" and cannot add a path segment.
    QCoro::Task<RestResult<Json>> deletePlatform(const QString& id) {
        return send<Json>({"DELETE", "/v1/auth/open/bind/" + segment(id)}, &rest::raw);
    }

private:
    // The empty braces fill the query slot of Call; the body must stay fourth, as the fields are
    // set by position.
    QCoro::Task<RestResult<Json>> post(const QString& path, Json body) {
        return send<Json>({"POST", path, {}, std::move(body)}, &rest::raw);
    }
};

inline AuthRestClient& authRequest() {
    return RestClient::area<AuthRestClient>();
}
