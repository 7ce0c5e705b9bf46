#pragma once
// All video work runs the system's ffmpeg/ffprobe as processes with argument lists. The command
// builders are pure (and tested as tables); the runs report through four callbacks.
#include "common/utils/ffmpeg_command.h"
#include "common/utils/json_util.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

enum class MediaType { image, video, audio };
QString toString(MediaType type); // "MediaType.video"

// One layer of a card video.
struct MediaModel {
    QString path;
    qint64 width = 0;
    qint64 height = 0;
    QPointF position;
    double rotation = 0; // radians, clockwise about the centre
    double volume = 1;
    bool flipX = false;
    bool flipY = false;
    double opacity = 1;
    std::optional<QString> chromakey; // colour:similarity:blend
    MediaType mediaType = MediaType::image;
    bool isLoop = false;
    // A picture whose alpha masks the layer, used in place of the chroma key.
    std::optional<QString> maskPath;

    static QPointF rotatePoint(QPointF c, double x, double y, double r);
    // The box that holds the rotated layer.
    QSizeF getSize() const;
    // The top-left corner of that box.
    QPointF correctedPosition() const;
    bool isVisual() const { return mediaType != MediaType::audio; }
};

// What a cut reads of a video element's trim and crop controller.
struct VideoEditSource {
    QString file;
    double width = 0; // pixels of the video
    double height = 0;
    QPointF minCrop{0, 0}; // fractions of the frame
    QPointF maxCrop{1, 1};
    double start = 0; // seconds
    double end = 0;
};

struct FFmpegCallbacks {
    std::function<void()> onCancel;
    std::function<void(const QString& file)> onComplete;
    std::function<void(const QString& text)> onError;
    std::function<void(double fraction)> onProgress;
};

class FFmpegRun;

// Held by the owner of a run only to cancel it.
class FFmpegHandle {
public:
    FFmpegHandle() = default;
    explicit FFmpegHandle(FFmpegRun* run);
    // Stops the process; the run then reports cancellation, whatever its exit code.
    void cancel() const;
    bool isRunning() const;

private:
    QPointer<FFmpegRun> m_run;
};

struct FFmpegStart {
    FFmpegHandle handle;
    QString error; // the run did not start (its callbacks are not called)
    bool ok() const { return error.isEmpty(); }
};

class FFmpegUtil {
public:
    static inline const QString kFailed = QStringLiteral("合成失败");

    // Resolved once: the system's tool on the search path, else the folder the installer fills.
    static QString ffmpegPath();
    static QString ffprobePath();
    static QString toolDirectory();
    static int cpuCores();

    // {cache}/CacheComposite/{t}.mp4, a name no file holds yet.
    static QString getOutputPath();

    // --- command builders (pure) ---
    static FFmpegCommand thumbnailCommand(const QString& input, const QString& output);
    // The frame at seconds as the best JPEG; the seek comes before the input, so the tool jumps
    // there instead of decoding everything before it.
    static FFmpegCommand frameCommand(const QString& input, double seconds, const QString& output);
    // One audio track: the source's when it has one, else a silent one.
    static FFmpegCommand compressCommand(const QString& input, QSizeF size, bool sourceHasAudio,
                                         const QString& output);
    static FFmpegCommand videoEditorCommand(const VideoEditSource& source, bool normalQuality,
                                            const QString& maskPath, const QString& output);
    // layerHasAudio: one flag per layer (probed). Gives none with error set when a value from the
    // document is out of range.
    static std::optional<FFmpegCommand> pipCommand(const MediaModel& background, bool normalQuality,
                                                   const std::vector<MediaModel>& layers,
                                                   const std::vector<bool>& layerHasAudio, double seconds,
                                                   QSizeF outputSize, const QString& output,
                                                   QString* error = nullptr);
    // "0x00FF00:0.2:0.05" from a document's text, or none when it is not a colour and two numbers.
    static std::optional<QString> formatChromakey(const QString& text);
    // Output time over length, clamped to [0, cap]; a length of zero gives cap.
    static double progressFraction(qint64 outTimeUs, double lengthSeconds, double cap);

    // --- runs ---
    static QCoro::Task<std::optional<Json>> getMediaInfo(QString path);
    static QCoro::Task<bool> hasAudioStream(QString path);
    static QCoro::Task<std::optional<QString>> getVideoThumbnail(QString path);
    static QCoro::Task<std::optional<QString>> videoCompress(QString path, QSizeF size, double seconds,
                                                             std::function<void(double)> onProgress = {});
    static QCoro::Task<FFmpegStart> videoEditor(VideoEditSource source, bool normalQuality,
                                                std::optional<QString> maskPath, FFmpegCallbacks callbacks);
    static QCoro::Task<FFmpegStart> imagesPlacePipVideo(MediaModel background, bool normalQuality,
                                                        std::vector<MediaModel> layers,
                                                        FFmpegCallbacks callbacks, double seconds,
                                                        QSizeF outputSize);

    // Starts ffmpeg with the command; progress is reported as out_time over length (clamped to cap).
    static QCoro::Task<FFmpegStart> runWithHandle(FFmpegCommand command, FFmpegCallbacks callbacks,
                                                  double lengthSeconds, double progressCap);
    // Runs ffmpeg to its end; the output file when it exits with 0.
    static QCoro::Task<std::optional<QString>>
    runAndWait(FFmpegCommand command, std::function<void(qint64 outTimeUs)> onProgress = {});
};
