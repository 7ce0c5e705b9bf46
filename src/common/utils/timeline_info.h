#pragma once
#include <QString>

// How much of a date a relative text shows once a moment is a day or more away.
enum class DayFormat { simple, common, full };

// The phrases of one language for relative times.
class TimelineInfo {
public:
    virtual ~TimelineInfo() = default;
    virtual QString suffixAgo() const = 0;
    virtual QString suffixAfter() const = 0;
    virtual QString lessThanOneMinute() const = 0;
    virtual QString customYesterday() const = 0;
    virtual int maxJustNowSecond() const { return 30; }
    virtual QString oneMinute(int n) const = 0;
    virtual QString minutes(int n) const = 0;
    virtual QString anHour(int n) const = 0;
    virtual QString hours(int n) const = 0;
    virtual QString oneDay(int n) const = 0;
    virtual QString days(int n) const = 0;
    // Whether one and two days away keep the short "N天" form instead of the date.
    virtual bool keepOneDay() const { return true; }
    virtual bool keepTwoDays() const = 0;
};

class ZhInfo : public TimelineInfo {
public:
    QString suffixAgo() const override { return QStringLiteral("前"); }
    QString suffixAfter() const override { return QStringLiteral("后"); }
    QString lessThanOneMinute() const override { return QStringLiteral("刚刚"); }
    QString customYesterday() const override { return QStringLiteral("昨天"); }
    QString oneMinute(int n) const override { return QStringLiteral("%1分钟").arg(n); }
    QString minutes(int n) const override { return QStringLiteral("%1分钟").arg(n); }
    QString anHour(int n) const override { return QStringLiteral("%1小时").arg(n); }
    QString hours(int n) const override { return QStringLiteral("%1小时").arg(n); }
    QString oneDay(int n) const override { return QStringLiteral("%1天").arg(n); }
    QString days(int n) const override { return QStringLiteral("%1天").arg(n); }
    // "2天前" rather than a date: a moment that rounds to one day but is not yesterday already
    // reads "2天前", so two days reads the same.
    bool keepTwoDays() const override { return true; }
};

class ZhNormalInfo : public ZhInfo {
public:
    bool keepTwoDays() const override { return false; }
};

class EnInfo : public TimelineInfo {
public:
    QString suffixAgo() const override { return QStringLiteral(" ago"); }
    QString suffixAfter() const override { return QStringLiteral(" after"); }
    QString lessThanOneMinute() const override { return QStringLiteral("just now"); }
    QString customYesterday() const override { return QStringLiteral("Yesterday"); }
    QString oneMinute(int) const override { return QStringLiteral("a minute"); }
    QString minutes(int n) const override { return QStringLiteral("%1 minutes").arg(n); }
    QString anHour(int) const override { return QStringLiteral("an hour"); }
    QString hours(int n) const override { return QStringLiteral("%1 hours").arg(n); }
    QString oneDay(int) const override { return QStringLiteral("a day"); }
    QString days(int n) const override { return QStringLiteral("%1 days").arg(n); }
    bool keepTwoDays() const override { return true; }
};

class EnNormalInfo : public EnInfo {
public:
    bool keepTwoDays() const override { return false; }
};
