/*
 * Puts videos on the card, swaps the selected element for another image or video, ends image
 * cropping and fetches cut-outs. A new video passes from addVideo through handleVideo to
 * prepareVideo, which yields a local file and a target size; replaceMedia uses the same
 * preparation. The commands that wait keep a QPointer to the editor and look their element up by
 * id afterwards, because the editor, the list or the selection may have changed meanwhile. A video
 * element and its controller are tied together by the element's id in videoControllers.
 */
#include "common/api/api_service.h"
#include "common/api/api_tool_provider.h"
#include "common/base/log_categories.h"
#include "common/base/task_guard.h"
#include "common/base/work_pools.h"
#include "common/utils/clock.h"
#include "common/utils/image_util.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <numbers>

namespace {

// The size is that of the whole frame as shown on the card, not of the file: handleVideo passes
// the element's box, replaceMedia the larger cover size.
VideoWidget newVideoPayload(const FilesEntity& file, const QString& localFile, const QSizeF& size) {
    VideoWidget v;
    v.videoUrl = file.fileUrl;
    v.duration = file.duration.value_or(0);
    v.volume = 1;
    v.width = size.width();
    v.height = size.height();
    v.orientation = 0;
    v.hasAudio = true;
    v.videoLocalFile = localFile;
    v.isLoop = true;
    // Trim and crop are fractions, so 0 to 1 stands for the full length and the full frame.
    v.minTrim = 0;
    v.maxTrim = 1;
    v.cacheMinCrop = {0.0, 0.0};
    v.cacheMaxCrop = {1.0, 1.0};
    return v;
}

} // namespace

// A replacement passes the id of the video that is about to go, so a full card can still swap one
// video for another.
int DynamicBoxLogic::videosOnCard(qint64 exceptId) const {
    int count = 0;
    for (const WidgetRef& w : m_state->widgetList())
        if (w->type == WidgetType::video && w->id != exceptId)
            ++count;
    return count;
}

// Reports its own errors and then returns nullopt, so callers simply stop. The returned size is
// the target size, even where the file was merely copied and keeps its own dimensions.
QCoro::Task<std::optional<DynamicBoxLogic::PreparedVideo>> DynamicBoxLogic::prepareVideo(FilesEntity file) {
    const CardCommandActions sv = services();
    const double w = file.width.value_or(0);
    const double h = file.height.value_or(0);
    // Missing dimensions count as 0 and are refused here together with NaN and infinity, before
    // any size is worked out from them.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || file.file.isEmpty()) {
        sv.showError(CardCommands::kVideoUnreadable);
        co_return std::nullopt;
    }
    const QSizeF target = CardCommands::videoTargetSize(w, h);
    if (target.width() < w || target.height() < h)
        sv.showLoading();
    QPointer<DynamicBoxLogic> self(this);
    QString prepared;
    if (file.fileUrl && !file.fileUrl->isEmpty()) {
        // A cloud-space file is copied, so the editor never deletes the user's download.
        const QString copy = ImageUtil::clockPath(deps().videoDirectoryPath(), QStringLiteral(".mp4"));
        const QString source = file.file;
        // The copy runs on the I/O pool, so the lambda holds its own copies of both paths.
        // QFile::copy returns false when the destination already exists, which leaves prepared
        // empty.
        QFuture<bool> copying =
            QtConcurrent::run(WorkPools::io(), [source, copy] { return QFile::copy(source, copy); });
        if (co_await copying)
            prepared = copy;
    } else {
        QCoro::Task<std::optional<QString>> compressing =
            sv.videoCompress(file.file, target, file.duration.value_or(0));
        prepared = (co_await std::move(compressing)).value_or(QString());
    }
    // Both branches signal failure through an empty path.
    if (prepared.isEmpty()) {
        sv.showError(CardCommands::kCompressFailed);
        co_return std::nullopt;
    }
    sv.dismissLoading();
    // The file is registered with the editor only while the editor exists, but the result is
    // returned either way; callers check for themselves.
    if (self)
        self->registerCreatedVideoFile(prepared);
    co_return PreparedVideo{prepared, target};
}

// The limit is tested before the picker opens, so nobody chooses a video that cannot be added.
// Without a given file the user picks one, and a failed pick ends quietly.
QCoro::Task<void> DynamicBoxLogic::addVideo(std::optional<FilesEntity> fileEntity) {
    if (videosOnCard() >= kMaxVideos) {
        toast(CardCommands::kTooManyVideos);
        co_return;
    }
    if (!fileEntity) {
        QPointer<DynamicBoxLogic> self(this);
        QCoro::Task<Picked<FilesEntity>> picking = services().pickVideo();
        const Picked<FilesEntity> picked = co_await std::move(picking);
        if (!self || !picked.ok())
            co_return;
        fileEntity = picked.value;
    }
    co_await handleVideo(*fileEntity);
}

