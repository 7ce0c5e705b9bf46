/*
 * Carries picked pictures, a video or a font into the asset space in two stages: the file goes to
 * storage, then its key is sent through the space provider to make the record. Pictures run as
 * parallel detached tasks that meet again in the counters inside the owner, while a video or a
 * font runs as one chain that finishSingle() ends. After a wait the flows check hooks.owner before
 * they go on, because the counters and callbacks belong to it. The quota is checked before a file
 * dialog opens, and a record is inserted into its list before hooks.finished runs.
 */
#include "page/module/space/space_upload/space_upload_flow.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/utils/ffmpeg_util.h"
#include "common/utils/image_util.h"
#include "page/module/space/api/api_space_provider.h"
#include "widget/dynamic_box/commands/card_commands.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

// Fills the members left empty and keeps those the caller set. The order matters: showError and
// compressVideo capture copies of toast, dismissLoading and showLoading, so these have to be
// filled first. The result is const and shared, so parallel uploads can hold the same set.
std::shared_ptr<const SpaceUploadActions> SpaceUploadActions::withDefaults(SpaceUploadActions d) {
    if (!d.selectMultiImage)
        d.selectMultiImage = [] { return FilePickerUtil::selectMultiImage(); };
    if (!d.selectVideo)
        d.selectVideo = [] { return FilePickerUtil::selectVideo(); };
    if (!d.selectFont)
        d.selectFont = [] {
            return FilePickerUtil::selectSingleFileAllowedExtensions(
                {QStringLiteral("ttf"), QStringLiteral("otf")});
        };
    if (!d.nameFont)
        d.nameFont = [](QString path) -> QCoro::Task<std::optional<SpaceFontFiles>> {
            // Without a bound dialog the answer is the same as for a closed one, so uploadFont()
            // ends before anything is sent.
            qInfo().noquote() << "space: no font naming dialog bound for" << QFileInfo(path).fileName();
            co_return std::nullopt;
        };
    if (!d.uploadFile)
        d.uploadFile = [](QString path, ResourceType kind, CosUploadDio::Progress progress) {
            return CosUploadDio::upload(std::move(path), kind, std::move(progress));
        };
    if (!d.showLoading)
        d.showLoading = [](QString, std::optional<double>) { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.toast)
        d.toast = [](QString text) { UiHooks::toast(text); };
    // The captures are copies, since d is moved from at the end. The overlay is dismissed before
    // the toast, so an error also ends the loading state.
    if (!d.showError)
        d.showError = [toast = d.toast, dismiss = d.dismissLoading](QString text) {
            dismiss();
            toast(text);
        };
    if (!d.compressVideo) {
        // Copied so that the progress callback, which runs long after this function has returned,
        // still has a showLoading to call.
        auto show = d.showLoading;
        d.compressVideo = [show](QString path, QSizeF size, double seconds) {
            return FFmpegUtil::videoCompress(std::move(path), size, seconds, [show](double fraction) {
                show(QStringLiteral("视频压缩中"), fraction);
            });
        };
    }
    if (!d.saveImage)
        d.saveImage = [](const QByteArray& bytes) { return ImageUtil::saveImage(bytes); };
    return std::make_shared<const SpaceUploadActions>(std::move(d));
}

// A full space has no room: 5 used of 5 gives false. So does a quota with no limit set, as 0 < 0
// is false; stats that have not loaded therefore block the upload.
bool SpaceUploadFlow::hasRoom(const SpaceStatsEntity& quota) {
    return quota.assetSize.value_or(0) < quota.assetLimitSize.value_or(0);
}

// For example summary(3, 1) gives "上传完成：成功3个，失败1个".
QString SpaceUploadFlow::summary(int success, int fail) {
    return QStringLiteral("上传完成：成功%1个，失败%2个").arg(success).arg(fail);
}

