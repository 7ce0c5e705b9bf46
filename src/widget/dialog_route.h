#pragma once
// Modal dialogs in the window: the kit's defaults (a 54 % black barrier that closes the dialog on
// a tap, a 300 ms fade) and the back step that closes the top one.
#include "common/base/get.h"
#include "common/base/overlay_host.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

class DialogRoute {
public:
    static constexpr int kFadeMs = 300;
    static QColor defaultBarrier() { return QColor(0, 0, 0, 138); }

    // Shows panel as a modal dialog; returns the overlay id (0 when no overlay host exists).
    // Every dialog has a registry scope of its own, opened from the current one and closed with
    // the dialog.
    static int show(QWidget* panel, OverlayOptions options = defaults(), int fadeMs = kFadeMs);
    // Like show(), with the binding and the panel's factory run inside the dialog's scope, so
    // the controllers they register go away with this dialog only.
    static int open(const std::function<QWidget*()>& panel, const std::function<void()>& binding = {},
                    OverlayOptions options = defaults(), int fadeMs = kFadeMs);
    // open() for a panel of type T made without arguments, shown under tag; returns the panel.
    template <typename T> static T* openTagged(const QString& tag, OverlayOptions options = defaults()) {
        QPointer<T> made;
        options.tag = tag;
        open(
            [&] {
                made = new T;
                return made.data();
            },
            {}, std::move(options));
        return made;
    }
    // open() as a bottom sheet: the barrier, and the panel rising from the bottom edge; a panel
    // taller than the window is held to its full height.
    static int showBottomSheet(const std::function<QWidget*()>& panel,
                               const std::function<void()>& binding = {},
                               OverlayOptions options = defaults());
    static constexpr int kSheetRiseMs = 250;
    // The scope of a dialog's panel (null for a panel not shown through this class).
    static Get::Scope* scopeOf(const QWidget* panel);
    static OverlayOptions defaults();
    // Resumes once the dialog is answered or gone: its panel goes with its overlay however that
    // closed (a button, the barrier, Esc, the host closing). At once for a null panel. The way to
    // await a dialog; qCoro(panel, &QObject::destroyed) never resumes.
    static QCoro::Task<void> closed(QPointer<QWidget> panel);
    // Back navigation: closes the top overlay (or the route when none shows).
    static void back();
    // Off in tests that grab a dialog right after showing it.
    static inline bool animationsEnabled = true;
};
