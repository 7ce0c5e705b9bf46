/*
 * Takes single frames out of a video by running one FFmpeg command per frame and reading the
 * resulting file into memory. trimRunFrame turns the command's callbacks into something a
 * coroutine can await; generateTrimThumbnails awaits one run after another and stores the finished
 * strip on the controller, and generateSingleCoverThumbnail does a single run. Deps lets a caller
 * replace the runner, the folder and the clock. The small text and time helpers compute the labels
 * and the frame positions.
 */
#include "widget/dynamic_box/video/video_trim_thumbnails.h"

#include "common/base/log_categories.h"
#include "common/utils/encrypt_util.h"
#include "common/utils/ffmpeg_util.h"
#include "common/utils/file_utils.h"
#include "widget/dynamic_box/video/video_editor_controller.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {
// The end of one run, as a signal a coroutine can wait for.
class TrimFrameWait : public QObject {
    Q_OBJECT
public:
    std::optional<QString> file;
    bool done = false;
    // Only the first outcome counts; done keeps it for a waiter that arrives after the signal.
    void finish(std::optional<QString> f) {
        if (done)
            return;
        file = std::move(f);
        done = true;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();
};

QCoro::Task<std::optional<QString>> trimRunFrame(FFmpegCommand command,
                                                 std::function<void(FFmpegHandle)> onHandle) {
    auto* wait = new TrimFrameWait;
    // The application owns the object, so it can vanish at shutdown; the callbacks and the code
    // after each wait therefore go through the QPointer.
    wait->setParent(QCoreApplication::instance());
    QPointer<TrimFrameWait> w(wait);
    FFmpegCallbacks callbacks;
    callbacks.onComplete = [w](const QString& file) {
        if (w)
            w->finish(file);
    };
    callbacks.onError = [w](const QString&) {
        if (w)
            w->finish(std::nullopt);
    };
    callbacks.onCancel = [w] {
        if (w)
            w->finish(std::nullopt);
    };
    QCoro::Task<FFmpegStart> starting =
        FFmpegUtil::runWithHandle(std::move(command), std::move(callbacks), 0, 1);
    const FFmpegStart start = co_await std::move(starting);
    if (!start.ok() || !w) {
        if (w)
            w->deleteLater();
        co_return std::nullopt;
    }
    if (onHandle)
        onHandle(start.handle);
    // The run may already have ended by now. The signal would then be past, and waiting for it
    // would never resume.
    if (!w->done)
        co_await qCoro(w.data(), &TrimFrameWait::finished);
    std::optional<QString> file = w ? w->file : std::nullopt;
    if (w)
        w->deleteLater();
    co_return file;
}

// The file's bytes, deleted after reading; none when it cannot be read.
std::optional<QByteArray> trimTakeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qCDebug(lcMedia).noquote() << "trim frame unreadable:" << path;
        QFile::remove(path);
        return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(path);
    return bytes;
}
} // namespace

void VideoTrimThumbnails::Listener::close() {
    // Set before cancelling: if the cancel resumes the loop at once, it must already find gone
    // true.
    gone = true;
    if (running)
        running->cancel();
}

// Fills only the members left empty, on a copy, so a caller can replace one and keep the rest.
VideoTrimThumbnails::Deps VideoTrimThumbnails::Deps::withDefaults() const {
    Deps d = *this;
    if (!d.runFrame)
        d.runFrame = trimRunFrame;
    if (!d.cacheDirectory)
        d.cacheDirectory = []() -> QString {
            return FileUtils::getCompositeDirectoryPath() + QLatin1Char('/');
        };
    if (!d.nowMs)
        d.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return d;
}

FFmpegCommand VideoTrimThumbnails::frameCommand(const QString& input, double seconds, const QString& output) {
    return FFmpegUtil::frameCommand(input, seconds, output);
}

QString VideoTrimThumbnails::timeText(qint64 seconds) {
    if (seconds < 0)
        seconds = 0;
    // 3725 s is 62 minutes and 5 s; the minutes wrap at 60, so the text is 02:05.
    return QStringLiteral("%1:%2")
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

QString VideoTrimThumbnails::positionText(qint64 positionMs, qint64 durationMs) {
    if (durationMs <= 0)
        return timeText(0);
    const double p = double(positionMs) / double(durationMs);
    // The duration is cut to whole seconds before multiplying: 5450 of 10900 ms is half of 10 s,
    // shown as 00:05, and the end shows 00:10.
    return timeText(qint64(std::trunc(p * double(durationMs / 1000))));
}

// Decimals that set marks a step apart from each other: none for a step of a second or more.
int VideoTrimThumbnails::markDecimals(double durationSeconds, int quantity) {
    const double step = quantity > 0 ? durationSeconds / quantity : durationSeconds;
    // Written as a negation so that NaN also gives 0. 5 s over 10 marks is a step of 0.5 and takes
    // one decimal; 0.5 s over 10 is 0.05 and takes two.
    if (!(step < 1))
        return 0;
    return step >= 0.1 ? 1 : 2;
}

QString VideoTrimThumbnails::secondsText(double seconds, int decimals) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    return QString::number(seconds, 'f', std::clamp(decimals, 0, 3)) + QLatin1Char('s');
}

