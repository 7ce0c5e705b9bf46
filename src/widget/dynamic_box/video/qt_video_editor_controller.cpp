/*
 * Plays one local video through QMediaPlayer and holds playback and frames to the trim and crop
 * fractions kept by the base class. The constructor builds the player and wires its signals, but
 * playing and trim enforcement wait until initialize has loaded the file and set m_initialized.
 * From then on position reports pass through keepInsideTrim, while arriving frames are stored
 * whole and cut only when currentFrame is read. dispose clears the flag again and empties the
 * source.
 */
#include "widget/dynamic_box/video/qt_video_editor_controller.h"

#include "common/base/task_guard.h"
#include "widget/dynamic_box/video/media_player_kit.h"
#include "widget/dynamic_box/video/video_trim_thumbnails.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoSink>
#include <chrono>

QtVideoEditorController::QtVideoEditorController(QString file, QObject* parent)
    : VideoEditorController(std::move(file), parent) {
    // The stored frame is uncropped, so a new crop window needs no new frame: cropChanged emits
    // frameChanged and the next read cuts afresh.
    const mediakit::PlayerParts parts = mediakit::makePlayer(this, [this](QImage frame) {
        m_frame = std::move(frame);
        Q_EMIT frameChanged();
    });
    m_player = parts.player;
    m_audio = parts.audio;
    m_sink = parts.sink;
    connect(m_player, &QMediaPlayer::positionChanged, this, &QtVideoEditorController::keepInsideTrim);
    // The start is passed as a function because neither the trim nor the duration is final at
    // construction.
    mediakit::loopAtEnd(m_player, [this] { return qint64(minTrim() * m_player->duration()); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { Q_EMIT stateChanged(); });
}

QtVideoEditorController::~QtVideoEditorController() = default;

VideoControllerFactory QtVideoEditorController::factory() {
    // No parent is given, so the shared pointer is the sole owner; a QObject parent would delete
    // the controller a second time.
    return [](const QString& file) { return std::make_shared<QtVideoEditorController>(file); };
}

QCoro::Task<bool> QtVideoEditorController::initialize(std::optional<double> aspectRatio) {
    if (m_initialized)
        co_return true;
    if (!m_player)
        co_return false;
    QPointer<QtVideoEditorController> self(this);
    m_player->setSource(QUrl::fromLocalFile(file()));
    using namespace std::chrono_literals;
    const bool loaded = co_await mediakit::waitUntilLoaded(m_player, 10s, true);
    // The controller can be destroyed during the wait, so self is tested before the member
    // m_player is touched.
    if (!self || !m_player || !loaded)
        co_return false;
    // Set before the trim is limited, because trimChanged does nothing while the flag is false.
    m_initialized = true;
    limitTrimToMaximum(durationSeconds());
    if (aspectRatio && *aspectRatio > 0) {
        setPreferredCropAspectRatio(aspectRatio);
        const QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
        if (size.width() > 0 && size.height() > 0) {
            // The largest centred window of that ratio.
            const double videoRatio = double(size.width()) / size.height();
            // For ratio 1 on a 1920x1080 video, w is 0.5625 and h is 1, which gives the corners
            // (0.21875, 0) and (0.78125, 1).
            const double w = *aspectRatio < videoRatio ? *aspectRatio / videoRatio : 1.0;
            const double h = *aspectRatio < videoRatio ? 1.0 : videoRatio / *aspectRatio;
            cacheMinCrop(QPointF((1 - w) / 2, (1 - h) / 2));
            cacheMaxCrop(QPointF((1 + w) / 2, (1 + h) / 2));
            applyCacheCrop();
        }
    }
    m_player->setLoops(QMediaPlayer::Infinite);
    m_player->setPosition(qint64(minTrim() * m_player->duration()));
    applyVolume(volume());
    Q_EMIT stateChanged();
    // the cover at the trim start, for paused videos and previews
    const qint64 coverMs = qint64(minTrim() * m_player->duration());
    // Runs on its own, so initialize completes without the cover. The values are parameters and
    // not captures, since parameters live on in the coroutine frame after the lambda object is
    // gone.
    startDetached(
        [](QPointer<QtVideoEditorController> self, QString file, qint64 ms) -> QCoro::Task<void> {
            QCoro::Task<std::optional<QByteArray>> making =
                VideoTrimThumbnails::generateSingleCoverThumbnail(file, ms);
            const std::optional<QByteArray> cover = co_await std::move(making);
            if (self && cover)
                self->setSelectedCover(*cover);
        }(self, file(), coverMs),
        QStringLiteral("video cover"));
    co_return true;
}

bool QtVideoEditorController::isPlaying() const {
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtVideoEditorController::play() {
    if (m_player && m_initialized)
        m_player->play();
}

void QtVideoEditorController::pause() {
    if (m_player)
        m_player->pause();
}

double QtVideoEditorController::durationSeconds() const {
    return m_player ? m_player->duration() / 1000.0 : 0.0;
}

qint64 QtVideoEditorController::positionMs() const {
    return m_player ? m_player->position() : 0;
}

QImage QtVideoEditorController::currentFrame() const {
    if (m_frame.isNull())
        return m_frame;
    const QPointF lo = minCrop();
    const QPointF hi = maxCrop();
    const QRect window(qRound(lo.x() * m_frame.width()), qRound(lo.y() * m_frame.height()),
                       qRound((hi.x() - lo.x()) * m_frame.width()),
                       qRound((hi.y() - lo.y()) * m_frame.height()));
    // An empty window falls back to the whole frame, and a full window avoids the copy.
    return window.isValid() && window != m_frame.rect() ? m_frame.copy(window) : m_frame;
}

QSize QtVideoEditorController::videoSize() const {
    const QSize told = m_player ? m_player->metaData().value(QMediaMetaData::Resolution).toSize() : QSize();
    return told.isEmpty() ? m_frame.size() : told;
}

void QtVideoEditorController::dispose() {
    // Cleared first so that position reports caused by stopping no longer seek.
    m_initialized = false;
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
}

void QtVideoEditorController::applyVolume(double v) {
    if (m_audio)
        m_audio->setVolume(float(v));
}

void QtVideoEditorController::trimChanged() {
    if (m_player && m_initialized)
        keepInsideTrim(m_player->position());
}

void QtVideoEditorController::keepInsideTrim(qint64 positionMs) {
    if (!m_player || !m_initialized)
        return;
    const qint64 duration = m_player->duration();
    if (duration <= 0)
        return;
    const qint64 start = qint64(minTrim() * duration);
    const qint64 end = qint64(maxTrim() * duration);
    // Start counts as inside and end does not: with a trim of 0.25 to 0.75 on 40 s, 29999 ms plays
    // on and 30000 ms goes back to 10000.
    if (positionMs < start || positionMs >= end)
        m_player->setPosition(start);
}
