/*
 * Takes a picked picture through upload and background removal to the preview page, and builds the
 * tutorial shown from the banner. A tap hands copies of the stored actions to a static coroutine,
 * which uploads the picture, sends its key to the matting call, and then either toasts a failure
 * or opens the preview route. The tutorial path is synchronous and only fills an entity that
 * travels as the route argument.
 */
#include "page/tool/matting/matting_logic.h"

#include "common/api/api_service.h"
#include "common/api/api_tool_provider.h"
#include "common/utils/string_util.h"
#include "page/tool/tool_help_center/tool_help_center_logic.h"
#include "page/tool/tool_routes.h"

MattingLogic::MattingLogic(ToolFlowActions deps, QObject* parent)
    : Logic(parent)
    , m_deps(deps.withDefaults()) {}

QCoro::Task<void> MattingLogic::onTap() {
    return run(QPointer<MattingLogic>(this), m_deps);
}

// Static, with the actions passed by value, so nothing here reads the controller's members after a
// suspension; self is only tested for being alive.
QCoro::Task<void> MattingLogic::run(QPointer<MattingLogic> self, ToolFlowActions d) {
    const auto uploadFailed = [d](const CosUploadResult&) { d.toast(ToolFlow::kUploadFailed); };
    const std::optional<QString> key = co_await ToolFlow::pickAndUpload(d, uploadFailed);
    // Without a key there is nothing to cut out, so the run ends before the matting call.
    if (!key)
        co_return;
    const std::optional<MattingImageEntity> record =
        co_await api::call(&ApiToolProvider::matting, ToolFlow::fileBody(*key));
    // Comes before the outcome is examined, so the success, failure and controller-gone paths all
    // pass through it.
    d.dismissLoading();
    // an answer without the cut-out's address has nothing to preview: a failure too
    const QString url = record ? ToolFlow::mattingUrl(*record) : QString();
    if (url.isEmpty()) {
        d.toast(ToolFlow::kMattingFailed);
        co_return;
    }
    // The controller may have been destroyed during the awaits. No page is opened then, though a
    // failure has already been toasted above.
    if (!self)
        co_return;
    d.toNamed(ToolRoutes::extractPhotosPreviewPage.path,
              QVariantMap{{QStringLiteral("index"), 0}, {QStringLiteral("urlList"), QVariantList{url}}});
}

void MattingLogic::toHelperCenterPage() {
    using namespace HelperRuns;
    HelperEntity tutorial;
    tutorial.title = QStringLiteral("如何抠图");
    tutorial.items = {
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/matting_0.png")),
         {accent(QStringLiteral("上传 ")), dark(QStringLiteral("选择想要去除背景的图片"))}},
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/matting_1.png")),
         {dark(QStringLiteral("去除完成之后")), accent(QStringLiteral(" 保存图片 ")),
          dark(QStringLiteral("即可"))}},
    };
    m_deps.toNamed(ToolRoutes::helperCenter.path, QVariant::fromValue(tutorial));
}
