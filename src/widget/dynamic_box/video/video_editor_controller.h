#pragma once
// The editing controller of one video element: plays the element's local file, keeps its trim
// range and crop window as fractions, a preferred crop ratio and the chosen cover picture.
// The desktop build plays through QtMultimedia (mivora_ui); tests use FakeVideoEditorController.
#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VideoEditorController : public QObject {
    Q_OBJECT
public:
    // A trim selection is at most this long; a longer video starts with its first minute selected.
    static constexpr double kMaxTrimSeconds = 60.0;

    explicit VideoEditorController(QString file, QObject* parent = nullptr)
        : QObject(parent)
        , m_file(std::move(file)) {}

    QString file() const { return m_file; }

    // Opens the file; with an aspect ratio the crop window starts at that ratio, centred.
    // Completes with whether the video can be played.
    virtual QCoro::Task<bool> initialize(std::optional<double> aspectRatio = std::nullopt) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual double durationSeconds() const = 0;
    // The current frame cut to the applied crop window (null before the first frame).
    virtual QImage currentFrame() const = 0;
    // The whole frame's size in the video's own pixels; empty while it is not known.
    virtual QSize videoSize() const { return {}; }
    // Stops playing and releases the player; the controller is not used afterwards.
    virtual void dispose() = 0;

    double volume() const { return m_volume; }
    void setVolume(double v);

    // Trim range as fractions of the duration (0..1).
    double minTrim() const { return m_minTrim; }
    double maxTrim() const { return m_maxTrim; }
    void updateTrim(double minTrim, double maxTrim);

    // Crop window corners as fractions of the frame: pending corners are set first, then applied.
    QPointF minCrop() const { return m_minCrop; }
    QPointF maxCrop() const { return m_maxCrop; }
    void cacheMinCrop(const QPointF& p) { m_cacheMinCrop = clampFraction(p); }
    void cacheMaxCrop(const QPointF& p) { m_cacheMaxCrop = clampFraction(p); }
    QPointF cachedMinCrop() const { return m_cacheMinCrop; }
    QPointF cachedMaxCrop() const { return m_cacheMaxCrop; }
    void applyCacheCrop();

    std::optional<double> preferredCropAspectRatio() const { return m_preferredRatio; }
    void setPreferredCropAspectRatio(std::optional<double> r) { m_preferredRatio = r; }

    QByteArray selectedCoverBytes() const { return m_cover; }
    void setSelectedCover(QByteArray png) {
        m_cover = std::move(png);
        Q_EMIT stateChanged();
        Q_EMIT coverChanged();
    }

    // The frame strip of the trim slider (encoded pictures), made once per controller.
    const std::vector<QByteArray>& trimFrames() const { return m_trimFrames; }
    void setTrimFrames(std::vector<QByteArray> frames) { m_trimFrames = std::move(frames); }
    // The player's position in whole milliseconds.
    virtual qint64 positionMs() const { return 0; }

Q_SIGNALS:
    void frameChanged();
    void stateChanged();
    // The cover arrives after the player opened: views drawn without it draw again.
    void coverChanged();

protected:
    virtual void applyVolume(double) {}
    // Called after the trim range or the crop window changed.
    virtual void trimChanged() {}
    virtual void cropChanged() {}
    // The first minute of a longer video, once the duration is known.
    void limitTrimToMaximum(double durationSeconds);
    static QPointF clampFraction(const QPointF& p);

private:
    QString m_file;
    double m_volume = 1.0;
    double m_minTrim = 0.0;
    double m_maxTrim = 1.0;
    QPointF m_minCrop{0, 0};
    QPointF m_maxCrop{1, 1};
    QPointF m_cacheMinCrop{0, 0};
    QPointF m_cacheMaxCrop{1, 1};
    std::optional<double> m_preferredRatio;
    QByteArray m_cover;
    std::vector<QByteArray> m_trimFrames;
};

using VideoControllerFactory = std::function<std::shared_ptr<VideoEditorController>(const QString& file)>;

// A controller without a player: initialises at once (or fails when told to), records what was
// asked of it. Used by tests and wherever no video output exists.
class FakeVideoEditorController : public VideoEditorController {
    Q_OBJECT
public:
    explicit FakeVideoEditorController(QString file, double durationSeconds = 10.0, bool opens = true)
        : VideoEditorController(std::move(file))
        , m_duration(durationSeconds)
        , m_opens(opens) {}

    QCoro::Task<bool> initialize(std::optional<double> aspectRatio = std::nullopt) override;
    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override { return m_playing; }
    void play() override;
    void pause() override;
    double durationSeconds() const override { return m_duration; }
    qint64 positionMs() const override { return position; }
    QImage currentFrame() const override { return {}; }
    QSize videoSize() const override { return frameSize; }
    void dispose() override;

    std::optional<double> initAspectRatio;
    int initCalls = 0;
    bool disposed = false;
    int cropApplied = 0;
    qint64 position = 0;
    QSize frameSize;

protected:
    void cropChanged() override { ++cropApplied; }

private:
    double m_duration;
    bool m_opens;
    bool m_initialized = false;
    bool m_playing = false;
};
