/*
 * Loads the binding summaries of two platforms and starts a WeChat binding when an unbound row is
 * tapped. The tap only asks for authorisation; the code comes back through the listener registered
 * in onReady() and goes to the bind request, and a successful bind reloads the summaries. Each
 * coroutine checks after its request that the logic still exists and is open.
 */
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_account_manager_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/login_logic.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_wechat_auth.h"

#include <QPointer>

PlatformAccountManagerLogic::PlatformAccountManagerLogic(MineActions services)
    : m_services(std::move(services)) {}

void PlatformAccountManagerLogic::onReady() {
    QPointer<PlatformAccountManagerLogic> self(this);
    state.responseListener = state.client->addListener([self](const WeChatResponse& r) {
        if (!self || self->m_closed)
            return;
        PlatformWechatAuth::answer(*self->state.client, r, [self](const QString& code) {
            ShareResponseEntity e;
            e.data = Json{{"code", code}};
            startDetached(self->bindAtResponseEntity(std::move(e), kBindType),
                          QStringLiteral("platform bind"));
        });
    });
    startDetached(onRequest(), QStringLiteral("platform summaries"));
}

void PlatformAccountManagerLogic::onClose() {
    m_closed = true;
    state.client->removeListener(state.responseListener);
}

QCoro::Task<void> PlatformAccountManagerLogic::onRequest() {
    QPointer<PlatformAccountManagerLogic> self(this);
    UiHooks::loading();
    const std::optional<Json> reply = co_await api::call(&ApiAuthProvider::getPlatformsBindingStatus);
    // self is tested first, because m_closed cannot be read once the logic is gone.
    if (!self || m_closed)
        co_return;
    // only the indicator: a failure's message stays on screen
    UiHooks::dismiss();
    // A failed or null reply keeps the previous summaries and triggers no update.
    if (!reply || reply->is_null())
        co_return;
    std::vector<Json> list;
    // The order fixes the indexes read by summaryAt(): 0 is wechat, 1 is apple. A reply holding
    // only a wechat object yields that object followed by {}.
    for (const char* platform : {"wechat", "apple"}) {
        const Json* v = reply->is_object() ? json::find(*reply, platform) : nullptr;
        list.push_back(v && !v->is_null() ? *v : Json::object());
    }
    state.bindStatusList = std::move(list);
    update();
}

Json PlatformAccountManagerLogic::summaryAt(int index) const {
    // An index out of range, which before the first reply means every index, gives {}, and
    // isBound() reads that as unbound.
    if (index < 0 || index >= static_cast<int>(state.bindStatusList.size()))
        return Json::object();
    return state.bindStatusList[size_t(index)];
}

bool PlatformAccountManagerLogic::isBound(const Json& summary) {
    return summary.is_object() && !summary.empty();
}

void PlatformAccountManagerLogic::didSelectedAtIndex(int index) {
    // row 0 is WeChat, the only row; a bound row's tap does nothing
    if (index != 0 || m_closed || isBound(summaryAt(index)))
        return;
    PlatformWechatAuth::authorize(*state.client);
}

QCoro::Task<void> PlatformAccountManagerLogic::bindAtResponseEntity(ShareResponseEntity result,
                                                                    QString type) {
    QPointer<PlatformAccountManagerLogic> self(this);
    const Json* code = result.data && result.data->is_object() ? json::find(*result.data, "code") : nullptr;
    // Without a code no request is sent and no indicator is shown.
    if (!code)
        co_return;
    UiHooks::loading();
    Json params = Json::object();
    params["type"] = type;
    params["code"] = *code;
    const bool ok = co_await api::call(&ApiAuthProvider::bindNewPlatformAtParam, std::move(params));
    // refused: the service's message has replaced the indicator
    if (!ok || !self || m_closed)
        co_return;
    UiHooks::toast(QStringLiteral("绑定成功"));
    // Reloads so that the row can show the account just bound.
    co_await onRequest();
}
