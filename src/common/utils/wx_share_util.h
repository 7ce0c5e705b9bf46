#pragma once
// Sharing to WeChat and its customer-service chat, through the WeChat SDK layer. This desktop has
// no WeChat SDK: the layer answers as the SDK does when the WeChat app is not installed, so every
// caller takes its "not installed" path.
#include <QString>
#include <memory>

enum class WeChatScene { session, timeline };

class WeChatSdk {
public:
    virtual ~WeChatSdk() = default;
    virtual bool isWXAppInstalled() = 0;
    virtual void shareImage(const QString& source, const QString& sourceSuffix, const QString& thumbnail,
                            const QString& thumbnailSuffix, WeChatScene scene, bool compressThumbnail) = 0;
    virtual void shareText(const QString& text, const QString& title, const QString& description,
                           WeChatScene scene) = 0;
    // false when the chat could not be opened
    virtual bool openCustomerServiceChat(const QString& corpId, const QString& url) = 0;
    // Asks the WeChat app for an authorisation code; false when the request could not be sent.
    // The answer comes later through WeChatResponseStream.
    virtual bool sendAuth(const QString& /*scope*/, const QString& /*state*/, bool /*nonAutomatic*/) {
        return false;
    }

    static WeChatSdk& instance();
    static void setInstance(std::unique_ptr<WeChatSdk> sdk);
};

// The layer on a machine without WeChat.
class NoWeChatSdk : public WeChatSdk {
public:
    bool isWXAppInstalled() override { return false; }
    void shareImage(const QString&, const QString&, const QString&, const QString&, WeChatScene,
                    bool) override {}
    void shareText(const QString&, const QString&, const QString&, WeChatScene) override {}
    bool openCustomerServiceChat(const QString&, const QString&) override { return false; }
};

class WXShareUtil {
public:
    // The picture stored at path on object storage; "请先安装微信" when WeChat is missing.
    static void shareImage(WeChatScene scene, const QString& path);
    // A text to Moments.
    static void shareWords(const QString& text);
    static void openCustomerServiceChat();
};
