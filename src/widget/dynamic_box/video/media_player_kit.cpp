/*
 * Builds a Qt media player with its audio output and frame sink, restarts it at the end of its
 * source, and waits in a coroutine for a source to load. The pieces hang on Qt signals, with the
 * owner or the player as context, so the callbacks stop when that object is destroyed.
 */
#include "widget/dynamic_box/video/media_player_kit.h"

#include "common/base/signal_wait.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

namespace mediakit {

PlayerParts makePlayer(QObject* owner, std::function<void(QImage)> onFrame) {
    PlayerParts parts{new QMediaPlayer(owner), new QAudioOutput(owner), new QVideoSink(owner)};
    parts.player->setAudioOutput(parts.audio);
    parts.player->setVideoSink(parts.sink);
    QObject::connect(parts.sink, &QVideoSink::videoFrameChanged, owner,
                     [onFrame = std::move(onFrame)](const QVideoFrame& frame) { onFrame(frame.toImage()); });
    return parts;
}

void loopAtEnd(QMediaPlayer* player, std::function<qint64()> startMs) {
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [player, startMs = std::move(startMs)](QMediaPlayer::MediaStatus status) {
                         // A loop count of 1 means play once. The count is read at each end, so a
                         // change during playback still takes effect, as does a new value from
                         // startMs.
                         if (status != QMediaPlayer::EndOfMedia || player->loops() == 1)
                             return;
                         player->setPosition(startMs ? startMs() : 0);
                         player->play();
                     });
}

QCoro::Task<bool> waitUntilLoaded(QPointer<QMediaPlayer> player, std::chrono::milliseconds wait,
                                  bool endOfMediaLoaded) {
    // The status is checked before waiting, so a source already loaded returns at once.
    // Intermediate states such as LoadingMedia go round again, and each round gets the full wait
    // afresh.
    for (;;) {
        if (!player)
            co_return false;
        const QMediaPlayer::MediaStatus status = player->mediaStatus();
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
            status == QMediaPlayer::BufferingMedia ||
            (endOfMediaLoaded && status == QMediaPlayer::EndOfMedia))
            co_return true;
        if (status == QMediaPlayer::InvalidMedia || player->error() != QMediaPlayer::NoError)
            co_return false;
        // the player goes with its page, maybe while it loads: the wait must not live on it
        const SignalWait changed = co_await waitSignal(player, &QMediaPlayer::mediaStatusChanged, wait);
        if (!player || changed != SignalWait::signalled)
            co_return false;
    }
}

} // namespace mediakit
