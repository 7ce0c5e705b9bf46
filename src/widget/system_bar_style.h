#pragma once
// The status-bar look a phone page asks for, from its app-bar colour.
#include <QColor>

struct SystemBarStyle {
    bool darkStatusIcons = true; // dark icons on a light bar
    QColor statusBarColor = Qt::transparent;
    QColor navigationBarColor = Qt::white;
    bool darkNavigationIcons = true;

    // Luminance 0.299·R + 0.587·G + 0.114·B of the 8-bit channels; 192 or more counts as light.
    static double luminance(const QColor& c) {
        return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
    }
    static SystemBarStyle forAppBar(const QColor& appBarColor, const QColor& navigationBarColor) {
        SystemBarStyle s;
        s.darkStatusIcons = luminance(appBarColor) >= 192;
        s.navigationBarColor = navigationBarColor;
        return s;
    }
};
