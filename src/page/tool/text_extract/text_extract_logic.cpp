#include "page/tool/text_extract/text_extract_logic.h"

#include "page/tool/tool_routes.h"

TextExtractLogic::TextExtractLogic(ToolFlowDeps deps, QObject* parent)
    : Logic(parent)
    , m_deps(deps.withDefaults()) {}

QCoro::Task<void> TextExtractLogic::onTap() {
    return run(QPointer<TextExtractLogic>(this), m_deps);
}

QCoro::Task<void> TextExtractLogic::run(QPointer<TextExtractLogic> self, ToolFlowDeps d) {
    const Picked<FilesEntity> picked = co_await d.pickImage();
    if (!picked.ok()) {
        d.toast(picked.error);
        co_return;
    }
    d.showLoading();
    const CosUploadResult uploaded = co_await d.uploadImage(picked.value->file);
    if (!uploaded.ok()) {
        d.dismissLoading();
        d.toast(uploaded.error);
        co_return;
    }
    const std::optional<ImageToTextEntity> record = co_await d.ocrImage(ToolFlow::fileBody(*uploaded.key));
    d.dismissLoading();
    // a failed call was reported by the network layer
    if (!record || !self)
        co_return;
    d.toNamed(ToolRoutes::textExtractEditorPage.path,
              QVariantMap{{QStringLiteral("data"), ToolFlow::songListText(*record, true)},
                          {QStringLiteral("type"), QStringLiteral("0")}});
}
