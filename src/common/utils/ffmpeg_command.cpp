/*
 * Turns a command description into the argument list of one ffmpeg run and reads back the progress
 * that run prints. The graph goes between the inputs and the output arguments, so that these can
 * map the labels it makes. The parser keeps an unfinished line and the last time between calls of
 * feed, so each run needs a parser of its own.
 */
#include "common/utils/ffmpeg_command.h"

#include <charconv>
#include <cmath>

QString FilterChain::text() const {
    return inputs.join(' ') + ' ' + filters.join(QStringLiteral(", ")) + ' ' + outputs.join(' ');
}

QString FFmpegCommand::graphText() const {
    QStringList chains;
    for (const FilterChain& c : filterGraph)
        chains << c.text();
    return chains.join(QStringLiteral("; \n"));
}

QStringList FFmpegCommand::quietHead() {
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error")};
}

QStringList FFmpegCommand::processArguments() const {
    QStringList args = quietHead();
    args << QStringLiteral("-progress") << QStringLiteral("-");
    for (const QStringList& input : inputs)
        args << input;
    if (!filterGraph.empty())
        args << QStringLiteral("-filter_complex") << graphText();
    for (const QStringList& group : arguments)
        args << group;
    args << outputPath;
    return args;
}

namespace ffmpeg_format {
QString whole(qint64 v) {
    return QString::number(v);
}

QString real(double v) {
    if (!std::isfinite(v))
        v = 0;
    if (v == 0)
        v = 0; // no "-0.0"
    char buf[64];
    // Fixed notation keeps exponents out, and to_chars ignores the locale, so no decimal comma can
    // split a filter's arguments.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    if (!s.contains('.'))
        s += QStringLiteral(".0");
    return s;
}

// Hours are not padded: 3,661,500,000 gives 1:01:01.500000. A negative time counts as 0.
QString clockUs(qint64 us) {
    if (us < 0)
        us = 0;
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = us / 60'000'000LL % 60;
    const qint64 seconds = us / 1'000'000LL % 60;
    const qint64 fraction = us % 1'000'000LL;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QChar('0'))
        .arg(seconds, 2, 10, QChar('0'))
        .arg(fraction, 6, 10, QChar('0'));
}

QString clock(double seconds) {
    if (!std::isfinite(seconds))
        seconds = 0;
    return clockUs(qint64(std::llround(seconds * 1'000'000.0)));
}

qint64 even(double v) {
    // Rounds up, never down: 5 and 4.2 both give 6, while 4 stays 4.
    if (!std::isfinite(v) || v < 2)
        return 2;
    return 2 * qint64(std::ceil(v / 2.0));
}
} // namespace ffmpeg_format

std::vector<qint64> FFmpegProgressParser::feed(const QByteArray& chunk) {
    std::vector<qint64> out;
    m_pending += chunk;
    qsizetype nl;
    while ((nl = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(nl).trimmed();
        m_pending.remove(0, nl + 1);
        const QList<QByteArray> parts = line.split('=');
        if (parts.size() != 2)
            continue;
        const QByteArray key = parts[0].trimmed();
        if (key == "out_time_us") {
            bool ok = false;
            const qint64 v = parts[1].trimmed().toLongLong(&ok);
            // A time that is not a number counts as none, so its block closes without a report.
            m_outTimeUs = ok ? v : -1;
        } else if (key == "progress") {
            if (m_outTimeUs >= 0)
                out.push_back(m_outTimeUs);
            // Without this reset a block that carries no time would report the previous one again.
            m_outTimeUs = -1;
        }
    }
    // a line without an end that grows past reason is not progress output
    if (m_pending.size() > 64 * 1024)
        m_pending.clear();
    return out;
}
