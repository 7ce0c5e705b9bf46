#pragma once
// The WeChat half of binding an open-platform account, shared by the two platform pages: the
// request and what an answer means for the page whose client sent it.
#include <QString>
#include <functional>

class WeChatClient;
struct WeChatResponse;

namespace PlatformWechatAuth {
inline const QString kScope = QStringLiteral("snsapi_userinfo");

// Sends the request; shows "没有安装微信，请安装微信后使用该功能" when it could not be sent.
bool authorize(WeChatClient& client);
// An answer from the stream: only authorisation answers to this client's own requests count;
// code 0 binds with its code, -4 and -2 tell the user, any other code does nothing.
void answer(WeChatClient& client, const WeChatResponse& response, const std::function<void(QString)>& bind);
} // namespace PlatformWechatAuth
