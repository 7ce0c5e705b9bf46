#pragma once
// The one visual theme, built from the theme colour it is given. Light or dark follows the system;
// the preference "kThemeColorIndex" holds the swatch index and is never read as a dark flag.
// Nothing here reads the session: the session hands its colour in (setThemeColor).
#include "res/ui_colors.h"

#include <QColor>
#include <QPalette>

struct ThemeData {
    bool dark = false;
    ColorSwatch swatch;
    QColor primaryColor;
    QColor secondaryColor; // shade 700 in the dark variant, the primary colour in the light one
    QColor errorColor;
    QColor surfaceTint;
    QColor scaffoldBackgroundColor;
    double appBarElevation = 0;
    QColor shadowColor;
    double tabDividerHeight = 0;
    bool tabsCentered = true;
    QColor splashColor;
    QColor highlightColor;
    QColor hintColor;
    QColor cursorColor;
    QColor selectionColor;
    QColor selectionHandleColor;
    QColor checkColor;
    QColor checkBoxBorderColor;
    double checkBoxBorderWidth = 1;
    bool checkBoxShrinkTapTarget = true;
    bool inputBorders = false; // no border in any state
    bool inputFilled = false;
    bool inputDense = false;

    // The application palette of this theme over a base palette.
    QPalette palette(const QPalette& base) const;
};

class ThemeConfig {
public:
    // A new theme from a theme colour.
    static ThemeData themeData(const ColorSwatch& themeColor, bool platformDarkMode = false);
    // A new theme from the current theme colour (currentSwatch()).
    static ThemeData themeData(bool platformDarkMode = false);

    // The theme colour the styles are made with: the session's colour, which the session sets
    // when it starts and whenever it changes; the first swatch of UiColors::themeColorSupport
    // while no session runs.
    static void setThemeColor(const ColorSwatch& themeColor);
    static void resetThemeColor();
    static ColorSwatch currentSwatch();
    static QColor primaryColor();

    // Whether the platform shows a dark look (judged from its own palette, before ours is set).
    static bool platformIsDark(const QPalette& platform);

    // The theme the interface shows; install() replaces it and applies its palette.
    static const ThemeData& inForce();
    static void install(const ThemeData& theme);

    // c with its alpha replaced.
    static QColor withAlpha(const QColor& c, int alpha);
};