// Starts one detached task per picture and returns without waiting for them; the last task to
// finish closes the overlay through showProgress().
QCoro::Task<void> SpaceUploadFlow::uploadImages(std::shared_ptr<const SpaceUploadActions> deps,
                                                SpaceStatsEntity quota, Hooks hooks) {
    if (!hasRoom(quota)) {
        deps->toast(kNoSpace);
        co_return;
    }
    QCoro::Task<Picked<std::vector<FilesEntity>>> picking = deps->selectMultiImage();
    Picked<std::vector<FilesEntity>> picked = co_await std::move(picking);
    // The owner may have gone while the dialog was open, and the counters live inside it, so this
    // check has to come before they are touched.
    if (!hooks.owner || !hooks.counters)
        co_return;
    if (!picked.ok()) {
        // kNoImage means nothing was chosen, which needs no message.
        if (picked.error != FilePickerUtil::kNoImage)
            deps->toast(picked.error); // a file that does not decode
        co_return;
    }
    SpaceUploadCounters& c = *hooks.counters;
    // The total is set to the full number before a task starts. Counting up per task would let an
    // early finisher reach the total and show the summary too soon.
    c.uploadTotal = int(picked.value->size());
    c.uploadSuccessCount = 0;
    c.uploadFailCount = 0;
    if (picked.value->empty())
        co_return;
    // Looked up once for the whole batch, so its pictures land in the same group even if another
    // tab is chosen while they are being sent.
    const SpaceUploadTarget target = hooks.target ? hooks.target() : SpaceUploadTarget{};
    deps->showLoading(kUploading, 0.1);
    for (FilesEntity& file : *picked.value)
        startDetached(uploadImg(deps, std::move(file), target, hooks), QStringLiteral("space image upload"));
}

// Sends one picture and records it. Each path that still has an owner adds exactly one to the
// success or the fail count and then calls showProgress(); a path that skipped this would leave
// the overlay up, because the sum would never reach the total.
QCoro::Task<void> SpaceUploadFlow::uploadImg(std::shared_ptr<const SpaceUploadActions> deps, FilesEntity file,
                                             SpaceUploadTarget target, Hooks hooks) {
    QCoro::Task<CosUploadResult> sending = deps->uploadFile(file.file, ResourceType::asset_image, {});
    const CosUploadResult stored = co_await std::move(sending);
    // hooks.counters points into the owner, so it must not be read once the owner is gone.
    if (!hooks.owner)
        co_return;
    if (!stored.ok()) {
        qWarning().noquote() << "space image upload failed:" << stored.error;
        hooks.counters->uploadFailCount += 1;
        showProgress(*deps, hooks);
        co_return;
    }
    const QFileInfo info(file.file);
    // The stored key is passed twice, as the cover and as the file, since a picture is its own
    // cover. The title drops just the last suffix: "a.b.png" is recorded with the title "a.b".
    QCoro::Task<std::optional<AssetsEntity>> recording =
        api::call(&ApiSpaceProvider::uploadSpaceAssets, target.collectionId, *stored.key, info.fileName(),
                  *stored.key, SpaceEnum::space_asset_image, info.completeBaseName());
    std::optional<AssetsEntity> record = co_await std::move(recording);
    if (!hooks.owner)
        co_return;
    // a stored picture without its record is nowhere in the space: a failure
    if (!record) {
        hooks.counters->uploadFailCount += 1;
    } else {
        hooks.counters->uploadSuccessCount += 1;
        if (target.insert)
            target.insert(std::move(*record));
    }
    // Comes after the insert, because the last picture's call runs hooks.finished, which expects
    // the records to be in their list.
    showProgress(*deps, hooks);
}

// Failures count as done, so a batch with errors still ends. With a total of 4, one success and
// one failure show 2 / 4 = 0.5; at 4 the overlay goes, the summary is shown and finished runs.
void SpaceUploadFlow::showProgress(const SpaceUploadActions& deps, const Hooks& hooks) {
    const SpaceUploadCounters& c = *hooks.counters;
    const int done = c.uploadSuccessCount + c.uploadFailCount;
    if (done < c.uploadTotal) {
        deps.showLoading(kUploading, c.uploadTotal > 0 ? double(done) / c.uploadTotal : 0.0);
        return;
    }
    deps.dismissLoading();
    deps.toast(summary(c.uploadSuccessCount, c.uploadFailCount));
    if (hooks.finished)
        hooks.finished();
}

