#include "page/tool/video_extract/export_video_preview/qt_preview_player.h"

#include <QAudioOutput>
#include <QCoroSignal>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <chrono>

QtPreviewPlayer::QtPreviewPlayer(QObject* parent)
    : PreviewPlayer(parent)
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
    , m_sink(new QVideoSink(this)) {
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        m_frame = frame.toImage();
        Q_EMIT frameChanged();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, &PreviewPlayer::positionChanged);
}

QtPreviewPlayer::~QtPreviewPlayer() = default;

QCoro::Task<bool> QtPreviewPlayer::open(QUrl source) {
    if (!m_player)
        co_return false;
    QPointer<QtPreviewPlayer> self(this);
    m_player->setSource(source);
    using namespace std::chrono_literals;
    for (;;) {
        const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
            status == QMediaPlayer::BufferingMedia)
            break;
        if (status == QMediaPlayer::InvalidMedia || m_player->error() != QMediaPlayer::NoError)
            co_return false;
        // a stalled server ends the wait instead of keeping the loading overlay up
        const auto changed = co_await qCoro(m_player.data(), &QMediaPlayer::mediaStatusChanged, 30s);
        if (!self || !m_player || !changed)
            co_return false;
    }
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
        m_player->setSource(QUrl());
    }
}
