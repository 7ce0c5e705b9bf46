#pragma once
// What the three server tools (background removal, song-list reading, link extraction) share
// between the desktop panel and the phone pages: what they ask of the window and the reading of
// answers. The tools themselves are called through the tool provider (api::call on ApiToolProvider).
#include "common/http/cos_upload_dio.h"
#include "common/utils/file_picker_util.h"
#include "model/tool/extract_result.h"
#include "model/tool/image_to_text_entity.h"
#include "model/tool/matting_image_entity.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// Every empty member gets the app's default (the real picker, storage and overlays).
struct ToolFlowActions {
    std::function<QCoro::Task<Picked<FilesEntity>>()> pickImage;
    // Puts the picked file into the object storage as an asset picture.
    std::function<QCoro::Task<CosUploadResult>(QString path)> uploadImage;
    std::function<void(const QString&)> toast;
    // A toast with the error look; it takes the place of the loading overlay.
    std::function<void(const QString&)> errorToast;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    // The clipboard's plain text; none when it holds none.
    std::function<std::optional<QString>()> clipboardText;
    // Opens a route with its arguments (the phone pages).
    std::function<void(const QString& path, const QVariant& arguments)> toNamed;

    ToolFlowActions withDefaults() const;
};

namespace ToolFlow {

inline const QString kUploadFailed = QStringLiteral("图片上传失败");
inline const QString kMattingFailed = QStringLiteral("图片抠取失败");
inline const QString kAddLink = QStringLiteral("请添加平台链接");
inline const QString kNoVideoLink = QStringLiteral("视频链接获取失败");
inline const QString kPreviewTitle = QStringLiteral("预览");
inline constexpr int kLinkMaxLength = 500;

// The text on the system clipboard; none without a GUI application or when it holds no text.
std::optional<QString> clipboardText();

// The address of the cut-out picture; empty when the answer carries none.
QString mattingUrl(const MattingImageEntity& entity);

// The recognised lines, one per entry, each title-ending mark turned into a line break; the
// phone also breaks at every space (U+0020).
QString songListText(const ImageToTextEntity& entity, bool breakAtSpaces);

// What an extraction found: every media's address in the service's order (empty for one
// without), whether there is a video, and the first video's address if it has one.
struct ExtractOutcome {
    QStringList urls;
    bool isVideo = false;
    std::optional<QString> videoUrl;
};
ExtractOutcome extractOutcome(const ExtractResult& entity);

// Picks a picture and puts it into storage with the loading overlay up: the stored key (the
// overlay still up), or none once the failure was told (the overlay down then). uploadFailed tells
// a failed upload; a refused pick is toasted.
QCoro::Task<std::optional<QString>> pickAndUpload(ToolFlowActions d,
                                                  std::function<void(const CosUploadResult&)> uploadFailed);
// A picked and stored picture read by the recogniser, the overlay down after; none when a step
// failed (each failure was told: the network layer tells a failed call).
QCoro::Task<std::optional<ImageToTextEntity>> pickAndRecognise(ToolFlowActions d);
// What the link holds, asked with the overlay up; none for an empty link (told) or a failed call.
QCoro::Task<std::optional<ExtractResult>> extract(ToolFlowActions d, QString text);
// The body of each call.
Json fileBody(const QString& key);
Json extractBody(const QString& text);

// The clipboard's text as it goes into the link field (cut to the field's limit), none when the
// clipboard holds no text.
std::optional<QString> pastedLink(const std::optional<QString>& clipboard);

} // namespace ToolFlow
