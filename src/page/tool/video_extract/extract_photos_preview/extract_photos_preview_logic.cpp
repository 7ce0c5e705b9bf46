/*
 * Runs the photo preview: it tracks the picture on show and saves one picture or all of them. A
 * save downloads the bytes, tells the picture type from their content and passes both to the save
 * dialog; the outcome decides the toast. state.isSaving lets one run go at a time. The saving
 * coroutines work on their own copy of the hooks and test a QPointer before touching a member
 * after a wait, because the controller may be closed while a download or dialog is open.
 */
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_logic.h"

#include "common/base/log_categories.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hook_defaults.h"
#include "common/utils/clock.h"
#include "common/utils/file_dialogs.h"
#include "common/utils/file_picker_util.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_logic.h"

#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The save dialog in the downloads folder, suggesting epoch ms and the picture's own extension;
// no messages of its own.
QCoro::Task<bool> savePhotoWithDialog(QByteArray bytes, QString extension) {
    const QString chosen =
        FileDialogs::save(QStringLiteral("请选择保存路径"),
                          QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + '/' +
                              QString::number(Clock::nowMs()) + extension,
                          QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp *.gif)"));
    if (chosen.isEmpty())
        co_return false;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves an existing file of that name untouched.
    QSaveFile out(chosen);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        co_return out.commit();
    out.cancelWriting();
    co_return false;
}

ExtractPhotosPreviewActions photoPreviewActionsWithDefaults(ExtractPhotosPreviewActions d) {
    UiHookDefaults::fill(d);
    if (!d.checkStoragePermission)
        d.checkStoragePermission = [] { return PermissionUtil::checkStoragePermission(); };
    if (!d.download)
        d.download = [](QString url) { return DownloadUtil::downloadBytes(std::move(url)); };
    if (!d.saveImage)
        d.saveImage = &savePhotoWithDialog;
    return d;
}

} // namespace

ExtractPhotosPreviewLogic::ExtractPhotosPreviewLogic(std::optional<QVariantMap> argumentsData,
                                                     ExtractPhotosPreviewActions deps, QObject* parent)
    : Logic(parent)
    , m_argumentsData(std::move(argumentsData))
    , m_deps(photoPreviewActionsWithDefaults(std::move(deps))) {}

QVariantMap ExtractPhotosPreviewLogic::arguments() const {
    if (m_argumentsData)
        return *m_argumentsData;
    return m_deps.routeArguments ? m_deps.routeArguments().toMap() : QVariantMap();
}

QStringList ExtractPhotosPreviewLogic::urlList() const {
    const QVariant v = arguments().value(QStringLiteral("urlList"));
    QStringList out;
    // An entry that is no string becomes an empty one instead of being dropped, so that list
    // positions still match the page index.
    for (const QVariant& e : v.toList())
        out << (e.typeId() == QMetaType::QString ? e.toString() : QString());
    return out;
}

void ExtractPhotosPreviewLogic::onInit() {
    m_initialPage = arguments().value(QStringLiteral("index")).toInt();
}

void ExtractPhotosPreviewLogic::onReady() {
    const QVariantMap args = arguments();
    state.index = args.value(QStringLiteral("index")).toInt();
    state.type = args.value(QStringLiteral("type"), 0).toInt();
    update();
}

void ExtractPhotosPreviewLogic::onPageChanged(int index) {
    state.index = index;
    update();
}

// Goes by the bytes themselves, so the extension in the address plays no part.
std::optional<QString> ExtractPhotosPreviewLogic::imageExtension(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral(".png");
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral(".jpg");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral(".webp");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral(".gif");
    // another picture type the toolkit reads (a bitmap, say) keeps the usual name
    if (!QImage::fromData(bytes).isNull())
        return QStringLiteral(".png");
    return std::nullopt;
}

// Uses no member and takes the hooks and the address by value, so that it can run to its end after
// the controller is gone. failed means no picture arrived; notSaved means the dialog step returned
// false, by cancelling or by a write that failed.
QCoro::Task<ExtractPhotosPreviewLogic::Outcome>
ExtractPhotosPreviewLogic::saveOne(ExtractPhotosPreviewActions deps, QString url) {
    const DownloadResult r = co_await deps.download(url);
    // a page of text served as a picture is no picture either
    const std::optional<QString> extension = r.ok() ? imageExtension(r.bytes) : std::nullopt;
    if (!extension) {
        qCDebug(lcDownload) << "photo preview: no picture from" << url << r.message();
        co_return Outcome::failed;
    }
    const bool saved = co_await deps.saveImage(r.bytes, *extension);
    co_return saved ? Outcome::saved : Outcome::notSaved;
}

