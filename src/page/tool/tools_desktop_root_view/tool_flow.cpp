#include "page/tool/tools_desktop_root_view/tool_flow.h"

#include "common/http/ui_hooks.h"
#include "widget/dialog/common/text_input_limit.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QMimeData>

ToolFlowActions ToolFlowActions::withDefaults() const {
    ToolFlowActions d = *this;
    if (!d.pickImage)
        d.pickImage = [] { return FilePickerUtil::selectSingleImage(); };
    if (!d.uploadImage)
        d.uploadImage = [](QString path) {
            return CosUploadDio::upload(std::move(path), ResourceType::asset_image);
        };
    if (!d.toast)
        d.toast = [](const QString& t) { UiHooks::toast(t); };
    if (!d.errorToast)
        d.errorToast = [](const QString& t) { UiHooks::errorToast(t); };
    if (!d.showLoading)
        d.showLoading = [] { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.clipboardText)
        d.clipboardText = []() -> std::optional<QString> {
            QClipboard* cb = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::clipboard()
                                 : nullptr;
            const QMimeData* mime = cb ? cb->mimeData() : nullptr;
            if (!mime || !mime->hasText())
                return std::nullopt;
            return mime->text();
        };
    if (!d.toNamed)
        d.toNamed = [](const QString& path, const QVariant&) { qWarning() << "no router for" << path; };
    return d;
}

namespace ToolFlow {

QString mattingUrl(const MattingImageEntity& entity) {
    return entity.result && entity.result->result ? *entity.result->result : QString();
}

QString songListText(const ImageToTextEntity& entity, bool breakAtSpaces) {
    QStringList lines;
    if (entity.result && entity.result->words_result)
        for (const ImageToTextWordsResult& line : *entity.result->words_result)
            lines << line.words.value_or(QString()); // an entry without words is an empty line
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
        if (!out.isVideo && m.media_type == QStringLiteral("video")) {
            out.isVideo = true;
            out.videoUrl = m.resource_url; // the first video decides, with or without an address
        }
    }
    return out;
}

QCoro::Task<std::optional<QString>> pickAndUpload(ToolFlowActions d,
                                                  std::function<void(const CosUploadResult&)> uploadFailed) {
    const Picked<FilesEntity> picked = co_await d.pickImage();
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
    co_return *uploaded.key;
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
    if (!clipboard || clipboard->isEmpty())
        return std::nullopt;
    return TextInputLimit::truncate(*clipboard, kLinkMaxLength);
}

} // namespace ToolFlow
