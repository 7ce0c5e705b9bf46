/*
 * Loads the session from the preferences, keeps ThemeConfig in step with its theme colour and ends
 * the login. Building a GlobalState also requests the service's settings, which takes effect only
 * if the requestSettings hook was set before. Logout resets the state in memory at once, while
 * detached tasks remove the stored keys.
 */
#include "common/global/global_bloc.h"

#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/service/sp_service.h"
#include "res/theme_config.h"

GlobalState::GlobalState() {
    SpService& sp = SpService::to();
    const auto& themes = UiColors::themeColorSupport();
    qint64 index = sp.getInt(SpKeys::kThemeColorIndex);
    // A stored index outside the list, such as -1 or the list's own size, becomes 0, so the list
    // must not be empty.
    if (index < 0 || index >= static_cast<qint64>(themes.size()))
        index = 0;
    themeColor.set(themes[static_cast<size_t>(index)].swatch);
    privacyAuthorized = sp.getBool(SpKeys::kPrivacyAuthorization);
    accessToken = sp.getString(SpKeys::kAppToken);
    isLogin.set(!accessToken.isEmpty());
    cookie = sp.getString(SpKeys::kAppCookie);
    const Json user = sp.getObject(SpKeys::kUserInfo);
    userInfo.set(user.is_null() ? UserModelEntity{} : UserModelEntity::fromJson(user));
    getLegalValue();
}

void GlobalState::getLegalValue() {
    legalValueRequested.set(true);
    if (requestSettings)
        requestSettings();
}

GlobalBloc::GlobalBloc(std::unique_ptr<GlobalState> state)
    : m_state(std::move(state)) {
    // listen() reports only later changes, so the present colour is handed over first.
    ThemeConfig::setThemeColor(themeColor());
    m_state->themeColor.listen(this, [this] { ThemeConfig::setThemeColor(themeColor()); });
}

GlobalBloc::~GlobalBloc() {
    ThemeConfig::resetThemeColor();
}

GlobalBloc& GlobalBloc::to() {
    return Get::require<GlobalBloc>();
}

// Nothing is awaited here, so the session is already reset when the call returns.
QCoro::Task<void> GlobalBloc::logout() {
    SpService& sp = SpService::to();
    // Removals are not awaited: logout never waits on storage.
    for (const QString& key : {SpKeys::kUserInfo, SpKeys::kAppToken, SpKeys::kPrivacyAuthorization})
        startDetached(sp.remove(key), QStringLiteral("logout: remove ") + key);
    m_state->userInfo.set(UserModelEntity{});
    m_state->accessToken.clear();
    m_state->endingSession = false;
    m_state->privacyAuthorized = false;
    if (deleteTokenInterceptors)
        deleteTokenInterceptors();
    // Set after the token is cleared and the interceptor hook has run, so listeners to isLogin
    // find both done.
    m_state->isLogin.set(false);
    co_return;
}
