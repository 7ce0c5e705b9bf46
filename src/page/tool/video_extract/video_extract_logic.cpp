/*
 * Takes a pasted or typed link, has the extraction tool resolve it and opens the preview that fits
 * the result. onPaste() and onLinkChanged() fill linkController, which onExtract() hands to run()
 * along with copies of the actions. Everything outside the controller, such as the clipboard,
 * toasts and navigation, is reached through ToolFlowActions.
 */
#include "page/tool/video_extract/video_extract_logic.h"

#include "common/api/api_service.h"
#include "common/api/api_tool_provider.h"
#include "common/utils/string_util.h"
#include "page/tool/tool_help_center/tool_help_center_logic.h"
#include "page/tool/tool_routes.h"

VideoExtractLogic::VideoExtractLogic(ToolFlowActions deps, QObject* parent)
    : Logic(parent)
    , m_deps(deps.withDefaults()) {}

void VideoExtractLogic::onClose() {
    unfocusLink();
}

// Clears the flag and emits the signal even if the field had no focus.
void VideoExtractLogic::unfocusLink() {
    linkFocusNode.hasFocus = false;
    Q_EMIT linkFocusDropped();
}

void VideoExtractLogic::onPaste() {
    const std::optional<QString> text = ToolFlow::pastedLink(m_deps.clipboardText());
    // With no usable clipboard text the field keeps what it had.
    if (!text)
        return;
    linkController = *text;
    update({kLink});
}

QCoro::Task<void> VideoExtractLogic::onExtract() {
    unfocusLink();
    return run(QPointer<VideoExtractLogic>(this), m_deps, linkController);
}

// Static, with its parameters taken by value, so the coroutine owns the actions and text while it
// is suspended, even if the controller is destroyed. The QPointer then reads null and the run ends
// without a toast or a page.
QCoro::Task<void> VideoExtractLogic::run(QPointer<VideoExtractLogic> self, ToolFlowActions d, QString text) {
    const std::optional<ExtractResult> record = co_await ToolFlow::extract(d, text);
    if (!record || !self)
        co_return;
    const ToolFlow::ExtractOutcome found = ToolFlow::extractOutcome(*record);
    if (!found.isVideo) {
        // The route takes the addresses as a QVariantList; index 0 opens the first picture.
        QVariantList urls;
        for (const QString& u : found.urls)
            urls << u;
        d.toNamed(ToolRoutes::extractPhotosPreviewPage.path,
                  QVariantMap{{QStringLiteral("index"), 0}, {QStringLiteral("urlList"), urls}});
        co_return;
    }
    // A result can count as a video yet carry no address, which ends in a toast. Past this test
    // videoUrl can be dereferenced.
    if (!found.videoUrl) {
        d.toast(ToolFlow::kNoVideoLink);
        co_return;
    }
    d.toNamed(ToolRoutes::extractVideoPreviewPage.path,
              QVariantMap{{QStringLiteral("filePath"), *found.videoUrl},
                          {QStringLiteral("title"), ToolFlow::kPreviewTitle}});
}

void VideoExtractLogic::toHelperCenterPage() {
    using namespace HelperRuns;
    HelperEntity tutorial;
    tutorial.title = QStringLiteral("如何获取链接");
    tutorial.items = {
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/video_extract_0.png")),
         {dark(QStringLiteral("打开支持平台，点击")), accent(QStringLiteral(" 视频/图片的分享 ")),
          dark(QStringLiteral("按钮"))}},
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/video_extract_1.png")),
         {dark(QStringLiteral("点击")), accent(QStringLiteral(" 复制链接 ")), dark(QStringLiteral("按钮"))}},
    };
    // The whole tutorial travels as the route's argument, wrapped in a QVariant.
    m_deps.toNamed(ToolRoutes::helperCenter.path, QVariant::fromValue(tutorial));
}
