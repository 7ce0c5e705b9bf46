/*
 * Holds the desktop tool panel's state and runs its three tools. Controllers are registered per
 * tag in the app scope, so panels with different tags keep separate results. Each run checks the
 * controller, works with a copy of its deps, awaits the shared steps in ToolFlow, then checks the
 * controller again before it writes the result and calls showResultView(). Smaller changes are
 * announced under their own ids, kHover and kLink.
 */
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_logic.h"

#include "common/api/api_service.h"
#include "common/api/api_tool_provider.h"

ToolsDesktopRootViewLogic::ToolsDesktopRootViewLogic(ToolFlowActions deps, QObject* parent)
    : Logic(parent)
    , m_deps(deps.withDefaults()) {}

ToolsDesktopRootViewLogic& ToolsDesktopRootViewLogic::registerFor(const QString& tag, ToolFlowActions deps) {
    // A tag already registered keeps its controller and state; the deps given this time are then
    // ignored.
    if (ToolsDesktopRootViewLogic* found = findFor(tag))
        return *found;
    return Get::put<ToolsDesktopRootViewLogic>(std::make_unique<ToolsDesktopRootViewLogic>(std::move(deps)),
                                               tag, &Get::appScope());
}

ToolsDesktopRootViewLogic* ToolsDesktopRootViewLogic::findFor(const QString& tag) {
    return Get::findIn<ToolsDesktopRootViewLogic>(&Get::appScope(), tag);
}

void ToolsDesktopRootViewLogic::hideResult(const QString& tag) {
    if (ToolsDesktopRootViewLogic* logic = findFor(tag)) {
        logic->state.showResult = false;
        logic->update();
    }
}

void ToolsDesktopRootViewLogic::setMattingUploadDimmed(bool dimmed) {
    // An unchanged value returns without an update, so repeated events cost nothing; the two
    // setters below do the same.
    if (state.mattingUploadDimmed == dimmed)
        return;
    state.mattingUploadDimmed = dimmed;
    update({kHover});
}

void ToolsDesktopRootViewLogic::setSongUploadDimmed(bool dimmed) {
    if (state.songUploadDimmed == dimmed)
        return;
    state.songUploadDimmed = dimmed;
    update({kHover});
}

void ToolsDesktopRootViewLogic::setSongExampleHidden(bool hidden) {
    if (state.songExampleHidden == hidden)
        return;
    state.songExampleHidden = hidden;
    update({kHover});
}

void ToolsDesktopRootViewLogic::onLinkChanged(const QString& text) {
    // Stored without an update, unlike assetsExtractWidgetOnPaste, which replaces the text itself
    // and announces it under kLink.
    state.linkController = text;
}

void ToolsDesktopRootViewLogic::unfocusLink() {
    // Set before the signal, so a listener that reads the state already sees the focus gone.
    state.linkFocusNode.hasFocus = false;
    Q_EMIT linkFocusDropped();
}

void ToolsDesktopRootViewLogic::showResultView() {
    // Grows even when a result is already showing: a second run leaves showResult at true, and the
    // serial, going say from 1 to 2, marks the result as new. Callers store the result before
    // calling this.
    ++state.resultSerial;
    state.showResult = true;
    update();
}

// The runs hold their deps by value and touch the controller only after checking it is still
// there; overlapping runs each end on their own and the last to finish sets the result.

QCoro::Task<void> MattingImageUtils::onMattingImageTap(QPointer<ToolsDesktopRootViewLogic> logic) {
    if (!logic)
        co_return;
    // Copied before the first await, so the overlay can be dismissed and a failure told even when
    // the controller is gone by then.
    const ToolFlowActions d = logic->deps();
    const auto uploadFailed = [d](const CosUploadResult&) { d.errorToast(ToolFlow::kUploadFailed); };
    const std::optional<QString> key = co_await ToolFlow::pickAndUpload(d, uploadFailed);
    if (!key)
        co_return;
    const std::optional<MattingImageEntity> record =
        co_await api::call(&ApiToolProvider::matting, ToolFlow::fileBody(*key));
    // an answer without the cut-out's address has nothing to preview: a failure too
    const QString url = record ? ToolFlow::mattingUrl(*record) : QString();
    if (url.isEmpty()) {
        d.dismissLoading();
        d.errorToast(ToolFlow::kMattingFailed);
        co_return;
    }
    // Has to precede the check below, or a controller that went away during the call would leave
    // the overlay up.
    d.dismissLoading();
    if (!logic)
        co_return;
    logic->state.result = QVariantMap{{QStringLiteral("index"), 0},
                                      {QStringLiteral("urlList"), QVariantList{url}},
                                      {QStringLiteral("type"), 1}};
    logic->showResultView();
}

QCoro::Task<void> SongListExtractUtils::onSongListExtractTap(QPointer<ToolsDesktopRootViewLogic> logic) {
    if (!logic)
        co_return;
    const std::optional<ImageToTextEntity> record = co_await ToolFlow::pickAndRecognise(logic->deps());
    if (!record || !logic)
        co_return;
    // Passing false keeps spaces, so "Fix You" stays one line here where breaking at spaces would
    // split it.
    logic->state.recognisedText = ToolFlow::songListText(*record, false);
    logic->showResultView();
}

QCoro::Task<void>
AssetsExtractUtils::assetsExtractWidgetOnExtract(QPointer<ToolsDesktopRootViewLogic> logic) {
    if (!logic)
        co_return;
    const ToolFlowActions d = logic->deps();
    logic->unfocusLink();
    const QString text = logic->state.linkController; // sent as typed, spaces and all
    const std::optional<ExtractResult> record = co_await ToolFlow::extract(d, text);
    if (!record || !logic)
        co_return;
    const ToolFlow::ExtractOutcome found = ToolFlow::extractOutcome(*record);
    logic->state.isVideo = found.isVideo;
    if (found.isVideo) {
        // A video without an address is told and opens no result view; the addresses in found.urls
        // are not tried instead.
        if (!found.videoUrl) {
            d.toast(ToolFlow::kNoVideoLink);
            co_return;
        }
        logic->state.result = QVariantMap{{QStringLiteral("filePath"), *found.videoUrl},
                                          {QStringLiteral("title"), ToolFlow::kPreviewTitle}};
    } else {
        // Wrapped one by one so that urlList holds a QVariantList, the same shape the matting run
        // stores.
        QVariantList urls;
        for (const QString& u : found.urls)
            urls << u;
        logic->state.result = QVariantMap{{QStringLiteral("index"), 0}, {QStringLiteral("urlList"), urls}};
    }
    logic->showResultView();
}

void AssetsExtractUtils::assetsExtractWidgetOnPaste(ToolsDesktopRootViewLogic& logic) {
    // Nothing is awaited here, so a plain reference to the controller is enough where the runs
    // need a QPointer.
    const std::optional<QString> text = ToolFlow::pastedLink(logic.deps().clipboardText());
    if (!text)
        return;
    logic.state.linkController = *text;
    logic.update({ToolsDesktopRootViewLogic::kLink});
}
