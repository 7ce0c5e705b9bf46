#pragma once
// The run behind the video export dialog: snapshots of the background and the picture layers,
// one cut per video (its trim and crop), then the composition and the save dialog. Closing the
// dialog in any way cancels the tool run in progress and settles the export once.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "common/utils/ffmpeg_util.h"
#include "page/module/vuvorozo/logic/video_synthesis.h"

#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <functional>
#include <optional>

class VuvorozoEditDeskTopLogic;
struct CardTemplateEntity;
struct RenderContext;

// Announces the end of one tool run to whoever waits for it.
class VideoToolSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ended();
};

// How one tool run ended; its signal announces the end, which is what a wait awaits.
struct VideoToolOutcome {
    enum class Kind { running, complete, error, cancel };
    Kind kind = Kind::running;
    QString file;
    QPointer<VideoToolSignal> marker;
    ~VideoToolOutcome();
    // Callbacks that record the end here; progress goes to onProgress while the run is going.
    static FFmpegCallbacks callbacks(const std::shared_ptr<VideoToolOutcome>& outcome,
                                     std::function<void(double)> onProgress);
};

struct VideoExportDeps {
    // A layer picture written as PNG into the composition cache; the path, empty on failure.
    std::function<QCoro::Task<QString>(QImage image)> writeLayer;
    std::function<QCoro::Task<FFmpegStart>(VideoEditSource source, bool normalQuality,
                                           std::optional<QString> maskPath, FFmpegCallbacks callbacks)>
        cut;
    std::function<QCoro::Task<FFmpegStart>(MediaModel background, bool normalQuality,
                                           std::vector<MediaModel> layers, FFmpegCallbacks callbacks,
                                           double seconds, QSizeF outputSize)>
        compose;
    // The save dialog for the composed file; the path written, empty when cancelled or failed.
    std::function<QCoro::Task<QString>(QString file)> saveVideo;
    std::function<void(const QString&)> toast;
    // Closes the dialog (after a failure).
    std::function<void()> closeDialog;

    VideoExportDeps withDefaults() const;
};

class VuvorozoVideoExportLogic : public Logic {
    Q_OBJECT
public:
    VuvorozoVideoExportLogic(VuvorozoEditDeskTopLogic* editor, QString durationText,
                             std::vector<VideoLayer> layers, bool superDefinition, VideoExportDeps deps = {},
                             QObject* parent = nullptr);
    ~VuvorozoVideoExportLogic() override;

    const QString durationText;
    const bool superDefinition;
    const std::vector<VideoLayer> layers;
    const double progressWeight;
    Rx<double> progress{0.0};
    Rx<QString> statusText{VideoSynthesis::kPreparing};
    Rx<QString> hintText{VideoSynthesis::kStayHint};

    // The title: "保存模式 - 高清保存" or "保存模式 - 超清保存".
    QString title() const;
    // Runs the whole export; ends when it settled.
    QCoro::Task<void> exportVideo();
    // The dialog is closing (icon, beside, back, editor or window gone): the tool run stops and
    // the export settles as cancelled unless it already settled.
    void cancel();

    bool isSettled() const { return m_result.has_value(); }
    // "" for success, else the error text.
    std::optional<QString> result() const { return m_result; }
    bool isRunning() const { return m_run.isRunning(); }

private:
    // Settles once: false when it had settled already.
    bool settle(const QString& result);
    // A tool failed: the toast and the close, once.
    void fail();
    void updateProgress(double units);
    // Waits for the tool run being started to end; how it ended is in outcome.
    QCoro::Task<void> runTool(QCoro::Task<FFmpegStart> starting, std::shared_ptr<VideoToolOutcome> outcome);
    // Whether the export stopped: the dialog or the editor gone, or the export settled.
    static bool stopped(const QPointer<VuvorozoVideoExportLogic>& self,
                        const QPointer<VuvorozoEditDeskTopLogic>& editor);
    // The phases of exportVideo. Each fails the export itself where it fails, and ends with
    // nothing when the export stopped.
    QCoro::Task<std::optional<MediaModel>> snapshotBackground(CardTemplateEntity doc, RenderContext ctx,
                                                              QSize card,
                                                              QPointer<VuvorozoEditDeskTopLogic> editor);
    QCoro::Task<std::optional<MediaModel>> snapshotLayer(VideoLayer layer, RenderContext ctx, QSize card,
                                                         MediaModel canvas,
                                                         QPointer<VuvorozoEditDeskTopLogic> editor);
    QCoro::Task<std::optional<MediaModel>> cutVideo(VideoLayer layer,
                                                    QPointer<VuvorozoEditDeskTopLogic> editor);
    // The composed file.
    QCoro::Task<std::optional<QString>> compose(MediaModel canvas, std::vector<MediaModel> models,
                                                double length, double docWidth, double docHeight);
    QCoro::Task<void> saveComposed(QString file);

    QPointer<VuvorozoEditDeskTopLogic> m_editor;
    VideoExportDeps m_deps;
    FFmpegHandle m_run;
    std::optional<QString> m_result;
    double m_units = 0;
    bool m_started = false;
};
