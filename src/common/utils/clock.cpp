/*
 * Gives the time in milliseconds from a replaceable function, or from the system clock when none
 * is set.
 */
#include "common/utils/clock.h"

namespace {
std::function<qint64()>& source() {
    static std::function<qint64()> s;
    return s;
}
} // namespace

qint64 Clock::nowMs() {
    const auto& s = source();
    return s ? s() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setSource(std::function<qint64()> s) {
    source() = std::move(s);
}
