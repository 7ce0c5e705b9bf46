#pragma once
// What the network layer asks of the user interface. The core knows no widgets: the window sets
// these at start; left empty (tests, tools) they do nothing.
#include <QString>
#include <functional>

class UiHooks {
public:
    static inline std::function<QString()> currentRoute;
    static inline std::function<void(const QString&)> showToast;
    // A toast with the error look; like every toast it takes the place of the loading overlay.
    static inline std::function<void(const QString&)> showErrorToast;
    static inline std::function<void()> showLoading;
    static inline std::function<void()> dismissLoading;
    // Opens route name after removing every route above untilName.
    static inline std::function<void(const QString& name, const QString& untilName)> offNamedUntil;

    static QString route() { return currentRoute ? currentRoute() : QString(); }
    static void toast(const QString& text) {
        if (showToast)
            showToast(text);
    }
    // Falls back to the plain toast (after dismissing the loading overlay) when no window set it.
    static void errorToast(const QString& text) {
        if (showErrorToast) {
            showErrorToast(text);
            return;
        }
        dismiss();
        toast(text);
    }
    static void loading() {
        if (showLoading)
            showLoading();
    }
    static void dismiss() {
        if (dismissLoading)
            dismissLoading();
    }
};
