/*
 * Runs the settings page: it measures and clears the cache, remembers the message switch, and
 * decides by the login state which rows appear and where a tap leads. Taps arrive as plain
 * methods, which either open a route or start a detached coroutine. Results go back through the
 * state, whose cacheSize the page listens to. Since the page can close during a wait, the
 * coroutines that use the controller afterwards first check a QPointer and then m_closed.
 */
#include "page/tabbar/tabbar_mine/mine_setting/mine_setting_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/router/app_routes.h"
#include "common/service/sp_service.h"
#include "page/agreement/agreements_logic.h"
#include "page/login/login_routes.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"

#include <QPointer>

// The default navigator is empty, so its functions may be unset: open() tests toNamed itself,
// while confirm and back are tested here before use.
MineSettingLogic::MineSettingLogic(MineActions services, MineNavigator navigator)
    : m_services(std::move(services))
    , m_navigator(std::move(navigator)) {}

void MineSettingLogic::onReady() {
    startDetached(init(), QStringLiteral("settings: cache size"));
}

QCoro::Task<void> MineSettingLogic::init() {
    QPointer<MineSettingLogic> self(this);
    // a copy: the page may close while the size is computed
    const auto measure = m_services.cacheSize;
    if (!measure)
        co_return;
    const QString size = co_await measure();
    // The pointer is tested first, because m_closed is a member and can be read only while the
    // object lives. The flag covers a controller that is closed but not yet destroyed.
    if (!self || m_closed)
        co_return;
    state.cacheSize.set(size);
}

bool MineSettingLogic::isLogin() {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    return bloc && bloc->isLogin();
}

std::vector<MineSettingLogic::Row> MineSettingLogic::accountRows() {
    // A guest gets one row with all corners rounded. After login there are two, the first rounded
    // at the top and the second at the bottom, so together they form one card.
    if (!isLogin())
        return {{QStringLiteral("个人资料"), Corners::all, &MineSettingLogic::toEditPage}};
    return {{QStringLiteral("个人资料"), Corners::top, &MineSettingLogic::toEditPage},
            {QStringLiteral("平台账号管理"), Corners::bottom, &MineSettingLogic::toPlatformManagerPage}};
}

bool MineSettingLogic::messageSwitchValue() {
    SpService* sp = Get::find<SpService>();
    // A missing service and a missing preference both mean on.
    return sp ? sp->getBool(SpKeys::kMessageSwitch, true) : true;
}

bool MineSettingLogic::switchValue() {
    // The preference is read once and then kept, so rebuilding the page shows the user's last
    // choice and not the stored value again.
    if (!state.switchShown)
        state.switchShown = messageSwitchValue();
    return *state.switchShown;
}

void MineSettingLogic::toEditPage() {
    // The profile row is shown to guests too, and for them it leads to the login page.
    if (isLogin())
        m_navigator.open(MineRoutes::userInfoSettingPage.path);
    else
        toLoginPage();
}

void MineSettingLogic::toPlatformManagerPage() {
    m_navigator.open(MineRoutes::platformAccountManagerPage.path);
}

void MineSettingLogic::toServiceArgument() {
    m_navigator.open(AppRoutes::agreementsPage.path,
                     QVariant::fromValue(AgreementsType::serviceAgreementType));
}

void MineSettingLogic::toPrivate() {
    m_navigator.open(AppRoutes::agreementsPage.path,
                     QVariant::fromValue(AgreementsType::privateAgreementType));
}

void MineSettingLogic::prepareClean() {
    QPointer<MineSettingLogic> self(this);
    auto onConfirm = [self] {
        // The dialog can outlive the controller, so confirming after it has gone starts nothing.
        if (self)
            startDetached(self->clean(), QStringLiteral("settings: clear cache"));
    };
    if (m_navigator.confirm)
        m_navigator.confirm(QStringLiteral("清除缓存"), QStringLiteral("本地缓存的内容将被清理"), onConfirm);
}

QCoro::Task<void> MineSettingLogic::clean() {
    UiHooks::loading();
    // Blanks the old size at once. It is not measured again here, so the row stays without a value
    // until something sets it.
    state.cacheSize.set(QString());
    // the clearing goes on if the page closes meanwhile; only its message is shown then
    const auto clear = m_services.clearCache;
    // no co_await inside ?: (GCC 12 mishandles the temporaries of such a branch)
    QString message = QStringLiteral("清理成功");
    // Nothing after this wait touches a member, which is why the coroutine needs no QPointer.
    // Without a clear hook the default message is shown.
    if (clear)
        message = co_await clear();
    UiHooks::dismiss();
    UiHooks::toast(message);
}

void MineSettingLogic::toCloseAccountPage() {
    m_navigator.open(MineRoutes::closeAccountPage.path);
}

void MineSettingLogic::messageSwitch(bool value) {
    // The choice is recorded before the request starts, so a rebuild during the wait already shows
    // it. A failed request leaves it as chosen.
    state.switchShown = value;
    startDetached(sendMessageSwitch(value), QStringLiteral("settings: message switch"));
}

QCoro::Task<void> MineSettingLogic::sendMessageSwitch(bool value) {
    QPointer<MineSettingLogic> self(this);
    // PATCH of "kMessageSwitch" with "true" or "false"
    const bool ok = co_await api::call(&ApiUserProvider::updateUserSetting,
                                       Json(value ? QStringLiteral("true") : QStringLiteral("false")));
    // The refresh needs both a successful answer and a page that is still open.
    if (ok && self && !m_closed)
        update({QStringLiteral("messageSwitch")});
}

void MineSettingLogic::onBottomActionTap() {
    if (isLogin())
        startDetached(logout(), QStringLiteral("settings: logout"));
    else
        toLoginPage();
}

QCoro::Task<void> MineSettingLogic::logout() {
    QPointer<MineSettingLogic> self(this);
    // A copy held by the coroutine stays valid across the wait, whatever happens to the
    // controller.
    const MineNavigator navigator = m_navigator;
    co_await MineAccount::logout();
    // Going back only while this page is open keeps a late answer from popping some other page.
    if (self && !m_closed && navigator.back)
        navigator.back();
}

void MineSettingLogic::toLoginPage() {
    m_navigator.open(LoginRoutes::loginPage.path);
}
