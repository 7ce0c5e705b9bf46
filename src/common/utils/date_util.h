#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

// Date formatting with letter tokens (yyyy yy MM M dd d HH H mm m ss s SSS S) and calendar
// questions. Every date-time is taken in local time.
class DateUtil {
public:
    static constexpr const char* kDefaultFormat = "yyyy-MM-dd HH:mm:ss";
    // Days of each month of a common year, index 1..12 (index 0 unused).
    static constexpr std::array<int, 13> MONTH_DAY{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    static QString formatDate(const std::optional<QDateTime>& date, const QString& format = kDefaultFormat);
    static QString formatDateMs(qint64 ms, const QString& format = kDefaultFormat);
    // Empty when the text is no ISO 8601 date-time.
    static QString formatDateStr(const QString& text, const QString& format = kDefaultFormat);

    // Local date-time of an ISO 8601 text (space or "T" between date and time); invalid when it does not
    // parse.
    static QDateTime parse(const QString& text);
    static QDateTime getDateTimeByMs(qint64 ms);
    static QDateTime getOldDate(const QDateTime& date, qint64 days);

    static bool yearIsEqual(const QDateTime& a, const QDateTime& b);
    static bool yearIsEqualByMs(qint64 a, qint64 b);
    // Whether date lies on the calendar day before ref.
    static bool isYesterday(const QDateTime& date, const QDateTime& ref);
    static bool isYesterdayByMs(qint64 date, qint64 ref);
    static int getDayOfYear(const QDateTime& date);
    static bool isLeapYear(int year);
};
