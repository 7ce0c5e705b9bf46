/*
 * Filters out rapid repeated taps by comparing each with one timestamp shared by the whole
 * program.
 */
#include "common/utils/flash_click.h"
#include "common/utils/clock.h"
#include <cstdlib>

namespace {
std::optional<qint64>& lastTap() {
    static std::optional<qint64> last;
    return last;
}
} // namespace

bool FlashClick::isFlashClick() {
    const qint64 now = Clock::nowMs();
    auto& last = lastTap();
    // After a tap accepted at 1000, one at 1400 is ignored without being recorded, so 1600 passes.
    if (last && std::llabs(now - *last) <= kIntervalMs)
        return true;
    last = now;
    return false;
}

void FlashClick::reset() {
    lastTap().reset();
}

std::function<void()> onTapDebounce(std::function<void()> callback) {
    return [callback = std::move(callback)] {
        if (!FlashClick::isFlashClick() && callback)
            callback();
    };
}
