/*
 * Builds ffmpeg argument lists for thumbnails, single frames, compression, trimming and layered
 * card videos, and runs the tool as a child process. The builders start nothing; they fill an
 * FFmpegCommand that one of two runners takes. runWithHandle returns once the process has started
 * and reports its end through callbacks, while runAndWait suspends its caller until the end and
 * gives the output path or nothing. Whether a source has sound is asked of ffprobe before the
 * command is built, because the stream mapping depends on it. The table of found tool paths is
 * shared and guarded by a mutex.
 */
#include "common/utils/ffmpeg_util.h"

#include "common/utils/file_utils.h"
#include "common/utils/image_util.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <cmath>

using namespace ffmpeg_format;

namespace {
// The ranges pipCommand accepts: sides and coordinates in pixels, the length in seconds (six
// hours, 21,600).
constexpr double kMaxLayerSide = 16384;
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxSeconds = 6 * 3600;

// An absolute path cannot begin with a dash, so the tool does not take a file name for an option.
// An empty path stays empty.
QString absolute(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

#ifdef Q_OS_WIN
const QString kExe = QStringLiteral(".exe");
#else
const QString kExe;
#endif

// Looks on the PATH first, then in toolDirectory. A failed search is not remembered, so a tool
// installed while the application runs is found by the next call. The lock is held through the
// search because callers share the table.
QString resolveTool(const QString& name) {
    static QMutex mutex;
    static QHash<QString, QString> found;
    QMutexLocker lock(&mutex);
    if (const QString known = found.value(name); !known.isEmpty())
        return known;
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        const QString dir = FFmpegUtil::toolDirectory();
        // Both programs must be there: a directory with only one of them is used for neither.
        if (QFileInfo::exists(dir + QStringLiteral("/ffmpeg") + kExe) &&
            QFileInfo::exists(dir + QStringLiteral("/ffprobe") + kExe))
            path = dir + '/' + name + kExe;
    }
    path = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (!path.isEmpty())
        found.insert(name, path); // once found, kept for the run
    return path;
}

// {dir}/{u}{ext} with u the clock in microseconds, a name no file holds yet.
QString microsPath(const QString& dir, const QString& ext) {
    qint64 u = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    // The parts are joined as they are, so dir has to bring its own closing separator.
    QString path = dir + QString::number(u) + ext;
    // A taken name moves on by one until a free one is found: with 1700 and 1701 taken, the result
    // is 1702.
    while (QFileInfo::exists(path))
        path = dir + QString::number(++u) + ext;
    return path;
}

// Both bounds are included; NaN and the infinities are outside every range.
bool finiteIn(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

QStringList qualityVideo(bool normalQuality) {
    return {QStringLiteral("-b:v"), normalQuality ? QStringLiteral("6000k") : QStringLiteral("25M")};
}
// A lower CRF means better quality and a larger file, so 18 is the high setting and 23 the normal
// one.
QStringList qualityCrf(bool normalQuality) {
    return {QStringLiteral("-crf"), normalQuality ? QStringLiteral("23") : QStringLiteral("18")};
}
QStringList threads() {
    return {QStringLiteral("-threads"), whole(FFmpegUtil::cpuCores())};
}
} // namespace

// --- the running process ---

class FFmpegRun : public QObject {
public:
    // The process is a child of the run, so deleting the run deletes the process with it.
    QProcess* process = new QProcess(this);
    FFmpegCallbacks callbacks;
    QString output;
    // The seconds of output that count as the whole, for turning output times into fractions.
    double length = 0;
    // The highest fraction that onProgress gets.
    double cap = 1;
    // Set before the process is killed, so that finish can tell a cancel from a crash.
    bool cancelled = false;
    // Set once the run has ended or failed to start. It keeps the closing callback to one call and
    // turns later cancels into no-ops.
    bool done = false;
    FFmpegProgressParser parser;
    // The latest part of the tool's error text, used only for the log line of a failed run.
    QByteArray errorTail;

