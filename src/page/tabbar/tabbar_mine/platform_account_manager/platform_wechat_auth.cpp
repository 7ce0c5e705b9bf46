/*
 * Sends a WeChat authorisation request and later turns the matching answer into a call of the bind
 * callback or a toast.
 */
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_wechat_auth.h"

#include "common/http/ui_hooks.h"
#include "common/utils/wechat_auth_client.h"

bool PlatformWechatAuth::authorize(WeChatClient& client) {
    if (client.sendAuth(kScope))
        return true;
    UiHooks::toast(QStringLiteral("没有安装微信，请安装微信后使用该功能"));
    return false;
}

void PlatformWechatAuth::answer(WeChatClient& client, const WeChatResponse& response,
                                const std::function<void(QString)>& bind) {
    // The kind is tested first, so a response of another kind returns before takeState() is called
    // on the client.
    if (response.kind != WeChatResponse::Kind::auth || !client.takeState(response.state))
        return;
    switch (response.errCode) {
    case 0:
        if (bind)
            bind(response.code);
        break;
    case -4:
        UiHooks::toast(QStringLiteral("用户拒绝授权"));
        break;
    case -2:
        UiHooks::toast(QStringLiteral("用户取消授权"));
        break;
    default:
        break;
    }
}