// An empty path, which is how saveImage reports a failed write, and a failed upload both leave key
// empty, so they share the one error message below. Callers just stop on none.
QCoro::Task<std::optional<QString>> SpaceUploadFlow::sendCover(std::shared_ptr<const SpaceUploadActions> deps,
                                                               QString path) {
    std::optional<QString> key;
    if (!path.isEmpty()) {
        QCoro::Task<CosUploadResult> sending = deps->uploadFile(path, ResourceType::asset_image, {});
        const CosUploadResult cover = co_await std::move(sending);
        if (!cover.ok())
            qWarning().noquote() << "space cover upload failed:" << cover.error;
        key = cover.key;
    }
    if (!key)
        deps->showError(kUploadFailed);
    co_return key;
}

QCoro::Task<std::optional<QString>>
SpaceUploadFlow::sendWithProgress(std::shared_ptr<const SpaceUploadActions> deps, QString path,
                                  ResourceType kind) {
    // Shows a first fraction at once, before the storage reports any progress.
    deps->showLoading(kUploading, 0.1);
    // The callback holds the actions weakly, so it does not prolong their life, and a report that
    // arrives after they are gone does nothing.
    std::weak_ptr<const SpaceUploadActions> weakDeps = deps;
    CosUploadDio::Progress progress = [weakDeps](qint64 sent, qint64 total) {
        // An unknown total of 0 is skipped, which avoids dividing by zero. 512 of 2048 bytes shows
        // 0.25.
        if (auto d = weakDeps.lock(); d && total > 0)
            d->showLoading(kUploading, double(sent) / double(total));
    };
    QCoro::Task<CosUploadResult> sending = deps->uploadFile(path, kind, progress);
    const CosUploadResult stored = co_await std::move(sending);
    if (!stored.ok()) {
        qWarning().noquote() << "space upload failed:" << stored.error;
        deps->showError(kUploadFailed);
        co_return std::nullopt;
    }
    co_return stored.key;
}

// The overlay goes in both cases. Without a record neither the insert nor finished runs, so the
// caller does not reload for something that was not added.
void SpaceUploadFlow::finishSingle(const SpaceUploadActions& deps, const Hooks& hooks,
                                   const SpaceUploadTarget& target, std::optional<AssetsEntity> record) {
    deps.dismissLoading();
    if (!record)
        return; // the service's message stays; the stored file is not in the space
    deps.toast(kUploaded);
    if (target.insert)
        target.insert(std::move(*record));
    if (hooks.finished)
        hooks.finished();
}

