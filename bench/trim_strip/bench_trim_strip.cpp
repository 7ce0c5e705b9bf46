// bench_trim_strip CLIP: opens CLIP as the one video of an editor card with the desktop's video
// controller, waits for its cover, then opens the trim popover over it and times the strip until
// its eighth picture is on the slider. Prints "wall_ms cpu_ms duration_ms" (processor time of this
// process and its tool runs, from the popover's opening to the eighth picture).
#include "common/base/allocator_tuning.h"
#include "widget/dialog/vuvorozo/video_trim_dialog.h"
#include "widget/dynamic_box/video/qt_video_editor_controller.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {
double trimBenchCpuMs() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

// Runs the event loop until done() holds or the time is up; whether it holds.
bool trimBenchSpin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg"); // as the application starts it
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "usage: bench_trim_strip CLIP\n");
        return 2;
    }
    const QString clip = app.arguments().at(1);

    DynamicBoxActions deps;
    deps.videoControllerFactory = QtVideoEditorController::factory();
    deps.deleteCacheCompositeFile = [] {};
    deps.toast = [](const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    deps.currentUserId = [] { return qint64(1); };
    deps.writeDraft = [](const Json&) {};
    deps.readDraftText = [] { return QString(); };
    deps.canvasAreaSize = [] { return QSizeF(1000, 1000); };
    deps.afterNextFrame = [](QObject* ctx, std::function<void()> fn) { QTimer::singleShot(0, ctx, fn); };
    DynamicBoxLogic logic(nullptr, deps);
    DynamicBoxState& s = logic.dynamicBoxState();
    s.pageType = 2;
    s.templateInfo.width = 1080;
    s.templateInfo.height = 1920;
    Widgets v(1, WidgetType::video);
    v.width = 1080;
    v.height = 608;
    v.videoWidget = VideoWidget{};
    v.videoWidget->width = 1920;
    v.videoWidget->height = 1080;
    v.videoWidget->videoLocalFile = clip;
    v.cornerPoint = DynamicBoxLogic::cornerPointsOf(v);
    s.templateInfo.widgets.push_back(std::move(v));
    logic.initData();
    s.selectIndex = 0;

    // The popover opens over a controller that has loaded its video and made its cover.
    const std::shared_ptr<VideoEditorController> controller = logic.getVideoEditorController(1);
    if (!controller || !QCoro::waitFor(controller->initialize())) {
        std::fprintf(stderr, "the video controller cannot open %s\n", qPrintable(clip));
        return 1;
    }
    if (!trimBenchSpin([&] { return !controller->selectedCoverBytes().isEmpty(); }, 60000)) {
        std::fprintf(stderr, "no cover frame\n");
        return 1;
    }

    const double cpuBefore = trimBenchCpuMs();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<VideoTrimDialog> dialog(VideoTrimDialog::create(logic));
    if (!dialog)
        return 1;
    dialog->show();
    const bool full =
        trimBenchSpin([&] { return dialog->slider()->frameCount() == VideoTrimDialog::kQuantity; }, 600000);
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    const double cpu = trimBenchCpuMs() - cpuBefore;
    if (!full) {
        std::fprintf(stderr, "the strip holds %d pictures\n", dialog->slider()->frameCount());
        return 1;
    }
    std::printf("%.0f %.0f %lld\n", wall, cpu, qint64(std::llround(controller->durationSeconds() * 1000)));
    dialog.reset();
    controller->dispose();
    return 0;
}
