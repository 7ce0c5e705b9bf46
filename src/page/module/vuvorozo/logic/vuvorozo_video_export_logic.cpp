/*
 * Exports a card with videos as one video file. exportVideo turns the background and the picture
 * layers into image files, cuts the video layers, hands them all to the composition and passes the
 * result on to be saved. Tool callbacks write into a VideoToolOutcome, whose signal wakes the
 * coroutine waiting in runTool. The dialog can vanish during a wait, so QPointers and the settled
 * result are checked before members are used again. The first result stored in m_result decides
 * how the export ended, and later ones are ignored.
 */
#include "page/module/vuvorozo/logic/vuvorozo_video_export_logic.h"

#include "common/http/ui_hooks.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"
#include "common/utils/image_util.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "widget/dynamic_box/card_capture.h"

#include <QCoro/QCoroSignal>
#include <cmath>

VideoToolOutcome::~VideoToolOutcome() {
    // it may be emitting right now: the wait resumes inside its signal
    if (marker)
        marker->deleteLater();
}

// The callbacks hold the outcome weakly, so a tool that keeps them does not keep it alive. Once
// the waiting coroutine has dropped the outcome, late reports do nothing.
FFmpegCallbacks VideoToolOutcome::callbacks(const std::shared_ptr<VideoToolOutcome>& outcome,
                                            std::function<void(double)> onProgress) {
    // Has no parent; the outcome's destructor deletes it.
    outcome->marker = new VideoToolSignal;
    std::weak_ptr<VideoToolOutcome> weak = outcome;
    auto end = [weak](Kind kind, const QString& file) {
        const auto o = weak.lock();
        // The first end wins: a cancel reported after a completion changes nothing.
        if (!o || o->kind != Kind::running)
            return;
        // Kind and file are stored before the signal, because the waiter resumes inside the emit
        // and reads them at once.
        o->kind = kind;
        o->file = file;
        if (o->marker)
            Q_EMIT o->marker->ended();
    };
    FFmpegCallbacks c;
    c.onComplete = [end](const QString& file) { end(Kind::complete, file); };
    // The tool's error text is dropped; the outcome only records that the run failed.
    c.onError = [end](const QString&) { end(Kind::error, {}); };
    c.onCancel = [end] { end(Kind::cancel, {}); };
    c.onProgress = [weak, onProgress](double f) {
        const auto o = weak.lock();
        if (o && o->kind == Kind::running && onProgress)
            onProgress(f);
    };
    return c;
}

namespace {
// The whole frame's size in pixels: as its controller knows it, else as the media tool reads the file.
QCoro::Task<QSize> videoPixels(std::shared_ptr<VideoEditorController> controller) {
    // The controller is held by value, so it stays alive while the file is probed. The result can
    // still be empty, which the caller has to check.
    const QSize known = controller->videoSize();
    if (!known.isEmpty())
        co_return known;
    const VideoFacts facts = VideoFacts::fromProbe(co_await FFmpegUtil::getMediaInfo(controller->file()));
    co_return QSize(qRound(facts.width), qRound(facts.height));
}
} // namespace

// Fills only the functions left empty, so a caller can replace one step and keep the others.
// Afterwards all of them can be called, which is why m_deps is used without null checks.
VideoExportDeps VideoExportDeps::withDefaults() const {
    VideoExportDeps d = *this;
    if (!d.writeLayer)
        d.writeLayer = [](QImage image) -> QCoro::Task<QString> {
            const QByteArray png = co_await CardCapture::encode(std::move(image));
            // A picture that could not be encoded gives an empty path, which the snapshot phases
            // treat as a failure.
            co_return png.isEmpty() ? QString() : ImageUtil::saveImage(png);
        };
    if (!d.cut)
        d.cut = &FFmpegUtil::videoEditor;
    if (!d.compose)
        d.compose = &FFmpegUtil::imagesPlacePipVideo;
    if (!d.saveVideo)
        d.saveVideo = &FileUtils::saveVideoWithDialog;
    if (!d.toast)
        d.toast = [](const QString& text) { UiHooks::toast(text); };
    if (!d.closeDialog)
        d.closeDialog = [] {};
    return d;
}

