#pragma once
// One run of the media tool as argument lists (never a shell line), and the number forms used
// inside its argument texts.
#include <QString>
#include <QStringList>
#include <vector>

struct FilterChain {
    QStringList inputs;  // "[0:v]"
    QStringList filters; // "crop=640:360:0:0"
    QStringList outputs; // "[cropped]"
    // inputs, a space, filters joined by ", ", a space, outputs.
    QString text() const;
};

struct FFmpegCommand {
    std::vector<QStringList> inputs;
    std::vector<FilterChain> filterGraph;
    std::vector<QStringList> arguments;
    QString outputPath;

    // Chains joined by "; \n".
    QString graphText() const;
    // quietHead(), "-progress" "-", the inputs, "-filter_complex" and the graph (when it has a
    // chain), the argument groups and the output path.
    QStringList processArguments() const;
    // No banner and errors only on the tool's error output, which the runner keeps for the log
    // of a failed run; progress comes through "-progress" either way.
    static QStringList quietHead();
};

namespace ffmpeg_format {
// Whole numbers in plain decimal.
QString whole(qint64 v);
// The shortest decimal that reads back exactly, always with a point: 1080.0, 0.5, 12.25.
QString real(double v);
// H:MM:SS.ffffff.
QString clock(double seconds);
QString clockUs(qint64 microseconds);
// v raised to the next even whole number (2 at least).
qint64 even(double v);
} // namespace ffmpeg_format

// Reads "-progress -" output: key=value lines in blocks closed by "progress=...". Partial lines
// wait for the rest of their line.
class FFmpegProgressParser {
public:
    // The output times (microseconds) of the blocks this chunk completed.
    std::vector<qint64> feed(const QByteArray& chunk);

private:
    QByteArray m_pending;
    qint64 m_outTimeUs = -1;
};
