/*
 * Has ffmpeg encode a generated picture source into a temporary file and returns the file's bytes.
 * Each failure on the way ends in nullopt, so callers need only one test.
 */
#include "service/sample_clip.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace mivora::service {

std::optional<std::string> makeSampleClip(const QString& pattern, const QStringList& extraArgs,
                                          int timeoutMs) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // The directory goes when dir leaves scope, so the clip is read into memory before returning.
    QTemporaryDir dir;
    if (ffmpeg.isEmpty() || !dir.isValid())
        return std::nullopt;
    const QString out = dir.filePath(QStringLiteral("clip.mp4"));
    QStringList args{QStringLiteral("-v"),       QStringLiteral("error"),  QStringLiteral("-f"),
                     QStringLiteral("lavfi"),    QStringLiteral("-i"),     pattern,
                     QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    args << extraArgs << QStringLiteral("-y") << out;
    QProcess p;
    p.start(ffmpeg, args);
    // Covers a process that never started, ran too long, crashed or reported an error.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll().toStdString();
}

} // namespace mivora::service