// progressWeight is computed from this->layers, because the parameter of the same name has already
// been moved from. This depends on layers being declared before progressWeight in the class.
VuvorozoVideoExportLogic::VuvorozoVideoExportLogic(VuvorozoEditDeskTopLogic* editor, QString durationText,
                                                   std::vector<VideoLayer> layers, bool superDefinition,
                                                   VideoExportDeps deps, QObject* parent)
    : Logic(parent)
    , durationText(std::move(durationText))
    , superDefinition(superDefinition)
    , layers(std::move(layers))
    , progressWeight(VideoSynthesis::progressWeight(this->layers))
    , m_editor(editor)
    , m_deps(deps.withDefaults()) {}

VuvorozoVideoExportLogic::~VuvorozoVideoExportLogic() {
    // no tool run outlives the dialog
    m_run.cancel();
}

QString VuvorozoVideoExportLogic::title() const {
    return QStringLiteral("保存模式 - ") +
           (superDefinition ? QStringLiteral("超清") : QStringLiteral("高清")) + QStringLiteral("保存");
}

// If cancel() settled the export and the stopped tool then reports an error, the result stays
// kCancelled and the false returned here keeps fail() from showing a second toast.
bool VuvorozoVideoExportLogic::settle(const QString& result) {
    if (m_result)
        return false;
    m_result = result;
    return true;
}

// Settles before it closes the dialog, so a cancel() caused by the closing finds a result and
// stays silent.
void VuvorozoVideoExportLogic::fail() {
    m_run.cancel();
    if (!settle(VideoSynthesis::kFailed))
        return;
    m_deps.toast(VideoSynthesis::kFailed);
    m_deps.closeDialog();
}

// The tool is told to stop even if the export has settled; the toast appears only when this call
// settled it.
void VuvorozoVideoExportLogic::cancel() {
    m_run.cancel();
    if (settle(VideoSynthesis::kCancelled))
        m_deps.toast(VideoSynthesis::kCancelled);
}

// Shows the finished units as a share of the total weight: 2 units of a weight of 8 give 0.25. The
// bar is held at kProgressCap however many units come in.
void VuvorozoVideoExportLogic::updateProgress(double units) {
    m_units += units;
    progress = std::clamp(m_units / progressWeight, 0.0, VideoSynthesis::kProgressCap);
}

// Takes the outcome by value, so it outlives the wait. On return the caller reads the outcome's
// kind, but must first check that this object still exists.
QCoro::Task<void> VuvorozoVideoExportLogic::runTool(QCoro::Task<FFmpegStart> starting,
                                                    std::shared_ptr<VideoToolOutcome> outcome) {
    QPointer<VuvorozoVideoExportLogic> self(this);
    const FFmpegStart start = co_await std::move(starting);
    // The destructor could only cancel m_run, which does not hold this new handle yet, so the run
    // has to be stopped from here.
    if (!self) {
        start.handle.cancel();
        co_return;
    }
    if (!start.ok()) {
        qWarning("video export: the tool did not start: %s", qPrintable(start.error));
        // An end already reported through a callback is kept.
        if (outcome->kind == VideoToolOutcome::Kind::running)
            outcome->kind = VideoToolOutcome::Kind::error;
        co_return;
    }
    // From here on cancel(), fail() and the destructor can reach the run.
    m_run = start.handle;
    if (isSettled())
        m_run.cancel(); // closed while the run was being started
    // Waits only while no end has been recorded. A run that finished during the start has already
    // emitted ended(), and waiting for it now would never return.
    if (outcome->kind == VideoToolOutcome::Kind::running && outcome->marker && start.handle.isRunning())
        co_await qCoro(outcome->marker.data(), &VideoToolSignal::ended);
    else if (outcome->kind == VideoToolOutcome::Kind::running)
        outcome->kind = VideoToolOutcome::Kind::error; // a handle that never ran reports nothing
}

