// bench_video_export --prepare DIR: writes the layer pictures of the fixture card (a 1080 × 1920
// card: a picture, a 10 s video from DIR/clip.mp4, a picture and a text) for the hand-written peer
// and prints the video's place. bench_video_export --ours DIR: exports the card as the editor's
// "高清保存" does and prints "wall_ms cpu_ms" (this process and its tool runs).
#include "common/base/allocator_tuning.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "page/module/vuvorozo/logic/vuvorozo_video_export_logic.h"
#include "widget/dynamic_box/card_capture.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>

#include <cstdio>
#include <sys/resource.h>

namespace {
// The push order at the end sets the layers: main takes layers[0] and layers[2] as the element
// layers around the one video. Moving the video to either end, or adding a second one, changes
// what those indexes hold.
CardTemplateEntity videoExportCard(const QString& dir) {
    CardTemplateEntity doc;
    doc.width = 1080;
    doc.height = 1920;
    doc.backgroundColor = QStringLiteral("#faf6ee");
    doc.backgroundOpacity = 1;
    Widgets a(1, WidgetType::image);
    a.x = 40;
    a.y = 80;
    a.width = 1000;
    a.height = 560;
    a.imageWidget = ImageWidget{};
    a.imageWidget->width = 1000;
    a.imageWidget->height = 560;
    a.imageWidget->imgLocalFile = dir + QStringLiteral("/a.jpg");
    Widgets v(2, WidgetType::video);
    v.x = 0;
    v.y = 700;
    // The element keeps the clip's 640 by 360 shape: 1080 * 360 / 640 is 607.5, rounded up to 608.
    v.width = 1080;
    v.height = 608;
    v.videoWidget = VideoWidget{};
    v.videoWidget->width = 640;
    v.videoWidget->height = 360;
    v.videoWidget->duration = 10;
    v.videoWidget->videoLocalFile = dir + QStringLiteral("/clip.mp4");
    Widgets b(3, WidgetType::image);
    b.x = 100;
    b.y = 1360;
    b.width = 400;
    b.height = 400;
    b.imageWidget = ImageWidget{};
    b.imageWidget->width = 400;
    b.imageWidget->height = 400;
    b.imageWidget->imgLocalFile = dir + QStringLiteral("/b.jpg");
    Widgets t(4, WidgetType::text);
    t.x = 100;
    t.y = 1800;
    t.width = 880;
    t.height = 60;
    t.textWidget = TextWidget(QStringLiteral("夏日歌单 Summer list"), TextAxis::horizontal, 48);
    // The loop goes over pointers so that each element is copied once, into the document. Changes
    // to the locals after this point do not reach it.
    for (Widgets* w : {&a, &v, &b, &t})
        doc.widgets.push_back(*w);
    return doc;
}

// User plus system time in milliseconds, counted since the process began, so a caller takes the
// difference of two readings. RUSAGE_CHILDREN covers just the children that have ended and been
// waited for; a tool still running adds nothing yet.
double cpuMs() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    // For example, 1 s and 250000 µs give 1000 + 250 = 1250 ms.
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

// A null image counts as a failure and no file is written for it.
bool writePng(const QImage& image, const QString& path) {
    return !image.isNull() && image.save(path, "PNG");
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    // Must come before the QGuiApplication, which picks its platform plugin while it is
    // constructed. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_video_export --prepare DIR | --ours DIR\n");
        return 2;
    }
    const QString dir = args[2];
    // Both modes write a.jpg and b.jpg afresh, as the card names them by path. The clip is not
    // made here and has to be in DIR already.
    for (const char* name : {"a", "b"}) {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(name[0] == 'a' ? QColor(0x33, 0x66, 0xcc) : QColor(0xcc, 0x66, 0x33));
        picture.save(dir + QStringLiteral("/%1.jpg").arg(QLatin1String(name)), "JPG", 90);
    }
    const CardTemplateEntity doc = videoExportCard(dir);

    DynamicBoxActions deps;
    // The length of 10.0 matches the duration of 10 that the card gives its video; change the two
    // together.
    deps.videoControllerFactory = [](const QString& file) {
        return std::make_shared<FakeVideoEditorController>(file, 10.0);
    };
    deps.writeDraft = [](const Json&) {};
    deps.readDraftText = [] { return QString(); };
    SpaceDetailEntity record;
    record.id = 1;
    record.structureData = doc;
    VuvorozoEditDeskTopLogic editor(QVariant::fromValue(record), deps);
    editor.onInit();
    // Waits for each picture before the layers are taken and the clock starts, so this work stays
    // out of the measured time. The video and the text have no imageWidget and are passed over.
    for (const WidgetRef& w : doc.widgets)
        if (w->imageWidget)
            QCoro::waitFor(editor.getImageByFile(*w->imageWidget->imgLocalFile));
    const std::vector<VideoLayer> layers = VideoSynthesis::layersOf(editor.state().widgetList());

    if (args[1] == QLatin1String("--prepare")) {
        const RenderContext ctx = CardCapture::contextOf(editor);
        const QSize card(1080, 1920);
        // The first failed picture stops the rest, because ok is tested before each later capture,
        // and the exit code becomes 1.
        bool ok = writePng(QCoro::waitFor(CardCapture::backgroundLayer(doc, ctx, card)), dir + "/bg.png");
        ok = ok && writePng(QCoro::waitFor(CardCapture::elementsLayer(layers[0].widgets, ctx, card)),
                            dir + "/l1.png");
        ok = ok && writePng(QCoro::waitFor(CardCapture::elementsLayer(layers[2].widgets, ctx, card)),
                            dir + "/l3.png");
        return ok ? 0 : 1;
    }
    QString saved;
    VideoExportDeps exportDeps;
    // Keeps the path so that the exported file can be deleted at the end. The parameter is taken
    // by value, which gives the coroutine its own copy.
    exportDeps.saveVideo = [&saved](QString file) -> QCoro::Task<QString> {
        saved = file;
        co_return file;
    };
    exportDeps.toast = [](const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    // Read after the setup, so that loading the card is subtracted from the CPU figure.
    const double cpuBefore = cpuMs();
    QElapsedTimer timer;
    timer.start();
    VuvorozoVideoExportLogic run(&editor, QStringLiteral("10"), layers, false, exportDeps);
    QCoro::waitFor(run.exportVideo());
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    // An unset result counts as a failure as well; the exit code is then 1 and no figures are
    // printed.
    if (run.result() != std::optional<QString>(QString()))
        return 1;
    // CPU time may exceed wall time: 6000 against 2000 means three cores were busy on average.
    std::printf("%.0f %.0f\n", wall, cpuMs() - cpuBefore);
    QFile::remove(saved);
    return 0;
}
