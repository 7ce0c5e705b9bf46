/*
 * Plays a video from a web address and, on request, downloads it and saves it to the device.
 * onInit() starts openVideo(), which publishes the player in the state only once it has opened;
 * from then on position signals and the slider both write the displayed time, with isDragging
 * deciding between them. save() fetches a copy into the cache and onClose() deletes that copy. The
 * coroutines may resume after the preview was closed or destroyed, so they work on copied actions
 * and test self and m_closed before touching members.
 */
#include "page/tool/video_extract/export_video_preview/export_video_preview_logic.h"

#include "common/base/log_categories.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hook_defaults.h"
#include "common/utils/download_util.h"
#include "common/utils/duration_util.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"
#include "res/screen_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cmath>

namespace {

// Only unset hooks get a default, so a caller can replace single ones. makePlayer and
// routeArguments may still be empty afterwards, and their callers test them.
ExportVideoPreviewActions videoPreviewActionsWithDefaults(ExportVideoPreviewActions d) {
    UiHookDefaults::fill(d);
    if (!d.loadVideoFile)
        d.loadVideoFile = [](QString url) { return DownloadUtil::loadVideoFileAtURL(std::move(url)); };
    if (!d.saveVideo)
        d.saveVideo = [](QString file) { return FileUtils::saveVideoToLocalWithFile(std::move(file)); };
    if (!d.checkStoragePermission)
        d.checkStoragePermission = [] { return PermissionUtil::checkStoragePermission(); };
    if (!d.videoCacheDirectory)
        d.videoCacheDirectory = [] { return FileUtils::getVideoDirectoryPath(); };
    return d;
}

const QString kVideoPreviewLoadFailed = QStringLiteral("加载失败");

QString videoPreviewTimeText(qint64 ms, bool hours) {
    return DurationUtil::toMinutesSecondsValue(std::chrono::milliseconds(std::max<qint64>(0, ms)), hours);
}

// Slider values are whole seconds.
int videoPreviewWholeSeconds(double value) {
    // NaN, infinities and negative values become 0, which also keeps the cast away from them; 12.9
    // becomes 12.
    return std::isfinite(value) && value > 0 ? static_cast<int>(std::trunc(value)) : 0;
}

} // namespace

ExportVideoPreviewLogic::ExportVideoPreviewLogic(std::optional<QVariantMap> argumentsData,
                                                 ExportVideoPreviewActions deps, QObject* parent)
    : Logic(parent)
    , m_argumentsData(std::move(argumentsData))
    , m_deps(videoPreviewActionsWithDefaults(std::move(deps))) {}

// Covers a controller destroyed without onClose(), which resets the pointer and so prevents a
// second release.
ExportVideoPreviewLogic::~ExportVideoPreviewLogic() {
    if (state.player)
        state.player->release();
}

bool ExportVideoPreviewLogic::isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// A map given to the constructor wins even when it is empty; the route is asked only when none was
// given.
QVariantMap ExportVideoPreviewLogic::arguments() const {
    if (m_argumentsData)
        return *m_argumentsData;
    return m_deps.routeArguments ? m_deps.routeArguments().toMap() : QVariantMap();
}

QString ExportVideoPreviewLogic::title() const {
    const QString t = arguments().value(QStringLiteral("title")).toString();
    return t.isEmpty() ? QStringLiteral("生成成功") : t;
}

void ExportVideoPreviewLogic::onInit() {
    startDetached(openVideo(), QStringLiteral("ExportVideoPreviewLogic::openVideo"));
}

QCoro::Task<void> ExportVideoPreviewLogic::openVideo() {
    QPointer<ExportVideoPreviewLogic> self(this);
    const ExportVideoPreviewActions deps = m_deps;
    deps.showLoading();
    const QString path = arguments().value(QStringLiteral("filePath")).toString();
    state.filePath = path;
    m_downloaded = false;
    // Null for an address that is not a web address as well as for a missing player hook, so both
    // end in the same failure message.
    std::shared_ptr<PreviewPlayer> player =
        isWebAddress(path) && deps.makePlayer ? deps.makePlayer() : nullptr;
    if (!player) {
        deps.dismissLoading();
        deps.toast(kVideoPreviewLoadFailed);
        co_return;
    }
    const bool opened = co_await player->open(QUrl(path));
    // self is tested first because m_closed may only be read while the object exists. The player
    // is not in the state yet, so onClose() could not release it and this coroutine has to.
    if (!self || m_closed) {
        player->release();
        co_return;
    }
    deps.dismissLoading();
    if (!opened) {
        player->release();
        deps.toast(kVideoPreviewLoadFailed);
        co_return;
    }
    state.player = player;
    connect(player.get(), &PreviewPlayer::positionChanged, this, &ExportVideoPreviewLogic::onPosition);
    const qint64 duration = player->durationMs();
    // Hours count from 3,600,000 ms on. A video of 3,725,000 ms has hours, 3725 whole seconds and
    // a label width of 60.
    state.hasHours = duration >= 3600 * 1000;
    state.durationText = videoPreviewTimeText(duration, false);
    state.durationSeconds = static_cast<int>(duration / 1000);
    state.timeLabelWidth = W(state.hasHours ? 60 : 35);
    state.positionText = state.hasHours ? QStringLiteral("00:00:00") : QStringLiteral("00:00");
    state.positionSeconds = 0;
    state.isInitialized = true;
    update();
}

