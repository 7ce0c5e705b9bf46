#pragma once
// What the personal pages of the phone layout need from the machine and the window: file picking,
// the upload, the cache, the clipboard and navigation. Controllers take it by value; real() is the
// app's, tests pass fakes. Their requests go through the user, common and auth providers.
#include <QCoro/QCoroTask>
#include <QVariant>
#include <functional>
#include <optional>

struct MineActions {
    using Progress = std::function<void(qint64 sent, qint64 total)>;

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
    // an Apple ID authorisation code; nothing when the sign-in failed, was cancelled or is missing
    std::function<QCoro::Task<std::optional<QString>>()> appleSignIn;
    // the clipboard's plain text (nothing when it holds none) and a new plain text for it
    std::function<std::optional<QString>()> readClipboard;
    std::function<void(QString text)> writeClipboard;
    // the bytes at an http(s) address; nothing when the download failed
    std::function<QCoro::Task<std::optional<QByteArray>>(QString url)> downloadBytes;
    // a pause of the page's flows (the wait before a list reloads)
    std::function<QCoro::Task<void>(int ms)> wait;

    static MineActions real();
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
// Ends the session on the service first (silent, at most kLogoutWaitMs, through the auth
// provider), then locally whatever the answer.
inline constexpr int kLogoutWaitMs = 2000;
QCoro::Task<void> logout();
} // namespace MineAccount
