/*
 * Declares the PreviewPlayer that wraps a QMediaPlayer, with isReady() and currentFrame() answered
 * from stored members instead of asking the player.
 */
#pragma once
// The preview player on QtMultimedia: QMediaPlayer into a QVideoSink whose frames the video area
// paints.
#include "page/tool/video_extract/export_video_preview/preview_player.h"

#include <QPointer>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

class QtPreviewPlayer : public PreviewPlayer {
    Q_OBJECT
public:
    explicit QtPreviewPlayer(QObject* parent = nullptr);
    ~QtPreviewPlayer() override;

    QCoro::Task<bool> open(QUrl source) override;
    bool isReady() const override { return m_ready; }
    qint64 durationMs() const override;
    qint64 positionMs() const override;
    void play() override;
    void pause() override;
    void seek(qint64 ms) override;
    QSize videoSize() const override;
    QImage currentFrame() const override { return m_frame; }
    void release() override;

private:
    // QPointers, because these objects may go before this one; the methods test m_player before
    // using it.
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audio;
    QPointer<QVideoSink> m_sink;
    QImage m_frame;
    // Set only by open(), cleared by release(); play() does nothing while it is false.
    bool m_ready = false;
};