void ExportVideoPreviewLogic::onPosition(qint64 ms) {
    // While the user drags, the slider owns the displayed time; a playback signal would pull it
    // back.
    if (state.isDragging || !state.player)
        return;
    state.positionText = videoPreviewTimeText(ms, state.hasHours);
    state.positionSeconds = static_cast<int>(ms / 1000);
    const qint64 duration = state.player->durationMs();
    // the end of the video: back to the start, paused
    if (state.player->isReady() && duration > 0 && ms >= duration) {
        state.player->pause();
        state.player->seek(0);
        state.isPlaying = false;
    }
}

void ExportVideoPreviewLogic::playerPlay() {
    state.isPlaying = true;
    if (state.player)
        state.player->play();
}

void ExportVideoPreviewLogic::playerPause() {
    if (!state.isPlaying())
        return;
    state.isPlaying = false;
    if (state.player)
        state.player->pause();
}

// The flag is flipped last, so the test above still sees the old value.
void ExportVideoPreviewLogic::onPlayerTogglePlay() {
    if (state.player) {
        if (state.isPlaying())
            state.player->pause();
        else
            state.player->play();
    }
    state.isPlaying = !state.isPlaying();
}

void ExportVideoPreviewLogic::onSliderChangeStart(double) {
    state.isDragging = true;
}

void ExportVideoPreviewLogic::onSliderChanged(double value) {
    const int s = videoPreviewWholeSeconds(value);
    state.positionText = videoPreviewTimeText(qint64(s) * 1000, state.hasHours);
    state.positionSeconds = s;
}

void ExportVideoPreviewLogic::onSliderChangeEnd(double value) {
    state.isDragging = false;
    if (state.player)
        state.player->seek(qint64(videoPreviewWholeSeconds(value)) * 1000);
}

void ExportVideoPreviewLogic::onSaveTap() {
    startDetached(save(), QStringLiteral("ExportVideoPreviewLogic::onSaveTap"));
}

QCoro::Task<void> ExportVideoPreviewLogic::save() {
    playerPause();
    const ExportVideoPreviewActions deps = m_deps;
    // Read from the arguments and not from state.filePath, which holds a local path after a first
    // save and would fail the address test on a second.
    const QString path = arguments().value(QStringLiteral("filePath")).toString();
    if (path.isEmpty() || !isWebAddress(path)) {
        deps.toast(QStringLiteral("文件获取失败"));
        co_return;
    }
    QPointer<ExportVideoPreviewLogic> self(this);
    deps.showLoading();
    const std::optional<QString> copy = co_await deps.loadVideoFile(path);
    const bool open = self && !m_closed;
    if (open) {
        state.filePath = copy.value_or(QString());
        // Marks state.filePath as a downloaded copy, which is what permits onClose() to delete it.
        // A failed download leaves an empty path and no mark.
        m_downloaded = copy.has_value();
    }
    deps.dismissLoading();
    if (!copy) {
        if (open)
            deps.toast(QStringLiteral("保存失败"));
        co_return;
    }
    // a preview closed meanwhile still offers the save; its copy then stays in the cache
    co_await saveLocal(deps, *copy);
}

// Works only on its by-value parameters and touches no member, since save() gets here after a
// close too.
QCoro::Task<void> ExportVideoPreviewLogic::saveLocal(ExportVideoPreviewActions deps, QString file) {
    if (!deps.checkStoragePermission()) {
        deps.dismissLoading();
        co_return;
    }
    co_await deps.saveVideo(file);
}

void ExportVideoPreviewLogic::onClose() {
    // Set before anything else so that a coroutine resuming later sees the close.
    m_closed = true;
    if (state.player) {
        state.player->release();
        state.player.reset();
    }
    const QString path = state.filePath;
    if (path.isEmpty() || !m_downloaded)
        return;
    // only the copy a save put into the video cache, however the path is written
    const QString dir = QFileInfo(m_deps.videoCacheDirectory()).canonicalFilePath();
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist. The added slash matters: with
    // the directory "/c/video", the file "/c/video2/a.mp4" would otherwise match.
    if (dir.isEmpty() || canonical.isEmpty() || file.isSymLink() ||
        !canonical.startsWith(dir + QLatin1Char('/'))) {
        qCDebug(lcFiles) << "video preview: not deleting" << path;
        return;
    }
    if (!QFile::remove(canonical))
        qCDebug(lcFiles) << "video preview: could not delete" << canonical;
}

void ExportVideoPreviewBinding::dependencies(QVariant routeArguments, ExportVideoPreviewActions deps) {
    // The arguments are captured by value, and std::nullopt below makes arguments() read them
    // through this hook.
    deps.routeArguments = [args = std::move(routeArguments)] { return args; };
    Get::put<ExportVideoPreviewLogic>(
        std::make_unique<ExportVideoPreviewLogic>(std::nullopt, std::move(deps)));
}
