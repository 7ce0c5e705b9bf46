/*
 * Carries the steps the tools share: picking and uploading a picture, calling the service, and
 * turning its answers into plain text and addresses. The flows reach the picker, storage and
 * overlays through ToolFlowActions and call its members without checking them, so they need a set
 * that withDefaults() has filled. pickAndRecognise builds on pickAndUpload, while the request
 * bodies and the readers of answers are plain functions that keep no state.
 */
#include "page/tool/tools_desktop_root_view/tool_flow.h"

#include "common/api/api_service.h"
#include "common/api/api_tool_provider.h"
#include "common/http/ui_hook_defaults.h"
#include "widget/dialog/common/text_input_limit.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QMimeData>

ToolFlowActions ToolFlowActions::withDefaults() const {
    // Works on a copy, so the caller's set stays as it was; a picker or uploader already set wins
    // over the default.
    ToolFlowActions d = *this;
    if (!d.pickImage)
        d.pickImage = [] { return FilePickerUtil::selectSingleImage(); };
    if (!d.uploadImage)
        d.uploadImage = [](QString path) {
            return CosUploadDio::upload(std::move(path), ResourceType::asset_image);
        };
    UiHookDefaults::fill(d);
    if (!d.clipboardText)
        d.clipboardText = &ToolFlow::clipboardText;
    if (!d.toNamed)
        d.toNamed = [](const QString& path, const QVariant&) { qWarning() << "no router for" << path; };
    return d;
}

namespace ToolFlow {

std::optional<QString> clipboardText() {
    QClipboard* cb =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* mime = cb ? cb->mimeData() : nullptr;
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

QString mattingUrl(const MattingImageEntity& entity) {
    return entity.result && entity.result->result ? *entity.result->result : QString();
}

QString songListText(const ImageToTextEntity& entity, bool breakAtSpaces) {
    QStringList lines;
    if (entity.result && entity.result->words_result)
        for (const ImageToTextWordsResult& line : *entity.result->words_result)
            lines << line.words.value_or(QString()); // an entry without words is an empty line
    // Each mark is replaced one for one, so neighbours leave blank lines. "Yellow, Fix You" gives
    // "Yellow" and " Fix You" without breakAtSpaces; with it the lines are "Yellow", "", "Fix" and
    // "You".
    QString text = lines.join(QLatin1Char('\n'));
    static const QString marks = QStringLiteral(",，。!！?？;；");
    for (QChar& c : text)
        if (marks.contains(c) || (breakAtSpaces && c == QLatin1Char(' ')))
            c = QLatin1Char('\n');
    return text;
}

ExtractOutcome extractOutcome(const ExtractResult& entity) {
    ExtractOutcome out;
    if (!entity.result || !entity.result->medias)
        return out;
    for (const ExtractResult::Medias& m : *entity.result->medias) {
        out.urls << m.resource_url.value_or(QString());
        // For a picture, a video without an address and a video with one, urls gets three entries,
        // the second empty, and videoUrl stays absent: the third entry finds isVideo already set.
        if (!out.isVideo && m.media_type == QStringLiteral("video")) {
            out.isVideo = true;
            out.videoUrl = m.resource_url; // the first video decides, with or without an address
        }
    }
    return out;
}

// The parameters are taken by value because the coroutine may go on after the caller's arguments
// are gone; references could dangle across the awaits.
QCoro::Task<std::optional<QString>> pickAndUpload(ToolFlowActions d,
                                                  std::function<void(const CosUploadResult&)> uploadFailed) {
    const Picked<FilesEntity> picked = co_await d.pickImage();
    // A refused pick is told before the overlay goes up, so there is none to take down.
    if (!picked.ok()) {
        d.toast(picked.error);
        co_return std::nullopt;
    }
    d.showLoading();
    const CosUploadResult uploaded = co_await d.uploadImage(picked.value->file);
    if (!uploaded.ok()) {
        d.dismissLoading();
        uploadFailed(uploaded);
        co_return std::nullopt;
    }
    // The overlay stays up because the caller's service call follows; the caller has to dismiss it
    // on success and on failure.
    co_return *uploaded.key;
}

QCoro::Task<std::optional<ImageToTextEntity>> pickAndRecognise(ToolFlowActions d) {
    const auto uploadFailed = [d](const CosUploadResult& r) { d.toast(r.error); };
    const std::optional<QString> key = co_await pickAndUpload(d, uploadFailed);
    if (!key)
        co_return std::nullopt;
    std::optional<ImageToTextEntity> record = co_await api::call(&ApiToolProvider::ocrImage, fileBody(*key));
    d.dismissLoading();
    co_return record;
}

QCoro::Task<std::optional<ExtractResult>> extract(ToolFlowActions d, QString text) {
    // Only a truly empty text is refused; a single space passes and is sent.
    if (text.isEmpty()) {
        d.toast(kAddLink);
        co_return std::nullopt;
    }
    d.showLoading();
    std::optional<ExtractResult> record =
        co_await api::call(&ApiToolProvider::extractVideo, extractBody(text));
    d.dismissLoading();
    co_return record;
}

Json fileBody(const QString& key) {
    Json body = Json::object();
    body["fileUrl"] = key;
    return body;
}

Json extractBody(const QString& text) {
    Json body = Json::object();
    body["resource"] = "extract_video";
    body["content"] = text;
    return body;
}

std::optional<QString> pastedLink(const std::optional<QString>& clipboard) {
    // An empty text counts as none, so pasting it leaves the typed link as it is.
    if (!clipboard || clipboard->isEmpty())
        return std::nullopt;
    return TextInputLimit::truncate(*clipboard, kLinkMaxLength);
}

} // namespace ToolFlow
