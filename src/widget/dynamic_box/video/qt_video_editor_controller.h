#pragma once
// The video controller of the desktop editor: QMediaPlayer plays the file into a QVideoSink,
// looping inside the trim range; frames are cut to the applied crop window.
#include "widget/dynamic_box/video/video_editor_controller.h"

#include <QImage>
#include <QPointer>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoSink>

class QtVideoEditorController : public VideoEditorController {
    Q_OBJECT
public:
    explicit QtVideoEditorController(QString file, QObject* parent = nullptr);
    ~QtVideoEditorController() override;

    // For DynamicBoxActions::defaultVideoControllerFactory.
    static VideoControllerFactory factory();

    QCoro::Task<bool> initialize(std::optional<double> aspectRatio = std::nullopt) override;
    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override;
    void play() override;
    void pause() override;
    double durationSeconds() const override;
    qint64 positionMs() const override;
    QImage currentFrame() const override;
    QSize videoSize() const override;
    void dispose() override;

    QVideoSink* videoSink() const { return m_sink; }

protected:
    void applyVolume(double v) override;
    void trimChanged() override;
    void cropChanged() override { Q_EMIT frameChanged(); }

private:
    void keepInsideTrim(qint64 positionMs);

    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audio;
    QPointer<QVideoSink> m_sink;
    QImage m_frame;
    bool m_initialized = false;
};
