/*
 * Sends the login, phone and platform-binding requests through the auth client and reduces each
 * result to an optional value or a bool. Nothing is kept between calls: parameters are moved into
 * the request, the reply is awaited, and the caller gets what is left of it. Some login steps also
 * call UiHooks::dismiss once the reply is in.
 */
#include "common/api/api_auth_provider.h"

#include "common/api/auth_rest_client.h"
#include "common/api/rest_readers.h"
#include "common/http/ui_hooks.h"

// Only the outcome counts here: a reply with code 0 gives 0, and the reply's data is not passed
// on.
QCoro::Task<std::optional<int>> RestAuthProvider::getLoginCode(Json params) {
    auto r = co_await authRequest().getLoginCode(std::move(params));
    if (!r.ok() || r.resp->code != 0)
        co_return std::nullopt;
    UiHooks::dismiss();
    co_return 0;
}

QCoro::Task<std::optional<Json>> RestAuthProvider::loginAtParams(Json params) {
    auto r = co_await authRequest().login(std::move(params));
    co_return rest::takeData(r);
}

// Builds the body itself from the two values, whereas the login calls send the caller's params as
// they are.
QCoro::Task<std::optional<Json>> RestAuthProvider::verifyPhone(QString phone, QString code) {
    Json body = Json::object();
    body["phone"] = phone;
    body["code"] = code;
    auto r = co_await authRequest().verifyPhone(std::move(body));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<Json>> RestAuthProvider::setNewPhone(Json params) {
    auto r = co_await authRequest().setNewPhone(std::move(params));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<Json>> RestAuthProvider::bindPhoneOnAuthLoginAtParams(Json params) {
    auto r = co_await authRequest().authLoginBindPhone(std::move(params));
    // Runs before the result is read, so it happens on success and on failure alike.
    UiHooks::dismiss();
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<AuthLoginResponseEntity>> RestAuthProvider::authLoginAtParams(Json params) {
    auto r = co_await authRequest().authLogin(std::move(params));
    // As in bindPhoneOnAuthLoginAtParams, this does not depend on the outcome.
    UiHooks::dismiss();
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<Json>> RestAuthProvider::getPlatformsBindingStatus() {
    auto r = co_await authRequest().platformsBindingStatus();
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<std::vector<AuthPlatformBindingEntity>>>
RestAuthProvider::getUserBindList(QString platform) {
    Json query = Json::object();
    query["platform"] = platform;
    auto r = co_await authRequest().getUserBindPlatforms(std::move(query));
    co_return rest::takeData(r);
}

// The reply's data is ignored; a caller that needs the new binding has to ask getUserBindList
// again.
QCoro::Task<bool> RestAuthProvider::bindNewPlatformAtParam(Json params) {
    auto r = co_await authRequest().bindNewPlatform(std::move(params));
    co_return r.ok();
}

QCoro::Task<bool> RestAuthProvider::deletePlatformAtId(QString id) {
    auto r = co_await authRequest().deletePlatform(id);
    co_return r.ok();
}

// The limit is passed on unchanged, so keeping to it is up to the client.
QCoro::Task<bool> RestAuthProvider::logout(int timeoutMs) {
    auto r = co_await authRequest().logout(timeoutMs);
    co_return r.ok();
}
