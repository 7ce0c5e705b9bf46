#pragma once
// The phone song-list reading page's controller ("/textExtractPage").
#include "common/base/logic.h"
#include "page/tool/tools_desktop_root_view/tool_flow.h"

struct TextExtractState {
    // The sample result the page shows: song titles separated by single spaces.
    QString text =
        QStringLiteral("初恋情人 富士山下 终身美丽 干干阙歌 你瞒我瞒 情意结 必杀技 月半小夜曲 晚风心里吹 "
                       "痴心换情深 粤语 唯一 相思 稻香 半生 夜车 春泥 过客 大鱼 后来 可能 江南 女孩");
};

class TextExtractLogic : public Logic {
    Q_OBJECT
public:
    explicit TextExtractLogic(ToolFlowActions deps = {}, QObject* parent = nullptr);

    TextExtractState state;

    // "上传图片": pick, upload, read, then the editor page with one title per line. The task
    // ends with the run.
    QCoro::Task<void> onTap();
    // "歌单排序": the editor page in its sorting mode, with nothing to sort yet.
    void toSortPage();
    // "如何识别歌单内容？点击查看": the tutorial page with the reading's four steps.
    void toHelperCenterPage();

private:
    static QCoro::Task<void> run(QPointer<TextExtractLogic> self, ToolFlowActions d);
    ToolFlowActions m_deps;
};