bool VuvorozoVideoExportLogic::stopped(const QPointer<VuvorozoVideoExportLogic>& self,
                                       const QPointer<VuvorozoEditDeskTopLogic>& editor) {
    // The null tests come first, since isSettled() needs a living object.
    return !self || !editor || self->isSettled();
}

QCoro::Task<void> VuvorozoVideoExportLogic::exportVideo() {
    // One object does one export: the flag is not reset, so a second call returns at once even
    // after a failure.
    if (m_started)
        co_return;
    m_started = true;
    QPointer<VuvorozoVideoExportLogic> self(this);
    QPointer<VuvorozoEditDeskTopLogic> editor = m_editor;
    if (!editor) {
        cancel();
        co_return;
    }
    const CardTemplateEntity doc = editor->state().templateInfo.copyWith();
    const RenderContext ctx = CardCapture::contextOf(*editor);
    double longest = 0;
    // Durations that are not finite are skipped: 4, NaN and 9.5 give 9.5.
    for (const VideoControllerEntry& e : editor->state().videoControllers)
        if (e.controller && std::isfinite(e.controller->durationSeconds()))
            longest = std::max(longest, e.controller->durationSeconds());
    // No controller knows a usable length, so the document's own widgets are asked.
    if (longest <= 0)
        longest = VideoSynthesis::longestDuration(doc.widgets);
    const std::optional<double> length = VideoSynthesis::outputLength(durationText, longest);
    // Without a length the export fails here, before a picture is rendered or a tool started.
    if (!length) {
        fail();
        co_return;
    }
    progress = 0;
    statusText = VideoSynthesis::kPreparing;
    const QSize card(int(VideoSynthesis::even(doc.width)), int(VideoSynthesis::even(doc.height)));

    // Each phase stops the export itself where it fails and ends with nothing when the export stopped.
    const std::optional<MediaModel> canvas = co_await snapshotBackground(doc, ctx, card, editor);
    if (!canvas || stopped(self, editor))
        co_return;
    std::vector<MediaModel> models;
    // Layers are handled one after another, so m_run has a single tool to track, and the models
    // keep the order of the layers.
    for (const VideoLayer& layer : layers) {
        std::optional<MediaModel> model;
        if (layer.isVideo)
            model = co_await cutVideo(layer, editor);
        else
            model = co_await snapshotLayer(layer, ctx, card, *canvas, editor);
        // Must come before the next turn of the loop, because layers belongs to this object, which
        // may be gone.
        if (!model || stopped(self, editor))
            co_return;
        models.push_back(*model);
    }
    const std::optional<QString> composed =
        co_await compose(*canvas, std::move(models), *length, doc.width, doc.height);
    // The editor is no longer needed once the layers exist, so only this object and its result are
    // checked.
    if (!composed || !self || isSettled())
        co_return;
    co_await saveComposed(*composed);
}

QCoro::Task<std::optional<MediaModel>>
VuvorozoVideoExportLogic::snapshotBackground(CardTemplateEntity doc, RenderContext ctx, QSize card,
                                             QPointer<VuvorozoEditDeskTopLogic> editor) {
    QPointer<VuvorozoVideoExportLogic> self(this);
    QImage background = co_await CardCapture::backgroundLayer(std::move(doc), std::move(ctx), card);
    // Needed between the two waits, since m_deps is a member.
    if (stopped(self, editor))
        co_return std::nullopt;
    const QString path = co_await m_deps.writeLayer(std::move(background));
    if (stopped(self, editor))
        co_return std::nullopt;
    if (path.isEmpty()) {
        fail();
        co_return std::nullopt;
    }
    MediaModel canvas;
    canvas.path = path;
    canvas.width = card.width();
    canvas.height = card.height();
    canvas.mediaType = MediaType::image;
    canvas.isLoop = true;
    updateProgress(VideoSynthesis::kSnapshotUnits);
    co_return canvas;
}

