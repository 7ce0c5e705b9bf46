/*
 * Turns a login reply into a logged-in session: stores the access token, loads the user, publishes
 * the user and the login flag, reports success and closes the surface. The token interceptors are
 * in place before the user request goes out. onAuthLoginResponse only reshapes its reply and joins
 * the same path, and both failure cases go through fail, which takes the token out again. Services
 * are looked up at each use, and one that is not registered is skipped.
 */
#include "page/login/logic/login_sequence.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/http/ui_hooks.h"
#include "common/service/sp_service.h"
#include "model/login/auth_login_response_entity.h"
#include "page/login/logic/login_checks.h"

void showLoginSuccess(const ShowSuccess& show, const QString& text) {
    if (show)
        show(text);
    else
        UiHooks::toast(text);
}

LoginSequence::LoginSequence(Path path, std::function<bool()> isOpen, std::function<void()> close,
                             ShowSuccess showSuccess)
    : m_path(path)
    , m_isOpen(std::move(isOpen))
    , m_close(std::move(close))
    , m_showSuccess(std::move(showSuccess)) {}

QCoro::Task<bool> LoginSequence::onLoginSuccessAtResponse(std::optional<Json> reply) {
    const std::optional<QString> token = LoginChecks::accessTokenOf(reply);
    if (!token) {
        co_await fail(kFailed);
        co_return false;
    }
    co_return co_await succeed(*token);
}

QCoro::Task<bool> LoginSequence::onAuthLoginResponse(AuthLoginResponseEntity reply) {
    std::optional<Json> data;
    // Without a token the data stays empty, and the login fails just like a reply that carries
    // none.
    if (reply.accessToken)
        data = Json{{"accessToken", *reply.accessToken}};
    co_return co_await onLoginSuccessAtResponse(std::move(data));
}

QCoro::Task<bool> LoginSequence::succeed(QString token) {
    co_await updateAccessToken(std::move(token));
    const std::optional<Json> reply = co_await api::call(&ApiUserProvider::getUserInfo);
    // Asked after the waits, since the surface may have closed meanwhile; without a callback it
    // counts as open.
    const bool open = !m_isOpen || m_isOpen();
    // An SMS login ends here without a message, as it passes an empty reason; the other paths show
    // the failure toast.
    if (!reply || !reply->is_object() || !open) {
        // a closed surface still drops the token it stored
        co_await fail(isSms() ? QString() : kFailed);
        co_return false;
    }
    // The user is set before isLogin, so code reacting to the flag finds the new user already
    // there.
    initUserInfo(UserModelEntity::fromJson(*reply));
    if (GlobalBloc* bloc = Get::find<GlobalBloc>())
        bloc->state().isLogin.set(true);
    if (isSms())
        showLoginSuccess(m_showSuccess, kSucceeded);
    else
        UiHooks::toast(kSucceeded);
    if (m_close)
        m_close();
    co_return true;
}

QCoro::Task<void> LoginSequence::fail(QString reason) {
    co_await cleanAccessTokenWhenLoginFail();
    if (!reason.isEmpty())
        UiHooks::toast(kFailed);
}

void LoginSequence::initUserInfo(const UserModelEntity& user) {
    if (Get::isRegistered<SpService>()) {
        // Both writes run detached, so the session state below changes without waiting for
        // storage.
        startDetached(SpService::to().setObject(SpKeys::kUserInfo, user.toJson()),
                      QStringLiteral("kUserInfo"));
        startDetached(SpService::to().setBool(SpKeys::kPrivacyAuthorization, true),
                      QStringLiteral("kPrivacyAuthorization"));
    }
    if (GlobalBloc* bloc = Get::find<GlobalBloc>()) {
        bloc->state().userInfo.set(user);
        bloc->state().privacyAuthorized = true;
    }
}

QCoro::Task<void> LoginSequence::updateAccessToken(QString token) {
    // The interceptors come last because setTokenInterceptors is handed no token: storage and
    // session must hold the new one by then.
    if (Get::isRegistered<SpService>())
        co_await SpService::to().setString(SpKeys::kAppToken, token);
    if (GlobalBloc* bloc = Get::find<GlobalBloc>())
        bloc->state().accessToken = token;
    if (Get::isRegistered<DioUtil>())
        DioUtil::to().setTokenInterceptors();
}

QCoro::Task<void> LoginSequence::cleanAccessTokenWhenLoginFail() {
    if (Get::isRegistered<SpService>())
        co_await SpService::to().remove(SpKeys::kAppToken);
    if (GlobalBloc* bloc = Get::find<GlobalBloc>()) {
        bloc->state().accessToken.clear();
        // A failure on the other paths leaves isLogin as it was.
        if (isPage())
            bloc->state().isLogin.set(false);
    }
    if (Get::isRegistered<DioUtil>())
        DioUtil::to().deleteTokenInterceptors();
}
