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
#include <QFileInfo>

std::shared_ptr<const SpaceUploadDeps> SpaceUploadDeps::withDefaults(SpaceUploadDeps d) {
    if (!d.selectMultiImage)
        d.selectMultiImage = [] { return FilePickerUtil::selectMultiImage(); };
    if (!d.selectVideo)
        d.selectVideo = [] { return FilePickerUtil::selectVideo(); };
    if (!d.uploadFile)
        d.uploadFile = [](QString path, ResourceType kind, CosUploadDio::Progress progress) {
            return CosUploadDio::upload(std::move(path), kind, std::move(progress));
        };
    if (!d.createAsset)
        d.createAsset = [](qint64 collectionId, QString coverUrl, QString fileName, QString fileUrl,
                           SpaceEnum type, QString title) -> QCoro::Task<std::optional<AssetsEntity>> {
            ApiService* api = Get::find<ApiService>();
            if (!api)
                co_return std::nullopt;
            co_return co_await api->spaceProvider().uploadSpaceAssets(collectionId, std::move(coverUrl),
                                                                      std::move(fileName), std::move(fileUrl),
                                                                      type, std::move(title));
        };
    if (!d.showLoading)
        d.showLoading = [](QString, std::optional<double>) { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.toast)
        d.toast = [](QString text) { UiHooks::toast(text); };
    if (!d.showError)
        d.showError = [toast = d.toast, dismiss = d.dismissLoading](QString text) {
            dismiss();
            toast(text);
        };
    if (!d.compressVideo) {
        auto show = d.showLoading;
        d.compressVideo = [show](QString path, QSizeF size, double seconds) {
            return FFmpegUtil::videoCompress(std::move(path), size, seconds, [show](double fraction) {
                show(QStringLiteral("视频压缩中"), fraction);
            });
        };
    }
    if (!d.saveImage)
        d.saveImage = [](const QByteArray& bytes) { return ImageUtil::saveImage(bytes); };
    return std::make_shared<const SpaceUploadDeps>(std::move(d));
}

bool SpaceUploadFlow::hasRoom(const SpaceStatsEntity& quota) {
    return quota.assetSize.value_or(0) < quota.assetLimitSize.value_or(0);
}

QString SpaceUploadFlow::summary(int success, int fail) {
    return QStringLiteral("上传完成：成功%1个，失败%2个").arg(success).arg(fail);
}

QCoro::Task<void> SpaceUploadFlow::uploadImages(std::shared_ptr<const SpaceUploadDeps> deps,
                                                SpaceStatsEntity quota, Hooks hooks) {
    if (!hasRoom(quota)) {
        deps->toast(kNoSpace);
        co_return;
    }
    QCoro::Task<Picked<std::vector<FilesEntity>>> picking = deps->selectMultiImage();
    Picked<std::vector<FilesEntity>> picked = co_await std::move(picking);
    if (!hooks.owner || !hooks.counters)
        co_return;
    if (!picked.ok()) {
        if (picked.error != FilePickerUtil::kNoImage)
            deps->toast(picked.error); // a file that does not decode
        co_return;
    }
    SpaceUploadCounters& c = *hooks.counters;
    c.uploadTotal = int(picked.value->size());
    c.uploadSuccessCount = 0;
    c.uploadFailCount = 0;
    if (picked.value->empty())
        co_return;
    const SpaceUploadTarget target = hooks.target ? hooks.target() : SpaceUploadTarget{};
    deps->showLoading(kUploading, 0.1);
    for (FilesEntity& file : *picked.value)
        startDetached(uploadImg(deps, std::move(file), target, hooks), QStringLiteral("space image upload"));
}

QCoro::Task<void> SpaceUploadFlow::uploadImg(std::shared_ptr<const SpaceUploadDeps> deps, FilesEntity file,
                                             SpaceUploadTarget target, Hooks hooks) {
    QCoro::Task<CosUploadResult> sending = deps->uploadFile(file.file, ResourceType::asset_image, {});
    const CosUploadResult stored = co_await std::move(sending);
    if (!hooks.owner)
        co_return;
    if (!stored.ok()) {
        qWarning().noquote() << "space image upload failed:" << stored.error;
        hooks.counters->uploadFailCount += 1;
        showProgress(*deps, hooks);
        co_return;
    }
    const QFileInfo info(file.file);
    QCoro::Task<std::optional<AssetsEntity>> recording =
        deps->createAsset(target.collectionId, *stored.key, info.fileName(), *stored.key,
                          SpaceEnum::space_asset_image, info.completeBaseName());
    std::optional<AssetsEntity> record = co_await std::move(recording);
    if (!hooks.owner)
        co_return;
    hooks.counters->uploadSuccessCount += 1;
    showProgress(*deps, hooks);
    if (record && target.insert)
        target.insert(std::move(*record));
}

void SpaceUploadFlow::showProgress(const SpaceUploadDeps& deps, const Hooks& hooks) {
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

QCoro::Task<void> SpaceUploadFlow::uploadVideo(std::shared_ptr<const SpaceUploadDeps> deps,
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
    if (!(w > 0 && h > 0 && seconds > 0) || !video.thumbnail || video.thumbnail->isEmpty())
        co_return; // the probe gave no size or no still frame
    const QString title = QFileInfo(video.file).completeBaseName();
    const QSizeF size = CardCommands::videoTargetSize(w, h);
    if (size != QSizeF(w, h))
        deps->showLoading({}, std::nullopt);
    QCoro::Task<std::optional<QString>> compressing = deps->compressVideo(video.file, size, seconds);
    const std::optional<QString> compressed = co_await std::move(compressing);
    if (!hooks.owner)
        co_return;
    if (!compressed || compressed->isEmpty()) {
        deps->showError(kCompressFailed);
        co_return;
    }
    const QString coverPath = deps->saveImage(*video.thumbnail);
    std::optional<QString> coverKey;
    if (!coverPath.isEmpty()) {
        QCoro::Task<CosUploadResult> sendingCover =
            deps->uploadFile(coverPath, ResourceType::asset_image, {});
        const CosUploadResult cover = co_await std::move(sendingCover);
        if (!hooks.owner)
            co_return;
        coverKey = cover.key;
    }
    if (!coverKey) {
        deps->showError(kUploadFailed);
        co_return;
    }
    const SpaceUploadTarget target = hooks.target ? hooks.target() : SpaceUploadTarget{};
    deps->showLoading(kUploading, 0.1);
    std::weak_ptr<const SpaceUploadDeps> weakDeps = deps;
    CosUploadDio::Progress progress = [weakDeps](qint64 sent, qint64 total) {
        if (auto d = weakDeps.lock(); d && total > 0)
            d->showLoading(kUploading, double(sent) / double(total));
    };
    QCoro::Task<CosUploadResult> sending = deps->uploadFile(*compressed, ResourceType::asset_video, progress);
    const CosUploadResult stored = co_await std::move(sending);
    if (!hooks.owner)
        co_return;
    if (!stored.ok()) {
        qWarning().noquote() << "space video upload failed:" << stored.error;
        deps->showError(kUploadFailed);
        co_return;
    }
    QCoro::Task<std::optional<AssetsEntity>> recording =
        deps->createAsset(target.collectionId, *coverKey, QFileInfo(*compressed).fileName(), *stored.key,
                          SpaceEnum::space_asset_video, title);
    std::optional<AssetsEntity> record = co_await std::move(recording);
    if (!hooks.owner)
        co_return;
    deps->dismissLoading();
    deps->toast(kUploaded);
    if (hooks.finished)
        hooks.finished();
    if (record && target.insert)
        target.insert(std::move(*record));
}