QCoro::Task<std::optional<MediaModel>>
VuvorozoVideoExportLogic::snapshotLayer(VideoLayer layer, RenderContext ctx, QSize card, MediaModel canvas,
                                        QPointer<VuvorozoEditDeskTopLogic> editor) {
    QPointer<VuvorozoVideoExportLogic> self(this);
    QImage picture = co_await CardCapture::elementsLayer(std::move(layer.widgets), std::move(ctx), card);
    if (stopped(self, editor))
        co_return std::nullopt;
    const QString path = co_await m_deps.writeLayer(std::move(picture));
    if (stopped(self, editor))
        co_return std::nullopt;
    if (path.isEmpty()) {
        fail();
        co_return std::nullopt;
    }
    // A picture layer is rendered at the same card size as the background, so the canvas model is
    // reused and only its path changes.
    MediaModel m = std::move(canvas);
    m.path = path;
    updateProgress(VideoSynthesis::kSnapshotUnits);
    co_return m;
}

QCoro::Task<std::optional<MediaModel>>
VuvorozoVideoExportLogic::cutVideo(VideoLayer layer, QPointer<VuvorozoEditDeskTopLogic> editor) {
    QPointer<VuvorozoVideoExportLogic> self(this);
    // A video layer must hold at least one widget; only the first is cut.
    const Widgets& e = *layer.widgets.front();
    const std::shared_ptr<VideoEditorController> controller = editor->getVideoEditorController(e.id);
    if (!controller || !e.videoWidget) {
        fail();
        co_return std::nullopt;
    }
    const VideoWidget& v = *e.videoWidget;
    // The controller's duration wins; the widget's stored one is used when the controller reports
    // none.
    const double duration = controller->durationSeconds() > 0 ? controller->durationSeconds() : v.duration;
    // the cut crops in the video's own pixels; the payload's width and height are document units
    const QSize pixels = co_await videoPixels(controller);
    if (stopped(self, editor))
        co_return std::nullopt;
    if (pixels.isEmpty()) {
        fail();
        co_return std::nullopt;
    }
    VideoEditSource source;
    source.file = controller->file();
    source.width = pixels.width();
    source.height = pixels.height();
    source.minCrop = controller->minCrop();
    source.maxCrop = controller->maxCrop();
    // Trims are fractions of the duration: 0.25 and 0.75 of 20 seconds cut from 5 to 15.
    source.start = controller->minTrim() * duration;
    source.end = controller->maxTrim() * duration;
    std::optional<QString> mask;
    if (e.clipPath && !e.clipPath->empty()) {
        // The mask is made at the size of the cropped window rather than of the whole frame, to
        // match the picture the cut produces.
        const QSize window =
            VideoSynthesis::cropWindow(source.width, source.height, source.minCrop, source.maxCrop);
        const QStringList paths(e.clipPath->begin(), e.clipPath->end());
        const QString made = co_await editor->createAlphaMaskImage(paths, QSizeF(window));
        if (stopped(self, editor))
            co_return std::nullopt;
        if (made.isEmpty()) {
            fail();
            co_return std::nullopt;
        }
        mask = made;
    }
    // Units finished before this cut. Each report is added to this fixed base, so repeated reports
    // do not pile up: with 2 units done and a weight of 5, half a cut shows 0.5.
    const double done = m_units;
    auto outcome = std::make_shared<VideoToolOutcome>();
    const std::function<void(double)> onCut = [self, done](double f) {
        if (self && !self->isSettled())
            self->progress = std::clamp((done + std::clamp(f, 0.0, 1.0)) / self->progressWeight, 0.0,
                                        VideoSynthesis::kProgressCap);
    };
    // the cut keeps the whole picture: the mask is applied as alpha in the composition
    QCoro::Task<FFmpegStart> cutting =
        m_deps.cut(source, !superDefinition, std::nullopt, VideoToolOutcome::callbacks(outcome, onCut));
    co_await runTool(std::move(cutting), outcome);
    // Has to precede cancel(), which uses members.
    if (!self)
        co_return std::nullopt;
    // Settling as cancelled makes the next check end the phase, so a cancelled run does not reach
    // fail().
    if (outcome->kind == VideoToolOutcome::Kind::cancel)
        cancel();
    if (stopped(self, editor))
        co_return std::nullopt;
    if (outcome->kind != VideoToolOutcome::Kind::complete) {
        fail();
        co_return std::nullopt;
    }
    MediaModel m;
    m.path = outcome->file;
    m.mediaType = MediaType::video;
    // Placement uses the widget's document units, not the video's pixels, and drops fractions:
    // 320.9 becomes 320.
    m.width = qint64(std::trunc(e.width));
    m.height = qint64(std::trunc(e.height));
    m.position = QPointF(e.x, e.y);
    m.rotation = e.rotationAngle;
    m.volume = v.volume;
    m.opacity = e.opacity;
    m.flipX = e.flipX;
    m.flipY = e.flipY;
    m.isLoop = v.isLoop;
    m.maskPath = mask;
    // onCut moved only the bar, so the whole cut is counted here, once.
    m_units = done;
    updateProgress(VideoSynthesis::kCutUnits);
    co_return m;
}

