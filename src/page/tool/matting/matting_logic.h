#pragma once
// The phone background-removal page's controller ("/mattingPage").
#include "common/base/logic.h"
#include "page/tool/tools_desktop_root_view/tool_flow.h"

struct MattingState {};

class MattingLogic : public Logic {
    Q_OBJECT
public:
    explicit MattingLogic(ToolFlowActions deps = {}, QObject* parent = nullptr);

    MattingState state;

    // "上传图片": pick, upload, cut out, then the photo preview page. The task ends with the run.
    QCoro::Task<void> onTap();
    // "如何抠图？点击查看": the tutorial page with the cut-out's two steps.
    void toHelperCenterPage();

private:
    static QCoro::Task<void> run(QPointer<MattingLogic> self, ToolFlowActions d);
    ToolFlowActions m_deps;
};