    // Ends the run when the process does: decides the outcome, removes an unfinished output, calls
    // at most one of onCancel, onComplete and onError, and then gives up the object.
    void finish(int code, QProcess::ExitStatus status) {
        if (done)
            return;
        done = true;
        // An exit code of 0 is not enough: the output must exist, and a cancel that came just
        // before a normal end still counts as a cancel, so its file is removed.
        const bool completed =
            !cancelled && status == QProcess::NormalExit && code == 0 && QFileInfo::exists(output);
        if (!completed)
            QFile::remove(output); // nothing half-written stays in the cache
        // A normal exit with code 255 is reported as a cancel too, even when cancel() was not
        // called.
        if (cancelled || (status == QProcess::NormalExit && code == 255)) {
            if (callbacks.onCancel)
                callbacks.onCancel();
        } else if (completed) {
            if (callbacks.onComplete)
                callbacks.onComplete(output);
        } else {
            qWarning().noquote() << "ffmpeg ended with" << code << QString::fromUtf8(errorTail.right(600));
            if (callbacks.onError)
                callbacks.onError(FFmpegUtil::kFailed);
        }
        // This runs inside a signal of the child process, so deleting the run at once would
        // destroy the sender while it is still emitting.
        deleteLater();
    }
};

FFmpegHandle::FFmpegHandle(FFmpegRun* run)
    : m_run(run) {}

// Only asks for the end: onCancel comes later from finish, when the process has gone. A handle
// without a run, or with one that has ended, does nothing.
void FFmpegHandle::cancel() const {
    if (!m_run || m_run->done)
        return;
    // The order matters: a killed process does not end normally, and without the flag finish would
    // report an error.
    m_run->cancelled = true;
    m_run->process->kill();
}

bool FFmpegHandle::isRunning() const {
    return m_run && !m_run->done;
}

// --- MediaModel ---

QString toString(MediaType type) {
    // There is no default, so a compiler can warn about a new kind left out here; the return below
    // covers values outside the enumeration.
    switch (type) {
    case MediaType::image:
        return QStringLiteral("MediaType.image");
    case MediaType::video:
        return QStringLiteral("MediaType.video");
    case MediaType::audio:
        return QStringLiteral("MediaType.audio");
    }
    return {};
}

// Turns (x, y) about c by r radians. With y pointing down a positive r looks clockwise: about (0,
// 0), the point (1, 0) turned by a quarter turn lands on (0, 1), below the centre.
QPointF MediaModel::rotatePoint(QPointF c, double x, double y, double r) {
    return {c.x() + (x - c.x()) * std::cos(r) - (y - c.y()) * std::sin(r),
            c.y() + (x - c.x()) * std::sin(r) + (y - c.y()) * std::cos(r)};
}

// The size of the upright box around the turned rectangle. 200 x 100 gives 100 x 200 after a
// quarter turn and about 212 x 212 after an eighth. The absolute values keep it positive for every
// angle.
QSizeF MediaModel::getSize() const {
    const double w = double(width), h = double(height);
    return {w * std::abs(std::cos(rotation)) + h * std::abs(std::sin(rotation)),
            w * std::abs(std::sin(rotation)) + h * std::abs(std::cos(rotation))};
}

// The top left corner of that upright box. position is the corner before turning, and turning is
// about the centre: 200 x 100 at (0, 0), turned by a quarter, has its centre at (100, 50) and its
// box at (50, -50). pipCommand needs this corner because the rotated picture it overlays fills the
// whole box.
QPointF MediaModel::correctedPosition() const {
    const double px = position.x(), py = position.y(), w = double(width), h = double(height);
    const QPointF c(px + w / 2, py + h / 2);
    const QPointF corners[] = {rotatePoint(c, px, py, rotation), rotatePoint(c, px + w, py, rotation),
                               rotatePoint(c, px + w, py + h, rotation),
                               rotatePoint(c, px, py + h, rotation)};
    double x = corners[0].x(), y = corners[0].y();
    for (const QPointF& p : corners) {
        x = std::min(x, p.x());
        y = std::min(y, p.y());
    }
    return {x, y};
}

// --- tool and paths ---

QString FFmpegUtil::toolDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + '/' +
           QCoreApplication::applicationName() + QStringLiteral("/ffmpeg/ffmpeg-master-latest-win64-gpl/bin");
}

QString FFmpegUtil::ffmpegPath() {
    return resolveTool(QStringLiteral("ffmpeg"));
}

QString FFmpegUtil::ffprobePath() {
    return resolveTool(QStringLiteral("ffprobe"));
}

int FFmpegUtil::cpuCores() {
    // At least 1, because 0 would tell the encoder to choose the thread count itself.
    static const int cores = std::max(1, QThread::idealThreadCount());
    return cores;
}

QString FFmpegUtil::getOutputPath() {
    return ImageUtil::clockPath(FileUtils::getCompositeDirectoryPath(), QStringLiteral(".mp4"));
}

// Turns an output time into a fraction from 0 to cap: 5,000,000 us of 20 s is 0.25. A length that
// is zero, negative or not finite gives cap, since there is nothing to divide by.
double FFmpegUtil::progressFraction(qint64 outTimeUs, double lengthSeconds, double cap) {
    if (!(lengthSeconds > 0) || !std::isfinite(lengthSeconds))
        return cap;
    const double f = double(outTimeUs) / 1'000'000.0 / lengthSeconds;
    return std::clamp(std::isfinite(f) ? f : 0.0, 0.0, cap);
}

// --- builders ---

FFmpegCommand FFmpegUtil::thumbnailCommand(const QString& input, const QString& output) {
    FFmpegCommand c;
    c.inputs = {{QStringLiteral("-i"), absolute(input)}};
    // Here -ss follows the input, so the tool decodes from the beginning and drops what comes
    // before 0:00:00.001000, then writes a single picture.
    c.arguments = {{QStringLiteral("-y")},
                   {QStringLiteral("-r"), QStringLiteral("1")},
                   {QStringLiteral("-ss"), clockUs(1000)},
                   {QStringLiteral("-frames"), QStringLiteral("1")},
                   {QStringLiteral("-f"), QStringLiteral("image2")},
                   {QStringLiteral("-q:v"), QStringLiteral("1")}};
    c.outputPath = absolute(output);
    return c;
}

FFmpegCommand FFmpegUtil::frameCommand(const QString& input, double seconds, const QString& output) {
    FFmpegCommand c;
    // Before -i the -ss seeks in the input, so a late frame does not need everything ahead of it
    // decoded.
    c.inputs = {
        {QStringLiteral("-ss"), ffmpeg_format::clock(seconds), QStringLiteral("-i"), absolute(input)}};
    c.arguments = {{QStringLiteral("-y")},
                   {QStringLiteral("-r"), QStringLiteral("1")},
                   {QStringLiteral("-frames"), QStringLiteral("1")},
                   {QStringLiteral("-f"), QStringLiteral("image2")},
                   {QStringLiteral("-q:v"), QStringLiteral("1")}};
    c.outputPath = absolute(output);
    return c;
}

