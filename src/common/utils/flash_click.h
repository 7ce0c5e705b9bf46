#pragma once
#include <QtGlobal>
#include <functional>
#include <optional>

// One guard for every guarded button of the app: a tap within 500 ms of the last accepted tap
// (on any guarded button) is ignored.
class FlashClick {
public:
    static constexpr qint64 kIntervalMs = 500;
    // True when this tap comes too soon; otherwise records it as the last accepted tap.
    static bool isFlashClick();
    static void reset();
};

// Wraps a tap handler so that double taps run it once.
std::function<void()> onTapDebounce(std::function<void()> callback);
