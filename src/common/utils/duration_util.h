#pragma once
#include <QString>
#include <chrono>

class DurationUtil {
public:
    // "mm:ss", or "HH:mm:ss" when showHour is set or the duration reaches an hour.
    static QString toMinutesSecondsValue(std::chrono::milliseconds duration, bool showHour = false);
};
