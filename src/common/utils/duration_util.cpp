/*
 * Splits a duration into clock fields, dropping any part of a second: 3,725,900 ms is 3725 s and
 * gives 01:02:05, while 65,000 ms gives 01:05 unless showHour makes it 00:01:05.
 */
#include "common/utils/duration_util.h"

QString DurationUtil::toMinutesSecondsValue(std::chrono::milliseconds duration, bool showHour) {
    using namespace std::chrono;
    const qint64 totalSeconds = duration_cast<seconds>(duration).count();
    const qint64 totalMinutes = totalSeconds / 60;
    const qint64 h = totalMinutes / 60;
    const qint64 m = totalMinutes - 60 * h;
    const qint64 s = totalSeconds - 60 * totalMinutes;
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    if (showHour || h > 0)
        return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
    return two(m) + QLatin1Char(':') + two(s);
}
