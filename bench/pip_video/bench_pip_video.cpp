// bench_pip_video --prepare DIR : writes the card's inputs (background, two pictures, a 10 s video)
//                                 and prints the video layer's overlay position
// bench_pip_video --ours DIR    : composes them through FFmpegUtil::imagesPlacePipVideo and prints
//                                 "ours ms: <wall> cpu ms: <tool's processor time>"
// bench_pip_video --print DIR   : prints the arguments ours runs with, each ended by a NUL
#include "common/base/allocator_tuning.h"
#include "common/utils/ffmpeg_util.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <sys/resource.h>

namespace {
// Length of the composition, used by both print and ours; the generated clip has the same length.
constexpr double kSeconds = 10.0;
constexpr double kRotation = 0.2;

// Fields not set here, such as rotation and looping, keep the defaults of MediaModel.
MediaModel layer(const QString& path, MediaType type, qint64 w, qint64 h, QPointF at) {
    MediaModel m;
    m.path = path;
    m.mediaType = type;
    m.width = w;
    m.height = h;
    m.position = at;
    return m;
}
// The one definition of the video layer. prepare prints its position and box, print and ours
// compose it, so a change here reaches all three and the printed numbers keep matching the
// composition.
MediaModel videoLayer(const QString& dir) {
    MediaModel v = layer(dir + "/v.mp4", MediaType::video, 640, 360, {220, 800});
    v.rotation = kRotation;
    v.isLoop = true;
    return v;
}

// Writes the inputs that the other two modes read from the same folder, then prints one line:
// overlay x, y, box width, box height and the core count. Returns 1 when a picture cannot be saved
// or the video cannot be made.
int prepare(const QString& dir) {
    QImage bg(1080, 1920, QImage::Format_RGB32);
    bg.fill(QColor(30, 60, 120));
    QImage a(1080, 1920, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is cleared before the painter adds its partly
    // transparent ellipse and the text.
    a.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&a);
        p.setBrush(QColor(255, 200, 0, 200));
        p.drawEllipse(100, 100, 600, 400);
        p.setFont(QFont(QStringLiteral("Sans"), 60));
        p.drawText(QRect(0, 1500, 1080, 200), Qt::AlignCenter, QStringLiteral("Song card"));
    }
    QImage b(400, 300, QImage::Format_ARGB32);
    b.fill(QColor(0, 200, 100, 160));
    if (!bg.save(dir + "/bg.png") || !a.save(dir + "/a.png") || !b.save(dir + "/b.png"))
        return 1;
    QProcess f;
    // Both inputs are synthetic lavfi sources, so no media file is needed: 30 frames a second for
    // 10 seconds gives 300 frames, with a tone as the sound track. The -y flag lets a repeated
    // prepare overwrite the old clip.
    f.start(FFmpegUtil::ffmpegPath(), {"-v",
                                       "error",
                                       "-y",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "testsrc=size=640x360:rate=30:duration=10",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "sine=frequency=440:duration=10",
                                       "-shortest",
                                       "-c:v",
                                       "libx264",
                                       "-preset",
                                       "veryfast",
                                       "-pix_fmt",
                                       "yuv420p",
                                       "-c:a",
                                       "aac",
                                       dir + "/v.mp4"});
    // The wait also returns false when the tool could not be started or takes longer than two
    // minutes.
    if (!f.waitForFinished(120000) || f.exitCode() != 0)
        return 1;
    const QPointF at = videoLayer(dir).correctedPosition();
    const QSizeF box = videoLayer(dir).getSize();
    std::printf("%s %s %s %s %d\n", qPrintable(ffmpeg_format::real(at.x())),
                qPrintable(ffmpeg_format::real(at.y())), qPrintable(ffmpeg_format::real(box.width())),
                qPrintable(ffmpeg_format::real(box.height())), FFmpegUtil::cpuCores());
    return 0;
}

MediaModel background(const QString& dir) {
    return layer(dir + "/bg.png", MediaType::image, 1080, 1920, {});
}
// The video comes last, and the three flags passed in print follow this order, with true in the
// video's place. Adding or moving a layer means changing those flags as well.
std::vector<MediaModel> layers(const QString& dir) {
    return {layer(dir + "/a.png", MediaType::image, 1080, 1920, {}),
            layer(dir + "/b.png", MediaType::image, 400, 300, {100, 200}), videoLayer(dir)};
}

// The arguments ours runs with (for looking at what the tool is asked).
int print(const QString& dir) {
    const auto c = FFmpegUtil::pipCommand(background(dir), true, layers(dir), {false, false, true}, kSeconds,
                                          QSizeF(1080, 1920), dir + "/ours.mp4");
    if (!c)
        return 1;
    for (const QString& a : c->processArguments()) {
        const QByteArray bytes = a.toUtf8();
        // QByteArray keeps a NUL after its data, so one byte more than size() is written: "-y"
        // goes out as three bytes. The NUL keeps arguments with spaces or line breaks apart.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()) + 1, stdout); // NUL-terminated
    }
    return 0;
}

int ours(const QString& dir) {
    const MediaModel bg = background(dir);
    bool done = false;
    QString out, error;
    // Sums user and system time of child processes that have ended and been waited for.
    // Microseconds are added before the division: 1 s 250000 µs user and 0 s 500000 µs system give
    // 1000 + 750 = 1750 ms.
    const auto childCpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000LL +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    // The counter is cumulative for the process, so only the difference from this reading belongs
    // to the composition.
    const long long cpuBefore = childCpuMs();
    QElapsedTimer t;
    t.start();
    // Each of the three callbacks sets done, so the loop below ends on whichever comes. Only the
    // second stores a path; a run that ends through the others alone leaves out empty and is
    // reported as failed.
    FFmpegCallbacks cb{[&] { done = true; },
                       [&](const QString& f) {
                           out = f;
                           done = true;
                       },
                       [&](const QString& e) {
                           error = e;
                           done = true;
                       },
                       {}};
    // The clock is already running, so the work done before the tool starts counts too. A start
    // that fails returns here, before the loop that waits for a callback.
    const FFmpegStart s = QCoro::waitFor(
        FFmpegUtil::imagesPlacePipVideo(bg, true, layers(dir), cb, kSeconds, QSizeF(1080, 1920)));
    if (!s.ok())
        return 1;
    // The callbacks need a running event loop, and main never calls exec(), so events are pumped
    // here until one of them fires.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 ms = t.elapsed();
    if (out.isEmpty()) {
        std::fprintf(stderr, "composition failed: %s\n", qPrintable(error));
        return 1;
    }
    // The result is deleted once timed, so repeated runs do not pile up videos.
    QFile::remove(out);
    // the media tool's processor time (ffprobe and ffmpeg), which a loaded machine does not inflate
    std::printf("ours ms: %lld cpu ms: %lld\n", static_cast<long long>(ms), childCpuMs() - cpuBefore);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    // Must be set before the application object is built, since Qt picks its platform plugin in
    // that constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mivora-bench"));
    QStandardPaths::setTestModeEnabled(true);
    // Three arguments are the program, the mode and the folder. Exit code 1 means the mode failed,
    // 2 that the call was malformed.
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--prepare"))
        return prepare(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--ours"))
        return ours(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--print"))
        return print(args[2]);
    std::fprintf(stderr, "usage: bench_pip_video --prepare DIR | --ours DIR\n");
    return 2;
}
