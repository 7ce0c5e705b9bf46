#pragma once
// The page-back step of the page frames: a showing loading overlay is dismissed and the page
// stays; otherwise the router goes back one step. debounced() runs it through the app-wide tap guard.
#include <functional>

class PageBack {
public:
    static void run();
    // true when it ran, false when the tap came too soon after the last accepted guarded tap.
    static bool debounced();
    // Wraps fn in the app-wide tap guard.
    static std::function<void()> guard(std::function<void()> fn);
};
