#pragma once
// The player the video preview drives: opens one source, plays, pauses and seeks, and reports
// its position. The desktop plays through QtMultimedia (mivora_ui); tests drive a fake.
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>

class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes once the source is ready to play (true) or cannot be played (false).
    virtual QCoro::Task<bool> open(QUrl source) = 0;
    virtual bool isReady() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 ms) = 0;
    // The picture's size, empty until known.
    virtual QSize videoSize() const = 0;
    // The frame on screen now (null before the first).
    virtual QImage currentFrame() const = 0;
    // Stops and lets go of the source; the player is not used afterwards.
    virtual void release() = 0;

Q_SIGNALS:
    // Every change of the position, including the one at the end.
    void positionChanged(qint64 ms);
    void frameChanged();
};
