#pragma once
// Single frames of a video taken by the media tool: the trim slider's strip (one frame after the
// other, the strip growing as they come) and the cover at the trim start. Frame files are written
// into the composite cache folder and deleted as soon as they are read.
#include "common/utils/ffmpeg_command.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VideoEditorController;
class FFmpegHandle;

class VideoTrimThumbnails {
public:
    // Runs one frame command; the output file when the tool delivered it. The handle of the run is
    // reported so that the owner can cancel it.
    using FrameRunner = std::function<QCoro::Task<std::optional<QString>>(FFmpegCommand command,
                                                                          std::function<void(FFmpegHandle)>)>;
    struct Deps {
        FrameRunner runFrame;
        std::function<QString()> cacheDirectory; // ends with "/"
        std::function<qint64()> nowMs;
        Deps withDefaults() const;
    };

    // A listener's end of a strip run: closing it stops the loop and cancels the frame under way.
    struct Listener {
        bool gone = false;
        std::shared_ptr<FFmpegHandle> running;
        void close();
    };

    // The frame at seconds into input, written to output as the best JPEG: the seek comes before
    // the input, so the tool jumps there instead of decoding everything before it.
    static FFmpegCommand frameCommand(const QString& input, double seconds, const QString& output);
    // The time text "mm:ss" of whole seconds (hours are dropped).
    static QString timeText(qint64 seconds);
    // The play position label: position over duration of the duration's whole seconds.
    static QString positionText(qint64 positionMs, qint64 durationMs);
    // The timeline's marks under the strip: the times of the frames (D/q, 2D/q, ... D) in seconds
    // with "s", with as many decimals (up to two) as keep neighbouring marks apart.
    static QStringList markTexts(double durationSeconds, int quantity);
    static int markDecimals(double durationSeconds, int quantity);
    // Seconds with that many decimals and "s".
    static QString secondsText(double seconds, int decimals);
    // The times (ms) of quantity frames over a duration: D/q, 2D/q, ... D.
    static std::vector<qint64> frameTimes(qint64 durationMs, int quantity);

    // The strip: emits the list after each frame; a list already on the controller is emitted once.
    static QCoro::Task<void>
    generateTrimThumbnails(std::shared_ptr<VideoEditorController> controller, int quantity,
                           std::function<void(const std::vector<QByteArray>&)> onList,
                           std::shared_ptr<Listener> listener, Deps deps = {});
    static QCoro::Task<std::optional<QByteArray>> generateSingleCoverThumbnail(QString path, qint64 timeMs,
                                                                               Deps deps = {});
};