QCoro::Task<void> DynamicBoxLogic::handleVideo(FilesEntity file) {
    QPointer<DynamicBoxLogic> self(this);
    const std::optional<PreparedVideo> prepared = co_await prepareVideo(file);
    // The order matters: m_closed is a member and may be read only once self is known to be alive.
    if (!self || !prepared || m_closed)
        co_return;
    // The limit is checked again: another video may have been added while this one was prepared.
    if (videosOnCard() >= kMaxVideos) {
        toast(CardCommands::kTooManyVideos);
        co_return;
    }
    DynamicBoxState& s = *m_state;
    const QSizeF size = prepared->size;
    const QRectF box = CardCommands::centredPlacement(s.templateInfo.width, s.templateInfo.height,
                                                      size.width(), size.height());
    Widgets e(uniqueId(Clock::nowMs()), WidgetType::video);
    e.videoWidget = newVideoPayload(file, prepared->file, {box.width(), box.height()});
    e.x = box.x();
    e.y = box.y();
    e.width = box.width();
    e.height = box.height();
    e.fixedSize = true;
    e.cornerPoint = cornerPointsOf(e);
    // The element enters the list before its controller is made and before it is selected.
    s.widgetList().push_back(e);
    auto controller = deps().videoControllerFactory(prepared->file);
    s.videoControllers.push_back({e.id, controller});
    announce(Refresh::document);
    co_await selectItem(e);
    if (!self)
        co_return;
    // Initialisation runs on its own, so the step below is saved without waiting for the video to
    // be ready.
    startDetached(controller->initialize(box.width() / box.height()), QStringLiteral("video controller"));
    saveStepNode();
}

// Builds a new element with a new id in the old one's list position. Place, size, opacity and clip
// path carry over; everything else starts afresh.
QCoro::Task<void> DynamicBoxLogic::replaceMedia(FilesEntity file, bool isChangeVideo) {
    DynamicBoxState& s = *m_state;
    const int start = s.validSelectIndex();
    if (start < 0)
        co_return;
    // A full copy rather than a reference, since the list may change while the video is being
    // prepared.
    const Widgets old = *s.widgetList()[std::size_t(start)];
    clearFocus();
    // The element being replaced does not count against the limit: it goes.
    if (isChangeVideo && videosOnCard(old.type == WidgetType::video ? old.id : 0) >= kMaxVideos) {
        toast(CardCommands::kTooManyVideos);
        co_return;
    }
    QPointer<DynamicBoxLogic> self(this);
    QSizeF fileSize(file.width.value_or(0), file.height.value_or(0));
    QString prepared;
    if (isChangeVideo) {
        const std::optional<PreparedVideo> p = co_await prepareVideo(file);
        if (!self || !p || m_closed)
            co_return;
        prepared = p->file;
        fileSize = p->size;
    } else if (!(fileSize.width() > 0) || !(fileSize.height() > 0)) {
        toast(QStringLiteral("无法读取该图片"));
        co_return;
    }
    // The result belongs to the element the command was started for; when that one is gone, nothing.
    const int i = s.indexOfId(old.id);
    if (i < 0)
        co_return;
    // Counted again because other videos may have arrived during the preparation.
    if (isChangeVideo && videosOnCard(old.type == WidgetType::video ? old.id : 0) >= kMaxVideos) {
        toast(CardCommands::kTooManyVideos);
        co_return;
    }
    const QSizeF cover =
        CardCommands::coveringSize({old.width, old.height}, fileSize.width() / fileSize.height());

    Widgets e(uniqueId(Clock::nowMs()), isChangeVideo ? WidgetType::video : WidgetType::image);
    e.x = old.x;
    e.y = old.y;
    e.width = old.width;
    e.height = old.height;
    e.opacity = old.opacity;
    e.clipPath = old.clipPath;
    e.fixedSize = true;
    if (isChangeVideo) {
        e.videoWidget = newVideoPayload(file, prepared, cover);
        // The box shows the part of the cover that starts at its top left corner. An old box of
        // 100 by 100 with a cover of 200 by 100 ends the crop at 0.5 and 1.
        e.videoWidget->cacheMaxCrop = {old.width / cover.width(), old.height / cover.height()};
    } else {
        ImageWidget img;
        // uploadSources sends the local file only while imgUrl is empty, so an image that already
        // has a URL is not uploaded again.
        img.imgUrl = file.fileUrl;
        img.imgLocalFile = file.file;
        img.width = cover.width();
        img.height = cover.height();
        img.borderOpacity = 1;
        img.sigmaX = 0;
        img.sigmaY = 0;
        img.opacity = 1;
        e.imageWidget = img;
    }
    e.cornerPoint = cornerPointsOf(e);
    const qint64 newId = e.id;
    s.widgetList()[std::size_t(i)] = e;

    // An image needs no controller: it is shown, selected and saved as a step here. For a video,
    // the refresh and the selection come from the detached task below.
    if (!isChangeVideo) {
        announce(Refresh::document);
        co_await selectItem(e);
        if (self)
            saveStepNode();
        co_return;
    }

    auto controller = deps().videoControllerFactory(prepared);
    s.videoControllers.push_back({newId, controller});
    startDetached(
        [](QPointer<DynamicBoxLogic> self, std::shared_ptr<VideoEditorController> controller, qint64 id,
           double ratio) -> QCoro::Task<void> {
            // Trim and crop are handed over after initialisation has finished. They are read from
            // the element at that point, so changes made during the wait are included.
            QCoro::Task<bool> init = controller->initialize(ratio);
            co_await std::move(init);
            if (!self)
                co_return;
            DynamicBoxState& s = self->dynamicBoxState();
            const int k = s.indexOfId(id);
            if (k < 0 || !s.widgetList()[std::size_t(k)]->videoWidget)
                co_return;
            const VideoWidget& v = *s.widgetList()[std::size_t(k)]->videoWidget;
            controller->updateTrim(v.minTrim, v.maxTrim);
            // Stored crop points may have fewer than two entries. A missing one falls back to 0
            // for the start and 1 for the end, which means no crop on that side.
            auto at = [](const std::vector<double>& c, std::size_t k, double fallback) {
                return k < c.size() ? c[k] : fallback;
            };
            controller->cacheMinCrop({at(v.cacheMinCrop, 0, 0), at(v.cacheMinCrop, 1, 0)});
            controller->cacheMaxCrop({at(v.cacheMaxCrop, 0, 1), at(v.cacheMaxCrop, 1, 1)});
            controller->applyCacheCrop();
            self->services().later(200, self, [self, id] {
                DynamicBoxState& s = self->dynamicBoxState();
                self->announce(Refresh::document);
                // The index is looked up once more, as the element may have been moved or removed
                // during the delay.
                const int k = s.indexOfId(id);
                if (k >= 0)
                    startDetached(self->selectItem(*s.widgetList()[std::size_t(k)]),
                                  QStringLiteral("select"));
            });
        }(self, controller, newId, cover.width() / cover.height()),
        QStringLiteral("replaced video"));
    saveStepNode();
}