// sourceHasAudio must be true to the file: it decides whether a second input exists and which one
// the audio is mapped from.
FFmpegCommand FFmpegUtil::compressCommand(const QString& input, QSizeF size, bool sourceHasAudio,
                                          const QString& output) {
    FFmpegCommand c;
    c.inputs.push_back({QStringLiteral("-i"), absolute(input)});
    // A silent source gets a generated silent stereo track as input 1, so that the result has an
    // audio stream in either case.
    if (!sourceHasAudio) {
        c.inputs.push_back({QStringLiteral("-f"), QStringLiteral("lavfi")});
        c.inputs.push_back(
            {QStringLiteral("-i"), QStringLiteral("anullsrc=channel_layout=stereo:sample_rate=44100")});
    }
    // the encoder needs even sizes
    const QString scale = QStringLiteral("scale=") + real(double(even(size.width()))) + ':' +
                          real(double(even(size.height()))) + QStringLiteral(",fps=30");
    // Although kept with the inputs, this follows the last -i, so the tool applies it to the
    // output. A size of 641 x 360 reads scale=642.0:360.0,fps=30.
    c.inputs.push_back({QStringLiteral("-vf"), scale});
    // -shortest is what ends a run with generated silence: that track has no end of its own, so
    // the output stops with the video.
    c.arguments = {{QStringLiteral("-y")},
                   {QStringLiteral("-map"), QStringLiteral("0:v")},
                   {QStringLiteral("-map"), sourceHasAudio ? QStringLiteral("0:a:0") : QStringLiteral("1:a")},
                   {QStringLiteral("-b:v"), QStringLiteral("5000k")},
                   {QStringLiteral("-c:v"), QStringLiteral("libx264")},
                   threads(),
                   {QStringLiteral("-preset"), QStringLiteral("faster")},
                   {QStringLiteral("-crf"), QStringLiteral("20")},
                   {QStringLiteral("-c:a"), QStringLiteral("aac")},
                   {QStringLiteral("-b:a"), QStringLiteral("128k")},
                   {QStringLiteral("-shortest")}};
    c.outputPath = absolute(output);
    return c;
}

