/*
 * Derives every theme colour from one swatch and keeps the theme in force. Choosing a colour and
 * showing it are separate steps: setThemeColor() only stores the swatch, themeData() builds a
 * theme from it, and install() puts that theme in force.
 */
#include "res/theme_config.h"

#include <QGuiApplication>
#include <optional>

namespace {
// A static inside a function exists from its first use, whatever the order in which other globals
// are set up. Empty means no colour was handed in.
std::optional<ColorSwatch>& themeColorInput() {
    static std::optional<ColorSwatch> c;
    return c;
}
// Before any install(), the first use builds a light theme from the swatch of that moment; later
// colour changes don't alter it.
ThemeData& current() {
    static ThemeData t = ThemeConfig::themeData();
    return t;
}
} // namespace

void ThemeConfig::setThemeColor(const ColorSwatch& themeColor) {
    themeColorInput() = themeColor;
}

void ThemeConfig::resetThemeColor() {
    themeColorInput().reset();
}

QColor ThemeConfig::withAlpha(const QColor& c, int alpha) {
    QColor out = c;
    out.setAlpha(alpha);
    return out;
}

ColorSwatch ThemeConfig::currentSwatch() {
    if (const auto& c = themeColorInput())
        return *c;
    // front() needs the list of supported colours to have at least one entry.
    return UiColors::themeColorSupport().front().swatch;
}

QColor ThemeConfig::primaryColor() {
    return currentSwatch().primary;
}

ThemeData ThemeConfig::themeData(bool platformDarkMode) {
    return themeData(currentSwatch(), platformDarkMode);
}

ThemeData ThemeConfig::themeData(const ColorSwatch& themeColor, bool platformDarkMode) {
    ThemeData t;
    t.dark = platformDarkMode;
    t.swatch = themeColor;
    t.primaryColor = t.swatch.primary;
    t.secondaryColor = t.dark ? t.swatch.shade(700) : t.swatch.primary;
    t.errorColor = QColor::fromRgba(0xFFF44336);
    t.surfaceTint = Qt::transparent;
    t.scaffoldBackgroundColor = Qt::transparent;
    t.appBarElevation = 0;
    t.shadowColor = QColor::fromRgba(UiColors::themeShadow);
    t.tabDividerHeight = 0;
    t.tabsCentered = true;
    // Alpha runs from 0 to 255, so 50 is about 20 % opaque.
    t.splashColor = withAlpha(t.primaryColor, 50);
    t.highlightColor = withAlpha(t.primaryColor, 50);
    // the default hint colour of the brightness (black or white at 60 %), alpha replaced by 90
    t.hintColor = withAlpha(t.dark ? QColor(Qt::white) : QColor(Qt::black), 90);
    t.cursorColor = t.secondaryColor;
    t.selectionColor = withAlpha(t.secondaryColor, 60);
    t.selectionHandleColor = withAlpha(t.secondaryColor, 60);
    t.checkColor = Qt::white;
    t.checkBoxBorderColor = QColor::fromRgba(UiColors::checkBoxBorder);
    t.checkBoxBorderWidth = 1;
    return t;
}

QPalette ThemeData::palette(const QPalette& base) const {
    QPalette p = base;
    // The disabled group keeps the colours of the base palette.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, selectionColor);
        // The selection is a thin tint, alpha 60 of 255, so selected text keeps its normal colour.
        p.setColor(group, QPalette::HighlightedText, p.color(group, QPalette::Text));
        p.setColor(group, QPalette::Link, primaryColor);
        p.setColor(group, QPalette::PlaceholderText, hintColor);
    }
    return p;
}

// Dark means the window is darker than its text, as with white on black; equal lightness counts as
// light.
bool ThemeConfig::platformIsDark(const QPalette& platform) {
    return platform.color(QPalette::Window).lightness() < platform.color(QPalette::WindowText).lightness();
}

const ThemeData& ThemeConfig::inForce() {
    return current();
}

void ThemeConfig::install(const ThemeData& theme) {
    // Stored before the palette is set, so code that reacts to the palette change already reads
    // the new theme. Without a GUI application only the stored theme changes.
    current() = theme;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setPalette(theme.palette(QGuiApplication::palette()));
}
