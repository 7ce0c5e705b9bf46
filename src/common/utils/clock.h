#pragma once
#include <QDateTime>
#include <functional>

// The wall clock that relative times and the tap guard read. Tests replace it to pin "now".
class Clock {
public:
    static qint64 nowMs();
    static QDateTime now() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }
    // An empty function restores the system clock.
    static void setSource(std::function<qint64()> source);
};
