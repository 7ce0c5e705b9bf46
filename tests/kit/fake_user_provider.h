/*
 * Puts the answers to user operations in a test's hands: install() registers the object under
 * ApiUserProvider, and each method then passes its arguments to the callable of the same name in
 * on. The fake holds no user record, so a nickname sent to updateNickname does not show up in a
 * later getUserInfo unless the test sets that answer as well.
 */
#pragma once
// testkit::FakeUserProvider: the user area without the network; each operation is a FakeCall (fake_call.h).
#include "common/api/api_user_provider.h"
#include "common/base/get.h"
#include "fake_call.h"

#include <memory>

namespace testkit {

class FakeUserProvider final : public ApiUserProvider {
public:
    // A new fake, registered in the app scope in place of the REST provider.
    static FakeUserProvider& install() {
        auto fake = std::make_unique<FakeUserProvider>();
        // Taken while fake still owns the object, since the next statement empties the pointer.
        FakeUserProvider& out = *fake;
        Get::put<ApiUserProvider>(std::move(fake), {}, &Get::appScope());
        return out;
    }

    struct {
        // The user's own data comes as raw Json, while the lookup by id below gives a typed
        // entity, so the two handlers build different answers.
        FakeCall<std::optional<Json>()> getUserInfo;
        FakeCall<std::optional<UserModelEntity>(qint64)> getUserInfoById;
        // This and the four updates after it share one signature. Only the name tells them apart,
        // so a handler put on the wrong one still compiles.
        FakeCall<std::optional<Json>(QString)> updateAvatar;
        FakeCall<std::optional<Json>(QString)> updateNickname;
        FakeCall<std::optional<Json>(QString)> updateSignature;
        FakeCall<std::optional<Json>(QString)> updateWechat;
        FakeCall<std::optional<Json>(QString)> updateBackground;
        FakeCall<std::optional<Json>()> getUserSetting;
        FakeCall<bool(Json)> updateUserSetting;
        FakeCall<bool()> closeAccount;
        FakeCall<std::optional<InvitesEntity>(QString)> submitInvites;
        // A plain number without an optional: zero is an ordinary value here and cannot be told
        // from a failure.
        FakeCall<qint64()> getInviteCount;
        FakeCall<std::optional<InviterUser>()> getInvitesInviter;
    } on;

    QCoro::Task<std::optional<Json>> getUserInfo() override { return on.getUserInfo(); }
    QCoro::Task<std::optional<UserModelEntity>> getUserInfoById(qint64 id) override {
        return on.getUserInfoById(id);
    }
    QCoro::Task<std::optional<Json>> updateAvatar(QString url) override {
        return on.updateAvatar(std::move(url));
    }
    QCoro::Task<std::optional<Json>> updateNickname(QString nickname) override {
        return on.updateNickname(std::move(nickname));
    }
    QCoro::Task<std::optional<Json>> updateSignature(QString signature) override {
        return on.updateSignature(std::move(signature));
    }
    QCoro::Task<std::optional<Json>> updateWechat(QString wechat) override {
        return on.updateWechat(std::move(wechat));
    }
    QCoro::Task<std::optional<Json>> updateBackground(QString url) override {
        return on.updateBackground(std::move(url));
    }
    QCoro::Task<std::optional<Json>> getUserSetting() override { return on.getUserSetting(); }
    QCoro::Task<bool> updateUserSetting(Json value) override {
        return on.updateUserSetting(std::move(value));
    }
    QCoro::Task<bool> closeAccount() override { return on.closeAccount(); }
    QCoro::Task<std::optional<InvitesEntity>> submitInvites(QString inviteCode) override {
        return on.submitInvites(std::move(inviteCode));
    }
    QCoro::Task<qint64> getInviteCount() override { return on.getInviteCount(); }
    // An empty optional is the answer for a user without an inviter.
    QCoro::Task<std::optional<InviterUser>> getInvitesInviter() override { return on.getInvitesInviter(); }
};

} // namespace testkit
