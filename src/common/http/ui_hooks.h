#pragma once
// What the network layer asks of the user interface. The core knows no widgets: the window sets
// these at start; left empty (tests, tools) they do nothing.
#include <QString>
#include <functional>

class UiHooks {
public:
    static inline std::function<QString()> currentRoute;
    static inline std::function<void(const QString&)> showToast;
    static inline std::function<void()> showLoading;
    static inline std::function<void()> dismissLoading;
    // Opens route name after removing every route above untilName.
    static inline std::function<void(const QString& name, const QString& untilName)> offNamedUntil;

    static QString route() { return currentRoute ? currentRoute() : QString(); }
    static void toast(const QString& text) {
        if (showToast)
            showToast(text);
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
