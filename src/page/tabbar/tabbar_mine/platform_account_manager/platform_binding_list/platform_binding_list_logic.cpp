/*
 * Keeps the list of accounts bound on one platform, ended by an add row, and runs binding and
 * unbinding against the service. onInit() reads the platform from the route arguments before
 * onReady() registers the WeChat listener and starts the first refresh(). A bind gets its code
 * either from that listener or from the Apple sign-in, and both paths meet in
 * bindAtResponseEntity(). Binding and unbinding do not edit the list themselves: after a success
 * they wait and then call refresh(). Before a coroutine touches members again after a suspension,
 * it checks that the logic is still alive and open.
 */
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_binding_list/platform_binding_list_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/login_logic.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_wechat_auth.h"

#include <QPointer>
#include <QVariantMap>

PlatformBindingListLogic::PlatformBindingListLogic(QVariant arguments, MineActions services,
                                                   MineNavigator navigator)
    : m_arguments(std::move(arguments))
    , m_services(std::move(services))
    , m_navigator(std::move(navigator)) {}

void PlatformBindingListLogic::onInit() {
    const int type = m_arguments.typeId();
    // Arguments that are no map leave m_argumentsValid false, and refresh() then sends no request.
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        return;
    m_argumentsValid = true;
    const QVariantMap args = m_arguments.toMap();
    const QVariant name = args.value(QStringLiteral("name"));
    // A name that is missing or no string leaves the default title in place.
    if (name.typeId() == QMetaType::QString)
        state.name = name.toString();
    const QVariant platform = args.value(QStringLiteral("platform"));
    if (platform.typeId() == QMetaType::QString)
        state.platform = platform.toString();
}

void PlatformBindingListLogic::onReady() {
    QPointer<PlatformBindingListLogic> self(this);
    state.responseListener = state.client->addListener([self](const WeChatResponse& r) {
        if (!self || self->m_closed)
            return;
        PlatformWechatAuth::answer(*self->state.client, r, [self](const QString& code) {
            ShareResponseEntity e;
            e.data = Json{{"code", code}};
            startDetached(self->bindAtResponseEntity(std::move(e)), QStringLiteral("platform bind"));
        });
    });
    startDetached(refresh(), QStringLiteral("platform bind list"));
}

void PlatformBindingListLogic::onClose() {
    m_closed = true;
    state.client->removeListener(state.responseListener);
}

void PlatformBindingListLogic::setRows(std::vector<AuthPlatformBindingEntity> accounts) {
    std::vector<PlatformBindingItemEntity> rows;
    rows.reserve(accounts.size() + 1);
    for (AuthPlatformBindingEntity& a : accounts)
        rows.push_back({std::move(a), false});
    // The add row comes last even with no accounts: two accounts give three rows, none gives one.
    rows.push_back({std::nullopt, true});
    state.list.set(std::move(rows));
}

QCoro::Task<void> PlatformBindingListLogic::refresh() {
    QPointer<PlatformBindingListLogic> self(this);
    // arguments that are not a map name no platform to ask about
    if (!m_argumentsValid) {
        setRows({});
        co_return;
    }
    UiHooks::loading();
    std::optional<std::vector<AuthPlatformBindingEntity>> reply =
        co_await api::call(&ApiAuthProvider::getUserBindList, state.platform.value_or(QString()));
    if (!self || m_closed)
        co_return;
    // only the indicator: a failure's message stays on screen
    UiHooks::dismiss();
    // A failed request clears the accounts and leaves only the add row.
    setRows(reply ? std::move(*reply) : std::vector<AuthPlatformBindingEntity>{});
}

QString PlatformBindingListLogic::getPlatformTypeName() const {
    // An absent platform compares unequal to both names and so ends in the empty string.
    if (state.platform == QStringLiteral("wechat"))
        return QStringLiteral("wechat_app");
    if (state.platform == QStringLiteral("apple"))
        return QStringLiteral("apple_app");
    return QString();
}