// The select box holds the working copy of the image during a crop. Saving copies it into the list
// element as a step; cancelling copies the list element back over it.
void DynamicBoxLogic::exitImageCrop(bool isSaveData) {
    DynamicBoxState& s = *m_state;
    if (!s.isImageCrop.value())
        return;
    const int i = s.validSelectIndex();
    const Widgets* e = i >= 0 ? &*s.widgetList()[std::size_t(i)] : nullptr;
    if (!isSaveData && e && e->imageWidget) {
        // The angle is stored in radians and imageRotation in whole degrees: pi / 2 gives 90. A
        // value that is not finite becomes 0.
        const double degrees = e->imageWidget->rotationAngle.value_or(0) / (std::numbers::pi / 180);
        s.imageRotation = std::isfinite(degrees) ? int(std::lround(degrees)) : 0;
    }
    // Cleared before the next check, so crop mode ends even if the image or the select box is
    // gone.
    s.isImageCrop = false;
    if (!e || !e->imageWidget || !s.selectBox)
        return;
    if (isSaveData) {
        const std::optional<ImageWidget> cropped = s.selectBox->imageWidget;
        editElementAt(
            i,
            [&cropped](Widgets& w) {
                if (cropped)
                    w.imageWidget = cropped;
            },
            Edit::step);
    } else {
        s.selectBox->imageWidget = e->imageWidget;
        s.refreshBoxRefreshId(s.selectBox->id);
    }
}

QCoro::Task<void> DynamicBoxLogic::imageMatting(QString fileUrl) {
    const CardCommandActions sv = services();
    const int start = m_state->validSelectIndex();
    if (start < 0)
        co_return;
    // The cut-out goes into the image it was asked for, even if the selection moved meanwhile.
    const qint64 id = m_state->widgetList()[std::size_t(start)]->id;
    QPointer<DynamicBoxLogic> self(this);
    Json body = Json::object();
    body["fileUrl"] = fileUrl.toStdString();
    QCoro::Task<std::optional<MattingImageEntity>> asking =
        api::call(&ApiToolProvider::matting, std::move(body));
    const std::optional<MattingImageEntity> answer = co_await std::move(asking);
    if (!answer)
        co_return;
    // A missing result and a missing string both become an empty URL, so one check covers them.
    const QString url = answer->result ? answer->result->result.value_or(QString()) : QString();
    if (url.isEmpty()) {
        sv.showError(CardCommands::kMattingFailed);
        co_return;
    }
    QCoro::Task<FileOutcome> downloading = sv.downloadImage(url);
    const FileOutcome download = co_await std::move(downloading);
    sv.dismissLoading();
    if (!download.ok()) {
        qCDebug(lcDownload) << "cut-out download failed:" << download.error;
        co_return;
    }
    if (!self)
        co_return;
    DynamicBoxState& s = *m_state;
    const int i = s.indexOfId(id);
    // An element replaced in the meantime has a new id and is not found, so the cut-out is
    // dropped.
    if (i < 0 || !s.widgetList()[std::size_t(i)]->imageWidget)
        co_return;
    const QString path = download.path;
    editElementAt(
        i,
        [&path](Widgets& w) {
            // With the old URL left in place, uploadSources would skip the new local file and the
            // saved card would keep the former picture.
            w.imageWidget->imgUrl.reset();
            w.imageWidget->imgLocalFile = path;
        },
        Edit::step);
}
