#pragma once
// Modal dialogs in the window: the kit's defaults (a 54 % black barrier that closes the dialog on
// a tap, a 300 ms fade) and the back step that closes the top one.
#include "common/base/overlay_host.h"

class DialogRoute {
public:
    static constexpr int kFadeMs = 300;
    static QColor defaultBarrier() { return QColor(0, 0, 0, 138); }

    // Shows panel as a modal dialog; returns the overlay id (0 when no overlay host exists).
    static int show(QWidget* panel, OverlayOptions options = defaults(), int fadeMs = kFadeMs);
    static OverlayOptions defaults();
    // Back navigation: closes the top overlay (or the route when none shows).
    static void back();
    // Off in tests that grab a dialog right after showing it.
    static inline bool animationsEnabled = true;
};
