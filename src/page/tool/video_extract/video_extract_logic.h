#pragma once
// The phone link-extraction page's controller ("/videoExtract").
#include "common/base/logic.h"
#include "page/tool/tools_desktop_root_view/tool_flow.h"
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_state.h"

struct VideoExtractState {};

class VideoExtractLogic : public Logic {
    Q_OBJECT
public:
    static inline const QString kLink = QStringLiteral("link");

    explicit VideoExtractLogic(ToolFlowActions deps = {}, QObject* parent = nullptr);

    VideoExtractState state;
    QString linkController; // the link field's text
    ToolFocusNode linkFocusNode;

    void onClose() override;

    // "提取": the field's text to the extraction tool, then the video or photo preview page. The
    // task ends with the run.
    QCoro::Task<void> onExtract();
    // "粘贴链接": the clipboard's text replaces the field's when there is any.
    void onPaste();
    void onLinkChanged(const QString& text) { linkController = text; }
    void unfocusLink();
    // The field reports its focus here.
    void setLinkFocused(bool focused) { linkFocusNode.hasFocus = focused; }
    // "如何获取链接？点击查看": the tutorial page with the two steps of copying a link.
    void toHelperCenterPage();

Q_SIGNALS:
    void linkFocusDropped();

private:
    static QCoro::Task<void> run(QPointer<VideoExtractLogic> self, ToolFlowActions d, QString text);
    ToolFlowActions m_deps;
};