QStringList VideoTrimThumbnails::markTexts(double durationSeconds, int quantity) {
    QStringList out;
    if (!std::isfinite(durationSeconds) || durationSeconds < 0)
        durationSeconds = 0;
    const int decimals = markDecimals(durationSeconds, quantity);
    for (int k = 1; k <= quantity; ++k)
        out << secondsText(durationSeconds * k / quantity, decimals);
    return out;
}

std::vector<qint64> VideoTrimThumbnails::frameTimes(qint64 durationMs, int quantity) {
    std::vector<qint64> out;
    if (quantity <= 0 || durationMs <= 0)
        return out;
    // 10000 ms in 4 frames gives 2500, 5000, 7500 and 10000. Multiplying the step by i keeps
    // rounding errors from adding up as repeated additions would.
    const double step = double(durationMs) / quantity;
    for (int i = 1; i <= quantity; ++i)
        out.push_back(qint64(std::trunc(step * i)));
    return out;
}

QCoro::Task<void>
VideoTrimThumbnails::generateTrimThumbnails(std::shared_ptr<VideoEditorController> controller, int quantity,
                                            std::function<void(const std::vector<QByteArray>&)> onList,
                                            std::shared_ptr<Listener> listener, Deps deps) {
    if (!controller)
        co_return;
    if (!listener)
        listener = std::make_shared<Listener>();
    if (!controller->trimFrames().empty()) {
        if (onList)
            onList(controller->trimFrames());
        co_return;
    }
    deps = deps.withDefaults();
    const QString input = controller->file();
    const qint64 duration = qint64(std::llround(controller->durationSeconds() * 1000));
    std::vector<QByteArray> list;
    int i = 0;
    for (const qint64 at : frameTimes(duration, quantity)) {
        ++i;
        const QString out = deps.cacheDirectory() + QStringLiteral("frame%1_%2.jpg").arg(i).arg(deps.nowMs());
        // The lambda shares ownership of the listener, so the handle has a place to go even if the
        // caller drops its own pointer.
        const std::function<void(FFmpegHandle)> keepHandle = [listener](FFmpegHandle h) {
            listener->running = std::make_shared<FFmpegHandle>(h);
        };
        QCoro::Task<std::optional<QString>> running =
            deps.runFrame(frameCommand(input, at / 1000.0, out), keepHandle);
        const std::optional<QString> file = co_await std::move(running);
        listener->running.reset();
        // Nothing is stored for a closed listener, so a later call that finds no frames starts
        // from the first one. The file of the last run still has to be deleted.
        if (listener->gone) {
            if (file)
                QFile::remove(*file);
            co_return; // the controller keeps what it had
        }
        std::optional<QByteArray> bytes = file ? trimTakeFile(*file) : std::nullopt;
        if (bytes)
            list.push_back(std::move(*bytes));
        else if (!list.empty())
            list.push_back(list.back()); // a frame the tool did not deliver repeats the one before
        if (i == quantity) {
            // A missing first frame has nothing to repeat: if 5 are wanted and only the first
            // fails, 4 are in the list and the last one is doubled.
            if (!list.empty() && int(list.size()) < quantity)
                list.push_back(list.back());
            controller->setTrimFrames(list);
        }
        if (onList)
            onList(list);
    }
}

QCoro::Task<std::optional<QByteArray>>
VideoTrimThumbnails::generateSingleCoverThumbnail(QString path, qint64 timeMs, Deps deps) {
    deps = deps.withDefaults();
    const QString out = deps.cacheDirectory() + QStringLiteral("cover_") + EncryptUtil::encodeMd5(path) +
                        QStringLiteral(".jpg");
    // The empty callback means no handle is kept, so this run cannot be cancelled from here.
    QCoro::Task<std::optional<QString>> running = deps.runFrame(frameCommand(path, timeMs / 1000.0, out), {});
    const std::optional<QString> file = co_await std::move(running);
    if (!file) {
        qCDebug(lcMedia).noquote() << "no cover frame for" << path;
        co_return std::nullopt;
    }
    co_return trimTakeFile(*file);
}

#include "video_trim_thumbnails.moc"