void PlatformBindingListLogic::bindTap() {
    if (m_closed)
        return;
    // Only apple has its own sign-in; every other platform value, an absent one included, goes to
    // WeChat.
    if (getPlatformTypeName() == QStringLiteral("apple_app"))
        startDetached(appleAuthorize(), QStringLiteral("apple authorisation"));
    else
        PlatformWechatAuth::authorize(*state.client);
}

QCoro::Task<void> PlatformBindingListLogic::appleAuthorize() {
    QPointer<PlatformBindingListLogic> self(this);
    // The local copy keeps the callable alive across the suspension, even if the logic is
    // destroyed meanwhile.
    const auto signIn = m_services.appleSignIn;
    if (!signIn)
        co_return;
    const std::optional<QString> code = co_await signIn();
    // failed or cancelled: no message
    if (!code || !self || m_closed)
        co_return;
    // An empty code is handled apart from an absent one: here the user is told that no code came
    // back.
    if (code->isEmpty()) {
        UiHooks::toast(QStringLiteral("授权失败,未获取到code"));
        co_return;
    }
    ShareResponseEntity e;
    e.data = Json{{"code", *code}};
    co_await bindAtResponseEntity(std::move(e));
}

QCoro::Task<void> PlatformBindingListLogic::bindAtResponseEntity(ShareResponseEntity result) {
    QPointer<PlatformBindingListLogic> self(this);
    const auto wait = m_services.wait;
    const Json* code = result.data && result.data->is_object() ? json::find(*result.data, "code") : nullptr;
    if (!code || m_closed)
        co_return;
    UiHooks::loading();
    Json params = Json::object();
    params["type"] = getPlatformTypeName();
    params["code"] = *code;
    const bool ok = co_await api::call(&ApiAuthProvider::bindNewPlatformAtParam, std::move(params));
    // refused: the service's message has replaced the indicator
    if (!ok || !self || m_closed)
        co_return;
    UiHooks::dismiss();
    UiHooks::toast(QStringLiteral("绑定成功"));
    // The reload starts 1000 ms after the toast, or at once when no wait action is set.
    if (wait)
        co_await wait(kReloadDelayMs);
    // A second check, since the logic can be closed during the delay as well.
    if (!self || m_closed)
        co_return;
    co_await refresh();
}

void PlatformBindingListLogic::deleteTapAtIndex(int index) {
    QPointer<PlatformBindingListLogic> self(this);
    auto confirmed = [self, index] {
        if (self)
            startDetached(self->deleteAtIndex(index), QStringLiteral("platform unbind"));
    };
    // Without a confirm action nothing is unbound, as the deletion starts only from the callback.
    if (m_navigator.confirm)
        m_navigator.confirm(QStringLiteral("解绑账号"), QStringLiteral("是否确定解绑账号"), confirmed);
}

QCoro::Task<void> PlatformBindingListLogic::deleteAtIndex(int index) {
    QPointer<PlatformBindingListLogic> self(this);
    const auto wait = m_services.wait;
    const std::vector<PlatformBindingItemEntity>& rows = state.list();
    if (index < 0 || index >= static_cast<int>(rows.size()) || m_closed)
        co_return;
    const std::optional<AuthPlatformBindingEntity>& account = rows[size_t(index)].bindingEntity;
    // The add row has no account, so its index ends here; with two accounts that is index 2.
    if (!account || !account->id)
        co_return;
    // The id is copied out before the request, because account refers into the list and a
    // refresh() during the suspension can replace its rows.
    const QString id = QString::number(*account->id);
    UiHooks::loading();
    const bool ok = co_await api::call(&ApiAuthProvider::deletePlatformAtId, id);
    // refused: the service's message stays and the list is unchanged
    if (!ok || !self || m_closed)
        co_return;
    UiHooks::dismiss();
    UiHooks::toast(QStringLiteral("解除成功"));
    if (wait)
        co_await wait(kReloadDelayMs);
    if (!self || m_closed)
        co_return;
    co_await refresh();
}
