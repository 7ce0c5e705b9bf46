/*
 * Leads from the tool's entry to the song-list editor and to its tutorial. The editor is opened
 * either with text recognised from a picture, as type "0", or empty for sorting, as type "1". Both
 * ways pass a map whose keys "data" and "type" are read by the editor's controller in onReady, so
 * the names must match there.
 */
#include "page/tool/text_extract/text_extract_logic.h"

#include "common/api/api_service.h"
#include "common/api/api_tool_provider.h"
#include "common/utils/string_util.h"
#include "page/tool/tool_help_center/tool_help_center_logic.h"
#include "page/tool/tool_routes.h"

TextExtractLogic::TextExtractLogic(ToolFlowActions deps, QObject* parent)
    : Logic(parent)
    , m_deps(deps.withDefaults()) {}

QCoro::Task<void> TextExtractLogic::onTap() {
    return run(QPointer<TextExtractLogic>(this), m_deps);
}

// Takes its arguments by value: they live in the coroutine, so the actions stay usable even if the
// controller is deleted during the wait.
QCoro::Task<void> TextExtractLogic::run(QPointer<TextExtractLogic> self, ToolFlowActions d) {
    const std::optional<ImageToTextEntity> record = co_await ToolFlow::pickAndRecognise(d);
    // Ends quietly when there is no record, or when the controller went away meanwhile.
    if (!record || !self)
        co_return;
    d.toNamed(ToolRoutes::textExtractEditorPage.path,
              QVariantMap{{QStringLiteral("data"), ToolFlow::songListText(*record, true)},
                          {QStringLiteral("type"), QStringLiteral("0")}});
}

void TextExtractLogic::toSortPage() {
    m_deps.toNamed(
        ToolRoutes::textExtractEditorPage.path,
        QVariantMap{{QStringLiteral("data"), QString()}, {QStringLiteral("type"), QStringLiteral("1")}});
}

void TextExtractLogic::toHelperCenterPage() {
    using namespace HelperRuns;
    HelperEntity tutorial;
    tutorial.title = QStringLiteral("如何识别歌单");
    tutorial.items = {
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/text_extract_0.png")),
         {accent(QStringLiteral("上传 ")), dark(QStringLiteral("选择想要提取的图片"))}},
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/text_extract_1.png")),
         {accent(QStringLiteral("查验 ")), dark(QStringLiteral("提取完成的内容"))}},
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/text_extract_2.png")),
         {dark(QStringLiteral("选择")), accent(QStringLiteral(" 排序方式"))}},
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/text_extract_5.png")),
         {dark(QStringLiteral("最后选择")), accent(QStringLiteral(" 复制全文 ")),
          dark(QStringLiteral("即可"))}},
    };
    // Wrapped in a QVariant, so the page must unpack exactly a HelperEntity.
    m_deps.toNamed(ToolRoutes::helperCenter.path, QVariant::fromValue(tutorial));
}