// Runs strictly in sequence: check the picked data, compress, store the cover, store the video,
// make the record. The cover goes before the video, so a cover that fails ends the flow before the
// larger file is sent.
QCoro::Task<void> SpaceUploadFlow::uploadVideo(std::shared_ptr<const SpaceUploadActions> deps,
                                               SpaceStatsEntity quota, Hooks hooks) {
    if (!hasRoom(quota)) {
        deps->toast(kNoSpace);
        co_return;
    }
    QCoro::Task<Picked<FilesEntity>> picking = deps->selectVideo();
    Picked<FilesEntity> picked = co_await std::move(picking);
    if (!hooks.owner || !picked.ok())
        co_return; // the file dialog has said what there was to say
    const FilesEntity video = *picked.value;
    const double w = video.width.value_or(0);
    const double h = video.height.value_or(0);
    const double seconds = video.duration.value_or(0);
    // Written as a negated "all above zero", so an absent value (0) and a NaN are both refused.
    // The thumbnail is required because it becomes the cover.
    if (!(w > 0 && h > 0 && seconds > 0) || !video.thumbnail || video.thumbnail->isEmpty()) {
        deps->toast(kUnreadableVideo);
        co_return;
    }
    // Taken from the picked file, as the compressed file has a path of its own; that one supplies
    // the record's file name further down.
    const QString title = QFileInfo(video.file).completeBaseName();
    const QSizeF size = CardCommands::videoTargetSize(w, h);
    // The busy overlay is opened here when the size changes, but compressVideo is called either
    // way.
    if (size != QSizeF(w, h))
        deps->showLoading({}, std::nullopt);
    QCoro::Task<std::optional<QString>> compressing = deps->compressVideo(video.file, size, seconds);
    const std::optional<QString> compressed = co_await std::move(compressing);
    if (!hooks.owner)
        co_return;
    // Uses showError, not toast, because the loading overlay may be up and has to come down as
    // well.
    if (!compressed || compressed->isEmpty()) {
        deps->showError(kCompressFailed);
        co_return;
    }
    QCoro::Task<std::optional<QString>> covering = sendCover(deps, deps->saveImage(*video.thumbnail));
    const std::optional<QString> coverKey = co_await std::move(covering);
    if (!hooks.owner || !coverKey)
        co_return;
    // Looked up after the compression and the cover, so a group chosen during those steps still
    // counts; one chosen during the send below does not.
    const SpaceUploadTarget target = hooks.target ? hooks.target() : SpaceUploadTarget{};
    QCoro::Task<std::optional<QString>> sending =
        sendWithProgress(deps, *compressed, ResourceType::asset_video);
    const std::optional<QString> fileKey = co_await std::move(sending);
    if (!hooks.owner || !fileKey)
        co_return;
    QCoro::Task<std::optional<AssetsEntity>> recording =
        api::call(&ApiSpaceProvider::uploadSpaceAssets, target.collectionId, *coverKey,
                  QFileInfo(*compressed).fileName(), *fileKey, SpaceEnum::space_asset_video, title);
    std::optional<AssetsEntity> record = co_await std::move(recording);
    if (!hooks.owner)
        co_return;
    finishSingle(*deps, hooks, target, std::move(record));
}

// The naming dialog supplies the cover and the zip, so the picked font file itself is never sent.
// The cover is stored first, then the zip, then the record is made.
QCoro::Task<void> SpaceUploadFlow::uploadFont(std::shared_ptr<const SpaceUploadActions> deps,
                                              SpaceStatsEntity quota, Hooks hooks) {
    if (!hasRoom(quota)) {
        deps->toast(kNoSpace);
        co_return;
    }
    QCoro::Task<Picked<QString>> picking = deps->selectFont();
    const Picked<QString> picked = co_await std::move(picking);
    if (!hooks.owner || !picked.ok())
        co_return;
    QCoro::Task<std::optional<SpaceFontFiles>> naming = deps->nameFont(*picked.value);
    const std::optional<SpaceFontFiles> files = co_await std::move(naming);
    if (!hooks.owner || !files)
        co_return; // closed without a name
    const QString title = files->name;
    QCoro::Task<std::optional<QString>> covering = sendCover(deps, files->coverPath);
    const std::optional<QString> coverKey = co_await std::move(covering);
    if (!hooks.owner || !coverKey)
        co_return;
    const SpaceUploadTarget target = hooks.target ? hooks.target() : SpaceUploadTarget{};
    QCoro::Task<std::optional<QString>> sending =
        sendWithProgress(deps, files->zipPath, ResourceType::asset_file);
    const std::optional<QString> fileKey = co_await std::move(sending);
    if (!hooks.owner || !fileKey)
        co_return; // the zip stays for another try
    // Removed as soon as the storage has it, whatever the record call answers. Removing it earlier
    // would lose the packed font when the send fails.
    QFile::remove(files->zipPath);
    // The file name is built from the typed title, not from the local zip: "Sans" is recorded as
    // "Sans.zip" even if the zip on disk is called something else.
    QCoro::Task<std::optional<AssetsEntity>> recording =
        api::call(&ApiSpaceProvider::uploadSpaceAssets, target.collectionId, *coverKey,
                  title + QStringLiteral(".zip"), *fileKey, SpaceEnum::space_asset_font, title);
    std::optional<AssetsEntity> record = co_await std::move(recording);
    if (!hooks.owner)
        co_return;
    finishSingle(*deps, hooks, target, std::move(record));
}
