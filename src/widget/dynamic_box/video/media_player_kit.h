#pragma once
// What the Qt video players share: a QMediaPlayer playing into an audio output and a frame sink,
// and the wait for it to load a source.
#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>

#include <chrono>
#include <functional>

class QAudioOutput;
class QMediaPlayer;
class QObject;
class QVideoSink;

namespace mediakit {

struct PlayerParts {
    QMediaPlayer* player = nullptr;
    QAudioOutput* audio = nullptr;
    QVideoSink* sink = nullptr;
};

// The three, children of owner, wired together; every frame the sink shows goes to onFrame, in
// owner's context.
PlayerParts makePlayer(QObject* owner, std::function<void(QImage)> onFrame);

// Plays the source again from startMs() when it ends while the player is set to loop: the FFmpeg
// backend of this Qt stops at the end whatever its loop count.
void loopAtEnd(QMediaPlayer* player, std::function<qint64()> startMs = {});

// Waits until the player's source is loaded (end of media counts when asked). False when the
// source is invalid, playing fails, the player is gone, or no status change comes within the wait.
QCoro::Task<bool> waitUntilLoaded(QPointer<QMediaPlayer> player, std::chrono::milliseconds wait,
                                  bool endOfMediaLoaded);

} // namespace mediakit
