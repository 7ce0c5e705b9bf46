/*
 * Plays the preview's video through a QMediaPlayer and keeps the newest frame as a QImage for
 * painting. The constructor wires frames and position changes to the signals of the base class;
 * open() must then succeed before play() does anything, and release() turns that off again.
 */
#include "page/tool/video_extract/export_video_preview/qt_preview_player.h"

#include "widget/dynamic_box/video/media_player_kit.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QVideoSink>
#include <chrono>

QtPreviewPlayer::QtPreviewPlayer(QObject* parent)
    : PreviewPlayer(parent) {
    const mediakit::PlayerParts parts = mediakit::makePlayer(this, [this](QImage frame) {
        m_frame = std::move(frame);
        Q_EMIT frameChanged();
    });
    m_player = parts.player;
    m_audio = parts.audio;
    m_sink = parts.sink;
    connect(m_player, &QMediaPlayer::positionChanged, this, &PreviewPlayer::positionChanged);
}

QtPreviewPlayer::~QtPreviewPlayer() = default;

QCoro::Task<bool> QtPreviewPlayer::open(QUrl source) {
    if (!m_player)
        co_return false;
    // The player object may be destroyed while the wait below is suspended, so self is tested
    // before a member is touched again.
    QPointer<QtPreviewPlayer> self(this);
    m_player->setSource(source);
    using namespace std::chrono_literals;
    // a stalled server ends the wait instead of keeping the loading overlay up
    const bool loaded = co_await mediakit::waitUntilLoaded(m_player, 30s, false);
    if (!self || !m_player || !loaded)
        co_return false;
    // Either is enough: a video whose length is unknown (duration 0) still counts as ready, and so
    // does a source with a length but no picture.
    m_ready = m_player->duration() > 0 || m_player->hasVideo();
    co_return m_ready;
}

qint64 QtPreviewPlayer::durationMs() const {
    return m_player ? m_player->duration() : 0;
}

qint64 QtPreviewPlayer::positionMs() const {
    return m_player ? m_player->position() : 0;
}

void QtPreviewPlayer::play() {
    if (m_player && m_ready)
        m_player->play();
}

void QtPreviewPlayer::pause() {
    if (m_player)
        m_player->pause();
}

void QtPreviewPlayer::seek(qint64 ms) {
    if (m_player)
        m_player->setPosition(ms);
}

QSize QtPreviewPlayer::videoSize() const {
    if (!m_frame.isNull())
        return m_frame.size();
    return m_player ? m_player->metaData().value(QMediaMetaData::Resolution).toSize() : QSize();
}

void QtPreviewPlayer::release() {
    m_ready = false;
    if (m_player) {
        m_player->stop();
        // An empty source makes QMediaPlayer drop the media, so the file or connection is not
        // held.
        m_player->setSource(QUrl());
    }
}
