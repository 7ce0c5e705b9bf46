#pragma once
// The desktop tool panel's controller: one per tool value for the whole run, registered in the
// app scope under the value's name, so the link text, the flags and an open result survive a
// switch to another menu entry. The panels' runs are the operations below.
#include "common/base/logic.h"
#include "page/tool/tools_desktop_root_view/tool_flow.h"
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_state.h"

class ToolsDesktopRootViewLogic : public Logic {
    Q_OBJECT
public:
    // Refresh keys: the hover looks (dimmed borders, the song sample's demonstration), the link
    // field's text; an empty list is everything (the panel and its result view).
    static inline const QString kHover = QStringLiteral("hover");
    static inline const QString kLink = QStringLiteral("link");

    explicit ToolsDesktopRootViewLogic(ToolFlowActions deps = {}, QObject* parent = nullptr);

    ToolsDesktopRootViewState state;

    // The controller registered under tag in the app scope; a registration already there is kept.
    static ToolsDesktopRootViewLogic& registerFor(const QString& tag, ToolFlowActions deps = {});
    static ToolsDesktopRootViewLogic* findFor(const QString& tag);
    // What a result view calls to close itself: the overlay of that tool's panel goes.
    static void hideResult(const QString& tag);

    void setMattingUploadDimmed(bool dimmed);
    void setSongUploadDimmed(bool dimmed);
    void setSongExampleHidden(bool hidden);
    // A keystroke in the link field: its whole text (the field keeps it within the limit).
    void onLinkChanged(const QString& text);
    void setLinkFocused(bool focused) { state.linkFocusNode.hasFocus = focused; }
    // Takes the focus away from the link field.
    void unfocusLink();

    // Sets a run's result and lays the result view over the panel.
    void showResultView();

    const ToolFlowActions& deps() const { return m_deps; }

Q_SIGNALS:
    // The view drops the link field's focus.
    void linkFocusDropped();

private:
    ToolFlowActions m_deps;
};

// "智能抠图": pick, upload, cut out, then the photo preview over the panel. The task ends with the run.
namespace MattingImageUtils {
QCoro::Task<void> onMattingImageTap(QPointer<ToolsDesktopRootViewLogic> logic);
}

// "歌单识别": pick, upload, read, then the song-list editor over the panel.
namespace SongListExtractUtils {
QCoro::Task<void> onSongListExtractTap(QPointer<ToolsDesktopRootViewLogic> logic);
}

// "素材提取": "提取" sends the field's text to the extraction tool; "粘贴链接" fills the field.
namespace AssetsExtractUtils {
QCoro::Task<void> assetsExtractWidgetOnExtract(QPointer<ToolsDesktopRootViewLogic> logic);
void assetsExtractWidgetOnPaste(ToolsDesktopRootViewLogic& logic);
} // namespace AssetsExtractUtils
