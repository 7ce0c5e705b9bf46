/*
 * Plays the server's part in login, phone and platform binding requests, with results chosen by
 * the test. install() registers the object and returns a reference to it; through `on` the test
 * sets answers first and reads the recorded arguments afterwards. The overrides keep no login
 * state, so a loginAtParams call changes nothing in what logout or getUserBindList answers.
 */
#pragma once
// testkit::FakeAuthProvider: the auth area without the network; each operation is a FakeCall (fake_call.h).
#include "common/api/api_auth_provider.h"
#include "common/base/get.h"
#include "fake_call.h"

#include <memory>

namespace testkit {

class FakeAuthProvider final : public ApiAuthProvider {
public:
    // A new fake, registered in the app scope in place of the REST provider.
    static FakeAuthProvider& install() {
        auto fake = std::make_unique<FakeAuthProvider>();
        // Has to come before the move, after which fake is null; the caller gets access to the
        // object but not ownership.
        FakeAuthProvider& out = *fake;
        Get::put<ApiAuthProvider>(std::move(fake), {}, &Get::appScope());
        return out;
    }

    struct {
        // returns(0) gives an optional that holds 0, which the caller can tell from the nullopt of
        // an unset reply.
        FakeCall<std::optional<int>(Json)> getLoginCode;
        FakeCall<std::optional<Json>(Json)> loginAtParams;
        // Arguments are recorded in order: after a call, std::get<0>(last()) is the phone and
        // std::get<1>(last()) the code. last() needs at least one recorded call.
        FakeCall<std::optional<Json>(QString, QString)> verifyPhone;
        FakeCall<std::optional<Json>(Json)> setNewPhone;
        FakeCall<std::optional<Json>(Json)> bindPhoneOnAuthLoginAtParams;
        FakeCall<std::optional<AuthLoginResponseEntity>(Json)> authLoginAtParams;
        FakeCall<std::optional<Json>()> getPlatformsBindingStatus;
        // Three outcomes are possible: nullopt when unset, an optional with an empty vector for no
        // bindings, or a filled list.
        FakeCall<std::optional<std::vector<AuthPlatformBindingEntity>>(QString)> getUserBindList;
        // A plain bool is false until set, so a test of the success path needs returns(true) here
        // and on the two below.
        FakeCall<bool(Json)> bindNewPlatformAtParam;
        FakeCall<bool(QString)> deletePlatformAtId;
        FakeCall<bool(int)> logout;
    } on;

    QCoro::Task<std::optional<int>> getLoginCode(Json params) override {
        return on.getLoginCode(std::move(params));
    }
    QCoro::Task<std::optional<Json>> loginAtParams(Json params) override {
        return on.loginAtParams(std::move(params));
    }
    QCoro::Task<std::optional<Json>> verifyPhone(QString phone, QString code) override {
        return on.verifyPhone(std::move(phone), std::move(code));
    }
    QCoro::Task<std::optional<Json>> setNewPhone(Json params) override {
        return on.setNewPhone(std::move(params));
    }
    QCoro::Task<std::optional<Json>> bindPhoneOnAuthLoginAtParams(Json params) override {
        return on.bindPhoneOnAuthLoginAtParams(std::move(params));
    }
    QCoro::Task<std::optional<AuthLoginResponseEntity>> authLoginAtParams(Json params) override {
        return on.authLoginAtParams(std::move(params));
    }
    QCoro::Task<std::optional<Json>> getPlatformsBindingStatus() override {
        return on.getPlatformsBindingStatus();
    }
    QCoro::Task<std::optional<std::vector<AuthPlatformBindingEntity>>>
    getUserBindList(QString platform) override {
        return on.getUserBindList(std::move(platform));
    }
    QCoro::Task<bool> bindNewPlatformAtParam(Json params) override {
        return on.bindNewPlatformAtParam(std::move(params));
    }
    QCoro::Task<bool> deletePlatformAtId(QString id) override { return on.deletePlatformAtId(std::move(id)); }
    // The timeout is only recorded, not waited for: logout(3000) with an open gate and no reply
    // function answers at once and leaves 3000 in last().
    QCoro::Task<bool> logout(int timeoutMs) override { return on.logout(timeoutMs); }
};

} // namespace testkit
