#pragma once
#include "common/utils/timeline_info.h"
#include <QDateTime>
#include <QString>

// Relative times ("刚刚", "5分钟前", "昨天 14:05", a date) measured against Clock.
class TimelineUtil {
public:
    // "zh", "en", "zh_normal", "en_normal"; any other key gives the English set.
    static const TimelineInfo& info(const QString& key);
    static QString format(qint64 ms, DayFormat dayFormat = DayFormat::full,
                          const QString& language = QStringLiteral("zh"));
    static QString formatByDateTime(const QDateTime& date);
};