void ExtractPhotosPreviewLogic::endRun() {
    state.isSaving = false;
    update();
}

void ExtractPhotosPreviewLogic::onSave() {
    startDetached(save(), QStringLiteral("ExtractPhotosPreviewLogic::onSave"));
}

void ExtractPhotosPreviewLogic::onSaveAllTap() {
    startDetached(saveAll(), QStringLiteral("ExtractPhotosPreviewLogic::onSaveAllTap"));
}

QCoro::Task<void> ExtractPhotosPreviewLogic::save() {
    if (state.isSaving)
        co_return;
    // A copy, since the loading overlay must be dismissed even when the controller is destroyed
    // during the wait.
    const ExtractPhotosPreviewActions deps = m_deps;
    if (!deps.checkStoragePermission())
        co_return;
    state.isSaving = true;
    deps.showLoading();
    const QStringList list = urlList();
    const int i = state.index;
    if (i < 0 || i >= list.size() || !ExportVideoPreviewLogic::isWebAddress(list[i])) {
        endRun();
        deps.dismissLoading();
        // text that is no web address cannot be downloaded; an absent entry just saves nothing
        if (i >= 0 && i < list.size() && !list[i].isEmpty())
            deps.toast(kDownloadFailed);
        co_return;
    }
    QPointer<ExtractPhotosPreviewLogic> self(this);
    const Outcome outcome = co_await saveOne(deps, list[i]);
    // endRun() touches members, so it needs the controller; the outcome below is told even when
    // the preview was closed.
    if (self)
        endRun();
    tellOutcome(deps, outcome);
}

// The overlay goes before the toast. notSaved gets no toast here, as the user may just have
// cancelled.
void ExtractPhotosPreviewLogic::tellOutcome(const ExtractPhotosPreviewActions& deps, Outcome outcome) {
    deps.dismissLoading();
    if (outcome == Outcome::saved)
        deps.toast(kSaved);
    else if (outcome == Outcome::failed)
        deps.toast(kDownloadFailed);
}

QCoro::Task<void> ExtractPhotosPreviewLogic::saveAll() {
    if (state.isSaving)
        co_return;
    const ExtractPhotosPreviewActions deps = m_deps;
    if (!deps.checkStoragePermission())
        co_return;
    deps.showLoading();
    state.isSaving = true;
    const QStringList list = urlList();
    QPointer<ExtractPhotosPreviewLogic> self(this);
    // An empty list counts as notSaved, so no success is announced for it.
    Outcome outcome = list.isEmpty() ? Outcome::notSaved : Outcome::saved;
    // Saves in list order, one dialog at a time, and ends at the first entry that is not saved.
    // With three addresses whose second download fails, the first picture stays on disk, the third
    // is not tried, and the one toast reports the failure.
    for (const QString& url : list) {
        if (!ExportVideoPreviewLogic::isWebAddress(url)) {
            // An empty entry ends the run silently, other text that is no web address with the
            // failure toast.
            outcome = url.isEmpty() ? Outcome::notSaved : Outcome::failed;
            break;
        }
        outcome = co_await saveOne(deps, url);
        if (!self) {
            // the preview closed: offer no more dialogs for it
            deps.dismissLoading();
            co_return;
        }
        if (outcome != Outcome::saved)
            break; // the pictures after it are not offered
    }
    if (self)
        endRun();
    tellOutcome(deps, outcome);
}

void ExtractPhotosPreviewBinding::dependencies(QVariant routeArguments, ExtractPhotosPreviewActions deps) {
    // The lambda keeps its own copy of the arguments, so arguments() can ask for them again and
    // again.
    deps.routeArguments = [args = std::move(routeArguments)] { return args; };
    Get::put<ExtractPhotosPreviewLogic>(
        std::make_unique<ExtractPhotosPreviewLogic>(std::nullopt, std::move(deps)));
}
