#pragma once
// The one success and one failure sequence that every login path ends in: store the token,
// fetch the user, store the user and the consent, raise the login flag, greet and close. The
// paths differ only in how they greet and whether a failed user request names a reason.
#include "common/utils/json_util.h"
#include "model/user/user_model_entity.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

struct AuthLoginResponseEntity;

// How a login or phone path shows its success message; empty: the network layer's toast.
using ShowSuccess = std::function<void(const QString&)>;
// Shows a login or phone path's success message through show, or with the network layer's toast
// when show is empty.
void showLoginSuccess(const ShowSuccess& show, const QString& text);

class LoginSequence {
public:
    enum class Path {
        DialogSms,
        DialogWechat,
        PageSms,
        PageOpenPlatform,
    };
    static inline const QString kFailed = QStringLiteral("登录失败");
    static inline const QString kSucceeded = QStringLiteral("登录成功");

    // isOpen: whether the surface that started the login is still showing; close: closes it. The
    // user is asked of the user provider.
    LoginSequence(Path path, std::function<bool()> isOpen, std::function<void()> close,
                  ShowSuccess showSuccess = {});
    // For a dialog's or page's logic that has isClosed() and a closeRequested() signal.
    template <class Surface>
    static LoginSequence forSurface(Surface* surface, Path path, ShowSuccess showSuccess = {}) {
        QPointer<Surface> guard(surface);
        return LoginSequence(
            path, [guard] { return guard && !guard->isClosed(); },
            [guard] {
                if (guard)
                    Q_EMIT guard->closeRequested();
            },
            std::move(showSuccess));
    }

    // Runs the success sequence with the reply's "accessToken"; a reply without a usable one
    // runs the failure sequence with a reason. True when the user is logged in afterwards.
    QCoro::Task<bool> onLoginSuccessAtResponse(std::optional<Json> reply);
    // The same for an open-platform login's answer.
    QCoro::Task<bool> onAuthLoginResponse(AuthLoginResponseEntity reply);
    QCoro::Task<bool> succeed(QString token);
    QCoro::Task<void> fail(QString reason = {});

    // Stores the user and the consent in the session and the preferences (writes not awaited).
    static void initUserInfo(const UserModelEntity& user);

private:
    bool isSms() const { return m_path == Path::DialogSms || m_path == Path::PageSms; }
    bool isPage() const { return m_path == Path::PageSms || m_path == Path::PageOpenPlatform; }
    QCoro::Task<void> updateAccessToken(QString token);
    QCoro::Task<void> cleanAccessTokenWhenLoginFail();

    Path m_path;
    std::function<bool()> m_isOpen;
    std::function<void()> m_close;
    ShowSuccess m_showSuccess;
};