QCoro::Task<std::optional<QString>> VuvorozoVideoExportLogic::compose(MediaModel canvas,
                                                                      std::vector<MediaModel> models,
                                                                      double length, double docWidth,
                                                                      double docHeight) {
    QPointer<VuvorozoVideoExportLogic> self(this);
    statusText = VideoSynthesis::kComposing;
    // The composition has the bar to itself and starts it again from zero.
    progress = 0;
    const QSize output = VideoSynthesis::outputSize(docWidth, docHeight, superDefinition);
    auto outcome = std::make_shared<VideoToolOutcome>();
    const std::function<void(double)> onCompose = [self](double f) {
        // A report of 1 or more is dropped, so the composition alone cannot fill the bar: 0.98 is
        // shown, 1.0 is not.
        if (self && !self->isSettled() && f < 1)
            self->progress = f;
    };
    QCoro::Task<FFmpegStart> composing =
        m_deps.compose(canvas, !superDefinition, models, VideoToolOutcome::callbacks(outcome, onCompose),
                       length, QSizeF(output));
    co_await runTool(std::move(composing), outcome);
    if (!self)
        co_return std::nullopt;
    // As in cutVideo, a cancelled run is settled first so that it does not count as a failure.
    if (outcome->kind == VideoToolOutcome::Kind::cancel)
        cancel();
    if (isSettled())
        co_return std::nullopt;
    if (outcome->kind != VideoToolOutcome::Kind::complete) {
        fail();
        co_return std::nullopt;
    }
    co_return outcome->file;
}

QCoro::Task<void> VuvorozoVideoExportLogic::saveComposed(QString file) {
    QPointer<VuvorozoVideoExportLogic> self(this);
    const QString saved = co_await m_deps.saveVideo(std::move(file));
    // If the dialog was closed during the save, the export has already settled and the outcome of
    // the save is not shown.
    if (!self || isSettled())
        co_return;
    if (saved.isEmpty()) {
        // Not left to fail(), which would report the general failure text. The result is again
        // stored before the dialog closes.
        settle(VideoSynthesis::kSaveFailed);
        m_deps.toast(VideoSynthesis::kSaveFailed);
        m_deps.closeDialog();
        co_return;
    }
    // Settled first, so closing the dialog later does not turn the success into a cancellation.
    // The dialog is left open here to show where the file went.
    settle(QString());
    statusText = VideoSynthesis::kDone;
    hintText = VideoSynthesis::kSavedTo + saved;
    progress = 1.0;
}
