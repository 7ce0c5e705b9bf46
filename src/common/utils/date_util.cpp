/*
 * Formats date-times by replacing letter tokens in the format text, and answers calendar
 * questions. Dates are converted to local time before their fields are read, so results depend on
 * the machine's time zone. The variants that take milliseconds convert and then call the QDateTime
 * ones.
 */
#include "common/utils/date_util.h"

namespace {
// Replaces a token pair: the long token b pads to two digits (three for milliseconds),
// otherwise the short token a takes the plain value.
void replaceToken(QString& text, int value, const QString& a, const QString& b, int width = 2) {
    // The long token repeats the short one, so without a neither is present. For month 3 "MM"
    // gives "03" and "M" gives "3"; once the long form occurs, a lone short letter stays as it is.
    if (!text.contains(a))
        return;
    if (text.contains(b)) {
        text.replace(b, QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')));
        return;
    }
    text.replace(a, QString::number(value));
}
} // namespace

QString DateUtil::formatDate(const std::optional<QDateTime>& date, const QString& format) {
    if (!date || !date->isValid())
        return {};
    const QDateTime d = date->toLocalTime();
    QString text = format;
    // "yyyy" is tested first because it contains "yy": 2024 would otherwise come out as "2424".
    if (text.contains(QLatin1String("yy"))) {
        const QString year = QString::number(d.date().year());
        if (text.contains(QLatin1String("yyyy")))
            text.replace(QLatin1String("yyyy"), year);
        else
            text.replace(QLatin1String("yy"), year.right(2));
    }
    // There is no quoting, so any of these letters in the format counts as a token. Inserted
    // values are digits and cannot form new tokens.
    replaceToken(text, d.date().month(), QStringLiteral("M"), QStringLiteral("MM"));
    replaceToken(text, d.date().day(), QStringLiteral("d"), QStringLiteral("dd"));
    replaceToken(text, d.time().hour(), QStringLiteral("H"), QStringLiteral("HH"));
    replaceToken(text, d.time().minute(), QStringLiteral("m"), QStringLiteral("mm"));
    replaceToken(text, d.time().second(), QStringLiteral("s"), QStringLiteral("ss"));
    replaceToken(text, d.time().msec(), QStringLiteral("S"), QStringLiteral("SSS"), 3);
    return text;
}

QString DateUtil::formatDateMs(qint64 ms, const QString& format) {
    return formatDate(getDateTimeByMs(ms), format);
}

QString DateUtil::formatDateStr(const QString& text, const QString& format) {
    const QDateTime d = parse(text);
    return d.isValid() ? formatDate(d, format) : QString();
}

QDateTime DateUtil::parse(const QString& text) {
    QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    // Text with "Z" or an offset is shifted to local time; text without one already counts as
    // local.
    return d.isValid() ? d.toLocalTime() : QDateTime();
}

QDateTime DateUtil::getDateTimeByMs(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

QDateTime DateUtil::getOldDate(const QDateTime& date, qint64 days) {
    // Adds exact 24-hour steps, so the local hour can shift across a daylight-saving change;
    // negative days go back.
    return date.addMSecs(days * 86400000LL).toLocalTime();
}

bool DateUtil::yearIsEqual(const QDateTime& a, const QDateTime& b) {
    return a.toLocalTime().date().year() == b.toLocalTime().date().year();
}

bool DateUtil::yearIsEqualByMs(qint64 a, qint64 b) {
    return yearIsEqual(getDateTimeByMs(a), getDateTimeByMs(b));
}

bool DateUtil::isYesterday(const QDateTime& date, const QDateTime& ref) {
    const QDate a = date.toLocalTime().date();
    const QDate r = ref.toLocalTime().date();
    if (a.year() == r.year())
        return getDayOfYear(ref) - getDayOfYear(date) == 1;
    // Day numbers restart at New Year, so 31 December and 1 January are matched directly.
    return r.year() == a.year() + 1 && a.month() == 12 && a.day() == 31 && r.month() == 1 && r.day() == 1;
}

bool DateUtil::isYesterdayByMs(qint64 date, qint64 ref) {
    return isYesterday(getDateTimeByMs(date), getDateTimeByMs(ref));
}

bool DateUtil::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateUtil::getDayOfYear(const QDateTime& date) {
    const QDate d = date.toLocalTime().date();
    int days = d.day();
    for (int m = 1; m < d.month(); ++m)
        days += MONTH_DAY[m];
    // 1 March 2024: 1 + 31 + 28 = 60, and the leap day makes it 61.
    if (d.month() > 2 && isLeapYear(d.year()))
        ++days;
    return days;
}