// Cuts a time range and a crop window out of one video and can lay a mask picture over the result.
// The crop corners are fractions of the frame: on a width of 1920, 0.25 to 0.75 gives a window 960
// wide that starts at 480. Values out of range are pulled in rather than refused.
FFmpegCommand FFmpegUtil::videoEditorCommand(const VideoEditSource& s, bool normalQuality,
                                             const QString& maskPath, const QString& output) {
    // NaN has to be caught first, since clamp would hand it through.
    auto frac = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    const double W = std::isfinite(s.width) ? std::max(0.0, s.width) : 0;
    const double H = std::isfinite(s.height) ? std::max(0.0, s.height) : 0;
    const double x0 = frac(s.minCrop.x()), y0 = frac(s.minCrop.y());
    // The far corner never lies before the near one, so a reversed crop shrinks to nothing and
    // even() then makes it 2 pixels.
    const double x1 = std::max(x0, frac(s.maxCrop.x())), y1 = std::max(y0, frac(s.maxCrop.y()));
    // Sizes are raised to even because yuv420p stores colour at half the width and height.
    qint64 cw = even(W * x1 - W * x0);
    qint64 ch = even(H * y1 - H * y0);
    qint64 cx = qint64(std::trunc(W * x0));
    qint64 cy = qint64(std::trunc(H * y0));
    // raising to even must not push the window past the frame's edge
    const qint64 iw = qint64(W), ih = qint64(H);
    // A full crop of a frame 101 wide is raised to 102, which does not fit, so it becomes 100. For
    // a side under 2 these limits are skipped.
    if (iw >= 2 && cw > iw)
        cw = iw - iw % 2;
    if (ih >= 2 && ch > ih)
        ch = ih - ih % 2;
    // Moves the window back instead of shrinking it: on a width of 101 the right half starts at 50
    // and is 52 wide, which would end at 102, so it starts at 49.
    if (iw >= 2 && cx + cw > iw)
        cx = std::max<qint64>(0, iw - cw);
    if (ih >= 2 && cy + ch > ih)
        cy = std::max<qint64>(0, ih - ch);
    const QString crop = QStringLiteral("crop=%1:%2:%3:%4").arg(cw).arg(ch).arg(cx).arg(cy);

    const double start = std::isfinite(s.start) ? std::max(0.0, s.start) : 0;
    // An end before the start gives a length of 0, not a negative -t.
    const double end = std::isfinite(s.end) ? std::max(start, s.end) : start;
    FFmpegCommand c;
    // Options apply to the next file named, so this seeks in the video and not in the mask.
    c.inputs.push_back({QStringLiteral("-ss"), clock(start)});
    c.inputs.push_back({QStringLiteral("-i"), absolute(s.file)});
    const bool masked = !maskPath.isEmpty();
    if (masked) {
        // One second of the still picture is enough, because overlay goes on repeating the last
        // frame of an input that has ended.
        c.inputs.push_back({QStringLiteral("-t"), QStringLiteral("1")});
        c.inputs.push_back({QStringLiteral("-loop"), QStringLiteral("1")});
        c.inputs.push_back({QStringLiteral("-i"), absolute(maskPath)});
    }
    // Comes after the last -i and so limits the output. As the seek has already moved the start,
    // it is a length and not an end time: 3 to 8 gives -ss 3 s and -t 5 s.
    c.inputs.push_back({QStringLiteral("-t"), clock(end - start)});
    if (masked) {
        // The last chain leaves its output without a label, so the tool takes it as the output's
        // video with no -map.
        c.filterGraph.push_back({{QStringLiteral("[0:v]")}, {crop}, {QStringLiteral("[cropped]")}});
        c.filterGraph.push_back(
            {{QStringLiteral("[cropped]"), QStringLiteral("[1:v]")}, {QStringLiteral("overlay=0:0")}, {}});
    } else {
        c.filterGraph.push_back({{QStringLiteral("[0:v]")}, {crop}, {}});
    }
    c.arguments = {{QStringLiteral("-y")},
                   qualityVideo(normalQuality),
                   {QStringLiteral("-c:v"), QStringLiteral("libx264")},
                   threads(),
                   {QStringLiteral("-c:a"), QStringLiteral("aac")},
                   {QStringLiteral("-b:a"), QStringLiteral("192k")},
                   {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                   qualityCrf(normalQuality)};
    c.outputPath = absolute(output);
    return c;
}

// Accepts a colour as 0x or # with six hex digits, then an optional similarity and blend, and
// writes it in one form: #00ff00:0.3:0.1 becomes 0x00FF00:0.3:0.1. Text that does not match gives
// nothing, so no stray filter syntax gets into the graph.
std::optional<QString> FFmpegUtil::formatChromakey(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(?:0x|#)([0-9a-fA-F]{6})(?::([0-9]*\.?[0-9]+))?(?::([0-9]*\.?[0-9]+))?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString out = QStringLiteral("0x") + m.captured(1).toUpper();
    // Group 2 is the similarity and group 3 the blend. They are positional, so the first one
    // missing ends the list.
    for (int i : {2, 3}) {
        if (m.captured(i).isEmpty())
            break;
        bool ok = false;
        const double v = m.captured(i).toDouble(&ok);
        if (!ok || !finiteIn(v, 0, 1))
            return std::nullopt;
        // the tool refuses a similarity of 0
        out += ':' + real(i == 2 ? std::max(v, 0.00001) : v);
    }
    return out;
}

// Lays the layers over a still background for X seconds. Input 0 is the background, layer k is
// input k + 1 and the masks follow. Each visual layer becomes [v(k+1)] and is overlaid in list
// order, so later layers cover earlier ones; the layers with sound are mixed into [final_audio].
// Bad input returns nothing, and error, which may be null, gets the name of the offending part.
std::optional<FFmpegCommand> FFmpegUtil::pipCommand(const MediaModel& background, bool normalQuality,
                                                    const std::vector<MediaModel>& layers,
                                                    const std::vector<bool>& layerHasAudio, double X,
                                                    QSizeF outputSize, const QString& output,
                                                    QString* error) {
    auto refuse = [error](const QString& why) -> std::optional<FFmpegCommand> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Numbers are checked before any text is built, because real() would quietly write NaN or
    // infinity as 0.0.
    if (!finiteIn(X, 0.001, kMaxSeconds))
        return refuse(QStringLiteral("length"));
    if (!finiteIn(outputSize.width(), 1, kMaxLayerSide) || !finiteIn(outputSize.height(), 1, kMaxLayerSide))
        return refuse(QStringLiteral("output size"));
    if (background.path.isEmpty() || !finiteIn(double(background.width), 1, kMaxLayerSide) ||
        !finiteIn(double(background.height), 1, kMaxLayerSide))
        return refuse(QStringLiteral("background"));
    // The flags are read by layer index further down, so there must be one for each layer, audio
    // and image layers included.
    if (layerHasAudio.size() != layers.size())
        return refuse(QStringLiteral("audio flags"));

    // Keys are parsed before building starts, so that one bad key refuses the whole command. An
    // empty entry means the layer is not keyed.
    std::vector<std::optional<QString>> keys(layers.size());
    for (size_t k = 0; k < layers.size(); ++k) {
        const MediaModel& m = layers[k];
        if (m.path.isEmpty())
            return refuse(QStringLiteral("layer %1 path").arg(k));
        // Audio layers skip this test, as their size and position are not used. Opacity need only
        // be finite, since it is clamped later.
        if (m.isVisual() &&
            (!finiteIn(double(m.width), 1, kMaxLayerSide) || !finiteIn(double(m.height), 1, kMaxLayerSide) ||
             !finiteIn(m.position.x(), -kMaxCoordinate, kMaxCoordinate) ||
             !finiteIn(m.position.y(), -kMaxCoordinate, kMaxCoordinate) ||
             !finiteIn(m.rotation, -1000, 1000) || !std::isfinite(m.opacity)))
            return refuse(QStringLiteral("layer %1 geometry").arg(k));
        if (!std::isfinite(m.volume))
            return refuse(QStringLiteral("layer %1 volume").arg(k));
        // The key's text is not even parsed here, so a malformed key beside a mask does not refuse
        // the command.
        if (m.chromakey && !m.maskPath.value_or(QString()).isEmpty())
            keys[k] = std::nullopt; // the mask replaces the key
        else if (m.chromakey) {
            keys[k] = formatChromakey(*m.chromakey);
            if (!keys[k])
                return refuse(QStringLiteral("layer %1 chromakey").arg(k));
        }
    }

    const QString x = real(X);
    FFmpegCommand c;
    // Ahead of -i, -t limits how much of that input is read; the looped picture would otherwise
    // never end.
    c.inputs.push_back({QStringLiteral("-t"), x});
    c.inputs.push_back({QStringLiteral("-loop"), QStringLiteral("1")});
    c.inputs.push_back({QStringLiteral("-i"), absolute(background.path)});
    for (const MediaModel& m : layers) {
        c.inputs.push_back({QStringLiteral("-t"), x});
        // A still picture is repeated with -loop, while video and audio are repeated with
        // -stream_loop, where -1 means without end. The -t before it bounds both.
        if (m.mediaType == MediaType::image)
            c.inputs.push_back({QStringLiteral("-loop"), QStringLiteral("1")});
        else if (m.isLoop)
            c.inputs.push_back({QStringLiteral("-stream_loop"), QStringLiteral("-1")});
        c.inputs.push_back({QStringLiteral("-i"), absolute(m.path)});
    }
    // mask pictures come after the layers so that layer k stays input k + 1
    std::vector<int> maskInput(layers.size(), -1);
    // With three layers the inputs 0 to 3 are taken, so the first mask is input 4. The masks have
    // to be added in the order in which they are numbered here.
    int nextInput = int(layers.size()) + 1;
    for (size_t k = 0; k < layers.size(); ++k) {
        const MediaModel& m = layers[k];
        if (!m.isVisual() || m.maskPath.value_or(QString()).isEmpty())
            continue;
        maskInput[k] = nextInput++;
        c.inputs.push_back({QStringLiteral("-t"), x});
        c.inputs.push_back({QStringLiteral("-loop"), QStringLiteral("1")});
        c.inputs.push_back({QStringLiteral("-i"), absolute(*m.maskPath)});
    }

    // Width and height are raised separately: 1081 x 1920 is scaled to 1082 x 1920, and the crop
    // then uses that same size.
    const qint64 bw = even(double(background.width)), bh = even(double(background.height));
    QStringList bgFilters{QStringLiteral("setsar=1")};
    if (background.width % 2 || background.height % 2) // an odd picture cannot be cropped one pixel larger
        bgFilters << QStringLiteral("scale=width=%1:height=%2").arg(bw).arg(bh);
    bgFilters << QStringLiteral("crop=%1:%2:0:0").arg(bw).arg(bh) << QStringLiteral("format=yuv420p");
    c.filterGraph.push_back({{QStringLiteral("[0:v]")}, bgFilters, {QStringLiteral("[bg]")}});

    // Audio layers can stand at the end of the list, so the last index is not enough to know which
    // overlay is the final one. It stays -1 when no layer is visual.
    int lastVisual = -1;
    for (size_t k = 0; k < layers.size(); ++k)
        if (layers[k].isVisual())
            lastVisual = int(k);

    for (size_t k = 0; k < layers.size(); ++k) {
        const MediaModel& m = layers[k];
        if (!m.isVisual())
            continue;
        // Input and label share the number k + 1, so layer 0 is read from [1:v] and leaves its
        // chain as [v1].
        const QString in = QStringLiteral("[%1:v]").arg(k + 1);
        const QString label = QStringLiteral("[v%1]").arg(k + 1);
        const QString scale =
            QStringLiteral("scale=width=%1:height=%2").arg(even(double(m.width))).arg(even(double(m.height)));
        QStringList filters;
        QStringList inputs{in};
        // A masked layer takes three chains: the mask's alpha is extracted, the picture is
        // prepared, and alphamerge joins the two. Both use the same scale because alphamerge needs
        // equal sizes. The mask's transparency decides what shows, not its colours.
        if (maskInput[k] >= 0) {
            const QString scaled = QStringLiteral("[s%1]").arg(k + 1);
            const QString alpha = QStringLiteral("[m%1]").arg(k + 1);
            c.filterGraph.push_back({{QStringLiteral("[%1:v]").arg(maskInput[k])},
                                     {scale, QStringLiteral("format=rgba"), QStringLiteral("alphaextract")},
                                     {alpha}});
            // the video turns inside its mask, which stays as the editor draws it
            QStringList video{scale, QStringLiteral("format=rgba")};
            if (m.mediaType == MediaType::video && m.flipX)
                video << QStringLiteral("hflip");
            if (m.mediaType == MediaType::video && m.flipY)
                video << QStringLiteral("vflip");
            c.filterGraph.push_back({{in}, video, {scaled}});
            // The order counts: alphamerge takes the picture first and the alpha second.
            inputs = {scaled, alpha};
            filters << QStringLiteral("alphamerge");
        } else {
            filters << scale;
            if (keys[k])
                filters << QStringLiteral("chromakey=") + *keys[k];
        }
        // multiplying alpha by 1 changes no pixel but costs a pass over every frame
        const double opacity = std::clamp(m.opacity, 0.0, 1.0);
        // aa multiplies the alpha already present, so areas removed by a mask or key stay
        // transparent. The format step is needed even at full opacity, as it gives the layer an
        // alpha channel.
        filters << (opacity < 1.0 ? QStringLiteral("format=rgba,colorchannelmixer=aa=") + real(opacity)
                                  : QStringLiteral("format=rgba"));
        if (m.mediaType == MediaType::video) {
            // A masked video was flipped before the merge; doing it again here would undo that and
            // flip the mask instead. Flips come before the rotation, so they act along the layer's
            // own axes.
            if (m.flipX && maskInput[k] < 0)
                filters << QStringLiteral("hflip");
            if (m.flipY && maskInput[k] < 0)
                filters << QStringLiteral("vflip");
            // The output frame grows to the box around the turned picture, or its corners would be
            // cut off. c=none paints no background, so the new corners stay transparent.
            const QSizeF box = m.getSize();
            filters << QStringLiteral("rotate=") + real(m.rotation) + QStringLiteral(":c=none:ow='") +
                           real(box.width()) + QStringLiteral("':oh='") + real(box.height()) + '\'';
        }
        // Starts the layer's clock at zero, so that a file whose first timestamp is later still
        // begins with the background.
        filters << QStringLiteral("setpts=PTS-STARTPTS");
        c.filterGraph.push_back({inputs, filters, {label}});
    }

    // Each overlay takes the result so far and adds one layer, starting from the background.
    QString previous = QStringLiteral("[bg]");
    for (size_t k = 0; k < layers.size(); ++k) {
        const MediaModel& m = layers[k];
        if (!m.isVisual())
            continue;
        const QString label = QStringLiteral("[v%1]").arg(k + 1);
        const QPointF at = m.correctedPosition();
        // The overlay's output takes over the label it has just consumed. With two layers, [bg]
        // and [v1] give [v1], then [v1] and [v2] give [final_video].
        const QString out = int(k) == lastVisual ? QStringLiteral("[final_video]") : label;
        c.filterGraph.push_back(
            {{previous, label},
             {QStringLiteral("overlay=x=") + real(at.x()) + QStringLiteral(":y=") + real(at.y())},
             {out}});
        previous = out;
    }
    // Without a visual layer previous is still [bg], and the background alone is scaled.
    // Truncating first keeps a fraction from adding pixels: 1080.7 gives 1080, where even() alone
    // would give 1082.
    c.filterGraph.push_back({{previous},
                             {QStringLiteral("scale=width=%1:height=%2")
                                  .arg(even(std::trunc(outputSize.width())))
                                  .arg(even(std::trunc(outputSize.height())))},
                             {QStringLiteral("[out_video]")}});

    QStringList audioLabels;
    for (size_t k = 0; k < layers.size(); ++k) {
        const MediaModel& m = layers[k];
        // A graph that names the audio of a file without any makes the tool fail, so the flag is
        // needed as well as the media type.
        const bool sounding =
            (m.mediaType == MediaType::video || m.mediaType == MediaType::audio) && layerHasAudio[k];
        if (!sounding)
            continue;
        const QString label = QStringLiteral("[a%1]").arg(k + 1);
        // The volume is a factor: 1 leaves the sound as it is, 0 silences it and anything above
        // 100 is held at 100.
        c.filterGraph.push_back({{QStringLiteral("[%1:a]").arg(k + 1)},
                                 {QStringLiteral("volume=") + real(std::clamp(m.volume, 0.0, 100.0)),
                                  QStringLiteral("asetpts=PTS-STARTPTS")},
                                 {label}});
        audioLabels << label;
    }
    const bool sound = !audioLabels.isEmpty();
    // With nothing to mix, the chain and its -map are both left out and the video has no audio
    // stream. longest keeps the mix going after the shorter sounds have ended.
    if (sound)
        c.filterGraph.push_back({audioLabels,
                                 {QStringLiteral("amix=inputs=%1:duration=longest").arg(audioLabels.size())},
                                 {QStringLiteral("[final_audio]")}});

    c.arguments = {{QStringLiteral("-y")},
                   {QStringLiteral("-map"), QStringLiteral("[out_video]")},
                   qualityVideo(normalQuality),
                   {QStringLiteral("-c:v"), QStringLiteral("libx264")},
                   threads()};
    // Must follow the same condition as the mix above, because mapping a label that the graph does
    // not make fails the run.
    if (sound) {
        c.arguments.push_back({QStringLiteral("-map"), QStringLiteral("[final_audio]")});
        c.arguments.push_back({QStringLiteral("-c:a"), QStringLiteral("aac")});
        c.arguments.push_back({QStringLiteral("-b:a"), QStringLiteral("192k")});
    }
    c.arguments.push_back({QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    c.arguments.push_back(qualityCrf(normalQuality));
    // Moves the file's index to the front, so that playback can begin before the whole file has
    // been read.
    c.arguments.push_back({QStringLiteral("-movflags"), QStringLiteral("+faststart")});
    // This -t belongs to the output and caps it at X, on top of the limits on the single inputs.
    c.arguments.push_back({QStringLiteral("-t"), x});
    c.outputPath = absolute(output);
    return c;
}

// --- runs ---

QCoro::Task<FFmpegStart> FFmpegUtil::runWithHandle(FFmpegCommand command, FFmpegCallbacks callbacks,
                                                   double lengthSeconds, double progressCap) {
    // Returns as soon as the process is up. A missing tool or a failed start is told only through
    // the returned error and calls none of the callbacks; after a good start the end is told by
    // finish.
    const QString program = ffmpegPath();
    if (program.isEmpty())
        co_return FFmpegStart{{}, QStringLiteral("未找到视频处理工具")};
    // owned by the application so that quitting stops a run that is still going
    auto* run = new FFmpegRun;
    // A parent must live on the same thread as its child, so this has to be called on the
    // application's thread.
    run->setParent(QCoreApplication::instance());
    run->callbacks = std::move(callbacks);
    run->output = command.outputPath;
    run->length = lengthSeconds;
    run->cap = progressCap;
    QProcess* p = run->process;
    // Connected before the start, so that early output and a very quick end are not missed.
    QObject::connect(p, &QProcess::readyReadStandardOutput, run, [run] {
        // The state is tested again for each time, because a progress callback may itself cancel
        // the run. A cancelled run reports no more progress.
        for (qint64 t : run->parser.feed(run->process->readAllStandardOutput()))
            if (!run->cancelled && !run->done && run->callbacks.onProgress)
                run->callbacks.onProgress(progressFraction(t, run->length, run->cap));
    });
    QObject::connect(p, &QProcess::readyReadStandardError, run, [run] {
        run->errorTail += run->process->readAllStandardError();
        // Cut back to the last 4096 bytes once past 8192, so a run with many messages does not
        // keep growing.
        if (run->errorTail.size() > 8192)
            run->errorTail = run->errorTail.right(4096);
    });
    QObject::connect(p, &QProcess::finished, run,
                     [run](int code, QProcess::ExitStatus status) { run->finish(code, status); });
    const bool started = co_await qCoro(p).start(program, command.processArguments());
    // A process that failed to start emits no finished signal, so finish will not run and the
    // object has to be closed and released here.
    if (!started) {
        const QString error = p->errorString();
        run->done = true;
        run->deleteLater();
        co_return FFmpegStart{{}, error.isEmpty() ? kFailed : error};
    }
    co_return FFmpegStart{FFmpegHandle(run), {}};
}

QCoro::Task<std::optional<QString>> FFmpegUtil::runAndWait(FFmpegCommand command,
                                                           std::function<void(qint64)> onProgress) {
    const QString program = ffmpegPath();
    if (program.isEmpty())
        co_return std::nullopt;
    // the process may end inside its own signal; it goes with deleteLater
    std::unique_ptr<QProcess, void (*)(QProcess*)> p(new QProcess, [](QProcess* q) {
        // The process lives on until the event loop deletes it. Cutting its signals first keeps
        // late output from reaching onProgress after the caller has its result.
        QObject::disconnect(q, nullptr, nullptr, nullptr);
        q->deleteLater();
    });
    // The parser and the error text are shared with the signal handlers, which keep them alive for
    // as long as the connections exist.
    auto parser = std::make_shared<FFmpegProgressParser>();
    auto errors = std::make_shared<QByteArray>();
    QProcess* raw = p.get();
    QObject::connect(raw, &QProcess::readyReadStandardOutput, raw, [raw, parser, onProgress] {
        for (qint64 t : parser->feed(raw->readAllStandardOutput()))
            if (onProgress)
                onProgress(t);
    });
    QObject::connect(raw, &QProcess::readyReadStandardError, raw, [raw, errors] {
        *errors += raw->readAllStandardError();
        if (errors->size() > 8192)
            *errors = errors->right(4096);
    });
    if (!co_await qCoro(raw).start(program, command.processArguments()))
        co_return std::nullopt;
    // A short run may already be over when the start is reported, and then no end is left to wait
    // for.
    if (raw->state() != QProcess::NotRunning)
        co_await qCoro(raw).waitForFinished(std::chrono::hours(24));
    // Success takes a normal exit, code 0 and an existing file; in every other case what was
    // written is removed, so a returned path names a finished output.
    if (raw->exitStatus() != QProcess::NormalExit || raw->exitCode() != 0 ||
        !QFileInfo::exists(command.outputPath)) {
        qWarning().noquote() << "ffmpeg ended with" << raw->exitCode()
                             << QString::fromUtf8(errors->right(600));
        QFile::remove(command.outputPath);
        co_return std::nullopt;
    }
    co_return command.outputPath;
}

// Asks ffprobe for format, streams and chapters as JSON. A missing tool or file, a failed run,
// empty output and anything but a JSON object all give nothing, so callers cannot tell these
// apart.
QCoro::Task<std::optional<Json>> FFmpegUtil::getMediaInfo(QString path) {
    const QString program = ffprobePath();
    if (program.isEmpty() || !QFileInfo(path).isFile())
        co_return std::nullopt;
    std::unique_ptr<QProcess, void (*)(QProcess*)> p(new QProcess, [](QProcess* q) { q->deleteLater(); });
    p->setStandardErrorFile(QProcess::nullDevice());
    const QStringList args{QStringLiteral("-v"),
                           QStringLiteral("quiet"),
                           QStringLiteral("-print_format"),
                           QStringLiteral("json"),
                           QStringLiteral("-show_format"),
                           QStringLiteral("-show_streams"),
                           QStringLiteral("-show_chapters"),
                           absolute(path)};
    if (!co_await qCoro(p.get()).start(program, args))
        co_return std::nullopt;
    // Output that came before the handler is connected is not lost: it waits in the process's
    // buffer for the next read.
    QByteArray out;
    QObject::connect(p.get(), &QProcess::readyReadStandardOutput, p.get(),
                     [&out, raw = p.get()] { out += raw->readAllStandardOutput(); });
    if (p->state() != QProcess::NotRunning)
        co_await qCoro(p.get()).waitForFinished(std::chrono::minutes(2));
    // The handler writes to out by reference, and the process outlives this coroutine until
    // deleteLater takes effect, so the connection must be cut before out goes. The read that
    // follows takes what is still buffered.
    QObject::disconnect(p.get(), nullptr, nullptr, nullptr);
    out += p->readAllStandardOutput();
    if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0 || out.trimmed().isEmpty())
        co_return std::nullopt;
    json::ParseResult parsed = json::parse(out);
    if (!parsed.ok() || !parsed.value->is_object())
        co_return std::nullopt;
    co_return std::move(*parsed.value);
}

// False also when the file could not be probed, so such a file is treated as silent. One stream
// whose codec_type is audio is enough.
QCoro::Task<bool> FFmpegUtil::hasAudioStream(QString path) {
    const std::optional<Json> info = co_await getMediaInfo(path);
    if (!info)
        co_return false;
    const Json* streams = json::find(*info, "streams");
    if (!streams || !streams->is_array())
        co_return false;
    for (const Json& s : *streams)
        if (const Json* type = json::find(s, "codec_type"); type && type->is_string() && *type == "audio")
            co_return true;
    co_return false;
}

// Works on a copy in the composite directory, so the tool never opens the caller's file. Gives the
// path of a new PNG, which the caller then owns, or nothing.
QCoro::Task<std::optional<QString>> FFmpegUtil::getVideoThumbnail(QString path) {
    const QString copy = getOutputPath();
    if (!FileUtils::copyFile(path, copy))
        co_return std::nullopt;
    const QString out = microsPath(FileUtils::getCompositeDirectoryPath() + '/', QStringLiteral(".png"));
    const std::optional<QString> r = co_await runAndWait(thumbnailCommand(copy, out));
    // Removed on success and failure alike, but only after the run, which reads it.
    QFile::remove(copy);
    co_return r;
}

// Gives the compressed file in the video directory, or nothing. seconds only scales the progress
// and does not limit the output; if it is 0, each report is 1.0.
QCoro::Task<std::optional<QString>> FFmpegUtil::videoCompress(QString path, QSizeF size, double seconds,
                                                              std::function<void(double)> onProgress) {
    const QString copy = getOutputPath();
    const QString out = microsPath(FileUtils::getVideoDirectoryPath(), QStringLiteral(".mp4"));
    if (!FileUtils::copyFile(path, copy))
        co_return std::nullopt;
    // The copy is probed, as it is the file compressCommand will map streams from.
    const bool sourceHasAudio = co_await hasAudioStream(copy);
    // named before the co_await: GCC 12 destroys a capturing lambda written inside it twice
    const std::function<void(qint64)> reportTime = [onProgress, seconds](qint64 t) {
        if (onProgress)
            onProgress(progressFraction(t, seconds, 1.0));
    };
    const std::optional<QString> r =
        co_await runAndWait(compressCommand(copy, size, sourceHasAudio, out), reportTime);
    QFile::remove(copy);
    co_return r;
}

QCoro::Task<FFmpegStart> FFmpegUtil::videoEditor(VideoEditSource source, bool normalQuality,
                                                 std::optional<QString> maskPath, FFmpegCallbacks callbacks) {
    const QString out = getOutputPath();
    const FFmpegCommand command =
        videoEditorCommand(source, normalQuality, maskPath.value_or(QString()), out);
    // The length of the cut, as progress is measured in output time. An empty or reversed range
    // gives 0, for which progressFraction reports the cap.
    const double length = std::max(0.0, source.end - source.start);
    co_return co_await runWithHandle(command, std::move(callbacks), length, 1.0);
}

QCoro::Task<FFmpegStart> FFmpegUtil::imagesPlacePipVideo(MediaModel background, bool normalQuality,
                                                         std::vector<MediaModel> layers,
                                                         FFmpegCallbacks callbacks, double seconds,
                                                         QSizeF outputSize) {
    // whether a layer sounds is read from its streams, not from its name
    std::vector<bool> hasAudio(layers.size(), false);
    // The layers are probed one after another, so many of them delay the start. Images are not
    // probed and keep their false.
    for (size_t k = 0; k < layers.size(); ++k)
        if (layers[k].mediaType != MediaType::image)
            hasAudio[k] = co_await hasAudioStream(layers[k].path);
    QString why;
    const std::optional<FFmpegCommand> command =
        pipCommand(background, normalQuality, layers, hasAudio, seconds, outputSize, getOutputPath(), &why);
    // A refused command calls onError and returns a start with no error text, whereas a tool that
    // cannot start calls nothing and returns the text. A caller has to handle both.
    if (!command) {
        qWarning().noquote() << "card video refused:" << why;
        if (callbacks.onError)
            callbacks.onError(kFailed);
        co_return FFmpegStart{};
    }
    // The cap of 0.99 keeps progress short of full even when the last output time reaches the
    // whole length; only onComplete says that the file is ready.
    co_return co_await runWithHandle(*command, std::move(callbacks), seconds, 0.99);
}
