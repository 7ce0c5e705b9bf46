/*
 * Words a moment by its distance from Clock's time, in the phrases of one language. format()
 * settles the direction and suffix first, then answers yesterday and dates of another year, and
 * only then picks minutes, hours or days. The order matters, because the later branches count on
 * those cases having returned already.
 */
#include "common/utils/timeline_util.h"
#include "common/utils/clock.h"
#include "common/utils/date_util.h"
#include <cmath>

namespace {
int near(double x) {
    return static_cast<int>(std::round(x));
}

// Only the simple format uses d; the other two write the date of ms, and format() then drops the
// suffix.
QString daysText(const TimelineInfo& info, qint64 ms, int d, DayFormat format) {
    switch (format) {
    case DayFormat::full:
        return DateUtil::formatDateMs(ms, QStringLiteral("MM-dd HH:mm"));
    case DayFormat::common:
        return DateUtil::formatDateMs(ms, QStringLiteral("MM-dd"));
    case DayFormat::simple:
        break;
    }
    if (d == 1) // one day by rounding but not yesterday by the calendar is two calendar days back
        return info.customYesterday().isEmpty() ? info.oneDay(1) : info.days(2);
    return info.days(d);
}
} // namespace

const TimelineInfo& TimelineUtil::info(const QString& key) {
    // Function statics live until the program ends, so the returned reference stays valid after
    // the call.
    static const ZhInfo zh;
    static const EnInfo en;
    static const ZhNormalInfo zhNormal;
    static const EnNormalInfo enNormal;
    if (key == QLatin1String("zh"))
        return zh;
    if (key == QLatin1String("zh_normal"))
        return zhNormal;
    if (key == QLatin1String("en_normal"))
        return enNormal;
    return en;
}

QString TimelineUtil::format(qint64 ms, DayFormat dayFormat, const QString& language) {
    const qint64 now = Clock::nowMs() + 2000; // a moment up to two seconds ahead still counts as past
    const TimelineInfo& phrases = info(language);

    qint64 elapsed = now - ms;
    QString suffix;
    if (elapsed < 0) {
        suffix = phrases.suffixAfter();
        // A phrase set without a suffix for the future words such a moment as just now.
        if (suffix.isEmpty())
            return phrases.lessThanOneMinute();
        elapsed = -elapsed;
        // Future moments are counted instead of dated: three days ahead reads "3天后" whatever
        // format was asked for.
        dayFormat = DayFormat::simple;
    } else {
        suffix = phrases.suffixAgo();
    }

    // The calendar wins over the distance: at 14:00, a moment at 23:50 the day before reads "昨天
    // 23:50", though it is only 14 hours away.
    if (!phrases.customYesterday().isEmpty() && DateUtil::isYesterdayByMs(ms, now)) {
        if (dayFormat == DayFormat::full)
            return phrases.customYesterday() + QLatin1Char(' ') +
                   DateUtil::formatDateMs(ms, QStringLiteral("HH:mm"));
        return phrases.customYesterday();
    }

    // The simple format passes through and stays a count, so 40 days back across a new year reads
    // "40天前".
    if (!DateUtil::yearIsEqualByMs(ms, now)) {
        if (dayFormat == DayFormat::common)
            return DateUtil::formatDateMs(ms, QStringLiteral("yyyy-MM-dd"));
        if (dayFormat == DayFormat::full)
            return DateUtil::formatDateMs(ms, QStringLiteral("yyyy-MM-dd HH:mm"));
    }

    const double seconds = elapsed / 1000.0;
    const double minutes = seconds / 60;
    const double hours = minutes / 60;
    const double days = hours / 24;

    QString text;
    // Rounding never writes "60分钟" or "24小时": those move on to the next unit.
    if (seconds < 90) {
        text = phrases.oneMinute(1);
        // elapsed has lost its sign by now, so the suffix tells past from future. With the two
        // seconds added to now, a moment 27 seconds old counts as 29 and reads "刚刚"; one 28
        // seconds old counts as 30 and reads "1分钟前".
        if (suffix != phrases.suffixAfter() && !phrases.lessThanOneMinute().isEmpty() &&
            seconds < phrases.maxJustNowSecond()) {
            text = phrases.lessThanOneMinute();
            suffix.clear();
        }
    } else if (minutes < 60 && near(minutes) < 60) {
        // 90 seconds are 1.5 minutes and give 2; 59.6 minutes would round to 60, so they fail this
        // test and read "1小时".
        text = phrases.minutes(near(minutes));
    } else if (minutes < 90) {
        text = phrases.anHour(1);
    } else if (hours < 24 && near(hours) < 24) {
        text = phrases.hours(near(hours));
    } else if (hours < 24) {
        // under a day yet rounding to one: the same calendar day (yesterday was answered above)
        text = phrases.oneDay(1);
    } else {
        const int d = near(days);
        // The phrase set can overrule the format: two days back reads "2天前" with "zh", but a date
        // with "zh_normal" in the full format.
        if ((d == 1 && phrases.keepOneDay()) || (d == 2 && phrases.keepTwoDays()))
            dayFormat = DayFormat::simple;
        text = daysText(phrases, ms, d, dayFormat);
        // A date stands alone; only a count takes the suffix.
        if (dayFormat != DayFormat::simple)
            suffix.clear();
    }
    return text + suffix;
}

QString TimelineUtil::formatByDateTime(const QDateTime& date) {
    return format(date.toMSecsSinceEpoch(), DayFormat::full, QStringLiteral("zh"));
}
