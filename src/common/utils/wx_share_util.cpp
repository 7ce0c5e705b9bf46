/*
 * Sends pictures, texts and customer-service requests to the one WeChatSdk in use. Both share
 * calls first check that WeChat is installed and stop with a toast if it is not.
 */
#include "common/utils/wx_share_util.h"

#include "common/global/global.h"
#include "common/http/ui_hooks.h"
#include "common/utils/string_util.h"

#include <QFileInfo>
#include <QUrl>

namespace {
std::unique_ptr<WeChatSdk>& slot() {
    static std::unique_ptr<WeChatSdk> sdk;
    return sdk;
}
QString suffixOf(const QString& address) {
    // path() leaves out the query, so "a.png?imageView2/format/webp" gives "png", and a thumbnail
    // has the same suffix as its source.
    return QFileInfo(QUrl(address).path()).suffix();
}
bool installed() {
    if (WeChatSdk::instance().isWXAppInstalled())
        return true;
    UiHooks::toast(QStringLiteral("请先安装微信"));
    return false;
}
} // namespace

WeChatSdk& WeChatSdk::instance() {
    if (!slot())
        slot() = std::make_unique<NoWeChatSdk>();
    return *slot();
}

void WeChatSdk::setInstance(std::unique_ptr<WeChatSdk> sdk) {
    // The previous SDK is destroyed here, so references to it end; after null, instance() builds a
    // NoWeChatSdk again.
    slot() = std::move(sdk);
}

void WXShareUtil::shareImage(WeChatScene scene, const QString& path) {
    if (!installed())
        return;
    const QString source = StringUtil::oss(path);
    const QString thumb = StringUtil::thumbnail(source);
    WeChatSdk::instance().shareImage(source, suffixOf(source), thumb, suffixOf(thumb), scene, true);
}

void WXShareUtil::shareWords(const QString& text) {
    if (!installed())
        return;
    // One text serves as content, title and description.
    WeChatSdk::instance().shareText(text, text, text, WeChatScene::timeline);
}

// Unlike the share calls this skips installed(), so a missing WeChat brings up no toast.
void WXShareUtil::openCustomerServiceChat() {
    // the outcome is not shown
    WeChatSdk::instance().openCustomerServiceChat(
        Global::setting(QStringLiteral("weChatCorpId"), QStringLiteral("MIVORA_WECHAT_CORP_ID"), QString()),
        Global::setting(QStringLiteral("weChatServiceUrl"), QStringLiteral("MIVORA_WECHAT_SERVICE_URL"),
                        QString()));
}
