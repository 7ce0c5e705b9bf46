#pragma once
#include <QString>
#include <QVariantMap>
#include <vector>

// The focus of a text field as the controller sees it; the view mirrors the field into it and
// drops the field's focus when the controller asks.
struct ToolFocusNode {
    bool hasFocus = false;
};

struct ToolsDesktopRootViewState {
    struct Platform {
        QString name;
        QString icon; // file name under "/images/platforms/" on the app-asset host
    };
    static std::vector<Platform> defaultPlatforms() {
        return {{QStringLiteral("抖音"), QStringLiteral("platform_douyin.png")},
                {QStringLiteral("快手"), QStringLiteral("platform_kuaishou.png")},
                {QStringLiteral("小红书"), QStringLiteral("platform_xiaohongshu.png")},
                {QStringLiteral("西瓜"), QStringLiteral("platform_xigua.png")},
                {QStringLiteral("头条"), QStringLiteral("platform_toutiao.png")},
                {QStringLiteral("微博"), QStringLiteral("platform_sina.png")},
                {QStringLiteral("剪映"), QStringLiteral("platform_jianying.png")},
                {QStringLiteral("TikTok"), QStringLiteral("platform_tiktok.png")}};
    }

    std::vector<Platform> platforms = defaultPlatforms();
    QString linkController; // the link field's text
    ToolFocusNode linkFocusNode;
    bool songExampleHidden = true;
    bool songUploadDimmed = false;
    bool mattingUploadDimmed = false;
    bool showResult = false;
    QString recognisedText;
    bool isVideo = false;
    QVariantMap result;
    // Counts the results set by runs, so the panel knows when its result view must start afresh
    // instead of showing the controllers of an earlier result.
    int resultSerial = 0;
    // The result whose view (and the view's own controllers) the panel made last.
    int resultViewSerial = 0;
};
