#pragma once
// What the personal pages of the phone layout need from outside: requests, file picking, the
// cache and navigation. Controllers take it by value; real() is the app's, tests pass fakes.
#include "common/utils/json_util.h"
#include "model/login/auth_platform_binding_entity.h"
#include "model/user/invites_entity.h"

#include <QCoro/QCoroTask>
#include <QVariant>
#include <functional>
#include <optional>

struct MineServices {
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // PATCH of "kMessageSwitch" with "true" or "false"
    std::function<QCoro::Task<bool>(QString value)> updateMessageSwitch;
    // the updated user record, or nothing when the request failed
    std::function<QCoro::Task<std::optional<Json>>(QString)> updateNickname;
    std::function<QCoro::Task<std::optional<Json>>(QString)> updateSignature;
    std::function<QCoro::Task<std::optional<Json>>(QString)> updateWechat;
    std::function<QCoro::Task<std::optional<Json>>(QString key)> updateAvatar;
    std::function<QCoro::Task<bool>(Json params)> feedback;
    // ends the session on the service; silent and short, its answer changes nothing
    std::function<QCoro::Task<void>()> logoutOnServer;
    // asks the service to close the account; true once it accepted
    std::function<QCoro::Task<bool>()> closeAccount;
    // the picked picture's path, or empty
    std::function<QCoro::Task<QString>()> pickImage;
    // the square crop written to the cache, or empty when the crop page was left
    std::function<QCoro::Task<QString>(QString path)> cropSquare;
    // the object key of an avatar upload, or nothing
    std::function<QCoro::Task<std::optional<QString>>(QString path, Progress progress)> upload;
    // the formatted size of the cache folder, computed off the interface thread
    std::function<QCoro::Task<QString>()> cacheSize;
    // clears the cache folder; the message to show
    std::function<QCoro::Task<QString>()> clearCache;

    // invitations: the count (0 on failure), the recorded inviter, an inviter's code as typed
    std::function<QCoro::Task<qint64>()> getInviteCount;
    std::function<QCoro::Task<std::optional<InviterUser>>()> getInvitesInviter;
    std::function<QCoro::Task<std::optional<InvitesEntity>>(QString code)> submitInvites;
    // open-platform accounts: the summary map, the accounts of a platform, bind and unbind
    std::function<QCoro::Task<std::optional<Json>>()> getPlatformsBindingStatus;
    std::function<QCoro::Task<std::optional<std::vector<AuthPlatformBindingEntity>>>(QString platform)>
        getUserBindList;
    std::function<QCoro::Task<bool>(Json params)> bindNewPlatform;
    std::function<QCoro::Task<bool>(QString id)> deletePlatform;
    // an Apple ID authorisation code; nothing when the sign-in failed, was cancelled or is missing
    std::function<QCoro::Task<std::optional<QString>>()> appleSignIn;
    // the clipboard's plain text (nothing when it holds none) and a new plain text for it
    std::function<std::optional<QString>()> readClipboard;
    std::function<void(QString text)> writeClipboard;
    // the bytes at an http(s) address; nothing when the download failed
    std::function<QCoro::Task<std::optional<QByteArray>>(QString url)> downloadBytes;
    // a pause of the page's flows (the wait before a list reloads)
    std::function<QCoro::Task<void>(int ms)> wait;

    static MineServices real();
};

// Where the personal pages go. The window's router fills it (mine_pages.cpp); tests record.
struct MineNavigator {
    // opens a route; onReturn runs when it is popped again
    std::function<void(const QString& route, const QVariant& arguments, std::function<void()> onReturn)>
        toNamed;
    // one step back
    std::function<void()> back;
    // pops routes until the main window is on top
    std::function<void()> backToMain;
    // the confirm dialog: "取消" closes it, "确定" closes it and runs onConfirm
    std::function<void(const QString& title, const QString& content, std::function<void()> onConfirm)>
        confirm;

    void open(const QString& route, const QVariant& arguments = {},
              std::function<void()> onReturn = {}) const {
        if (toNamed)
            toNamed(route, arguments, std::move(onReturn));
    }
    static MineNavigator router();
};

namespace MineAccount {
// Ends the session on the service first (silent, at most kLogoutWaitMs), then locally whatever
// the answer.
inline constexpr int kLogoutWaitMs = 2000;
QCoro::Task<void> logout(std::function<QCoro::Task<void>()> logoutOnServer);
QCoro::Task<void> logout();
} // namespace MineAccount
