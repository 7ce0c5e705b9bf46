/*
 * Describes the app's buttons as plain values and works out the colours that depend on their
 * state. Three private helpers, one for each kind, fill in what a kind has in common, and the
 * named styles only choose colours, radius and border. Each style takes a theme colour, and a
 * macro adds a form without arguments that uses the current one. Lengths are scaled when the style
 * is made, so a style kept across a change of scale holds the old sizes.
 */
#include "res/ui_button_style.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

QColor ButtonStyle::effectiveForeground() const {
    // the text-button default foreground is the theme's primary colour
    return foreground.value_or(themeColor);
}

// Desktop buttons use one highlight for hovering, focus and pressing alike, or none if it isn't
// set. The other kinds lay a thin veil of their text colour over the button: a white label gives a
// lightening veil, a dark one a darkening veil.
QColor ButtonStyle::overlayColor(State state) const {
    if (state == State::idle)
        return Qt::transparent;
    if (kind == Kind::desktop)
        return highlight.value_or(QColor(Qt::transparent));
    // Whatever is neither hovered nor focused counts as pressed here, as idle has already
    // returned.
    const double p = state == State::hovered   ? kHoverOpacity
                     : state == State::focused ? kFocusOpacity
                                               : kPressOpacity;
    return ThemeConfig::withAlpha(effectiveForeground(), alphaOf(p));
}

// A border that was set wins for every kind. Only an outlined style without one gets the default,
// whose width of 1 is not scaled; a text or desktop style without one stays bare.
std::optional<BorderSide> ButtonStyle::effectiveBorder() const {
    if (border || kind != Kind::outlined)
        return border;
    // the default outline: the scheme's on-surface colour at 12 %, one pixel
    return BorderSide{QColor::fromRgba(0x1F000000), 1, BorderSide::Align::inside};
}

namespace {
// r is in design units: 8 at a factor of 0.5 becomes a radius of 4.
ButtonStyle textKind(const QColor& theme, QColor bg, QRgb fg, double r) {
    ButtonStyle s;
    s.themeColor = theme;
    s.kind = ButtonStyle::Kind::text;
    s.background = bg;
    s.foreground = QColor::fromRgba(fg);
    s.radius = W(r);
    return s;
}
// Starts from the text kind and then changes the kind. An empty border is allowed and leads to the
// default outline in effectiveBorder().
ButtonStyle outlinedKind(const QColor& theme, QRgb bg, QRgb fg, std::optional<BorderSide> border, double r) {
    ButtonStyle s = textKind(theme, QColor::fromRgba(bg), fg, r);
    s.kind = ButtonStyle::Kind::outlined;
    s.border = border;
    return s;
}
// Sets neither background nor foreground, so effectiveForeground() answers with the theme colour.
// The highlight takes the place of the veil, and the splash is switched off.
ButtonStyle desktopKind(const QColor& theme, QRgb highlight, double r,
                        std::optional<BorderSide> border = std::nullopt) {
    ButtonStyle s;
    s.themeColor = theme;
    s.kind = ButtonStyle::Kind::desktop;
    s.highlight = QColor::fromRgba(highlight);
    s.splash = false;
    s.radius = W(r);
    s.border = border;
    return s;
}
// The width is in design units too: 0.5 at a factor of 1.5 gives 0.75.
BorderSide d5d5da(double width) {
    return {QColor::fromRgba(UiColors::border), W(width), BorderSide::Align::inside};
}
} // namespace

// The theme colour is passed twice: first as the style's theme, then as the button's fill.
ButtonStyle UiButtonStyle::themeButtonStyle(const QColor& theme) {
    return textKind(theme, theme, 0xFFFFFFFF, 6);
}
ButtonStyle UiButtonStyle::themeButtonStyleR5(const QColor& theme) {
    return textKind(theme, theme, 0xFFFFFFFF, 5);
}
ButtonStyle UiButtonStyle::themeButtonStyleR8(const QColor& theme) {
    return textKind(theme, theme, 0xFFFFFFFF, 8);
}
ButtonStyle UiButtonStyle::themeLightButtonStyle(const QColor& theme) {
    return textKind(theme, QColor::fromRgba(UiColors::themeLightTint), 0xFFFFFFFF, 6);
}
ButtonStyle UiButtonStyle::outlinedButtonThemeLight(const QColor& theme) {
    // Stays of the text kind although it has an outline; effectiveBorder() returns a set border
    // whatever the kind.
    ButtonStyle s = textKind(theme, QColor::fromRgba(UiColors::themeLightTint), 0xFFFFFFFF, 6);
    s.border = BorderSide{theme, W(2), BorderSide::Align::inside};
    return s;
}
ButtonStyle UiButtonStyle::whiteButtonStyle(const QColor& theme) {
    return textKind(theme, Qt::white, 0xFF333333, 8);
}
ButtonStyle UiButtonStyle::whiteButtonStyleR4(const QColor& theme) {
    return textKind(theme, Qt::white, 0xFF333333, 4);
}
ButtonStyle UiButtonStyle::whiteAndBlackTextButtonStyle(const QColor& theme) {
    ButtonStyle s = textKind(theme, Qt::white, 0xFF333333, 8);
    s.padding = QMarginsF(W(10), W(9), W(10), W(9));
    return s;
}
ButtonStyle UiButtonStyle::buttonF1f2f4R4Style(const QColor& theme) {
    return textKind(theme, QColor::fromRgba(0xFFF1F2F4), 0xFF333333, 4);
}
ButtonStyle UiButtonStyle::buttonF1f2f4R6Style(const QColor& theme) {
    return textKind(theme, QColor::fromRgba(0xFFF1F2F4), 0xFF333333, 6);
}
ButtonStyle UiButtonStyle::buttonF1f2f4R8Style(const QColor& theme) {
    return textKind(theme, QColor::fromRgba(0xFFF1F2F4), 0xFF333333, 8);
}
ButtonStyle UiButtonStyle::buttonF8f8faStyle(const QColor& theme) {
    return textKind(theme, QColor::fromRgba(0xFFF8F8FA), 0xFF50505A, 6);
}
ButtonStyle UiButtonStyle::outlinedButtonD5d5daR6(const QColor& theme) {
    return outlinedKind(theme, 0xFFFFFFFF, 0xFF333333, d5d5da(0.5), 6);
}
ButtonStyle UiButtonStyle::outlinedButtonD5d5daR8(const QColor& theme) {
    return outlinedKind(theme, 0xFFFFFFFF, 0xFF333333, d5d5da(0.5), 8);
}
ButtonStyle UiButtonStyle::outlinedButtonD5d5daR10W1(const QColor& theme) {
    return outlinedKind(theme, 0xFFFFFFFF, 0xFF333333, d5d5da(1), 10);
}
// Passes no border, so the outline is the default of effectiveBorder() and not the d5d5da one.
ButtonStyle UiButtonStyle::buttonD5d5daR6(const QColor& theme) {
    return outlinedKind(theme, 0xFFFFFFFF, 0xFF333333, std::nullopt, 6);
}
ButtonStyle UiButtonStyle::desktopButtonF2F4F8(const QColor& theme) {
    return desktopKind(theme, 0xFFF2F4F8, 6);
}
ButtonStyle UiButtonStyle::desktopButtonF2F4F8R4(const QColor& theme) {
    return desktopKind(theme, 0xFFF2F4F8, 4);
}
ButtonStyle UiButtonStyle::desktopButtonF4F6FB(const QColor& theme) {
    return desktopKind(theme, 0xFFF4F6FB, 6);
}
ButtonStyle UiButtonStyle::desktopButtonF4F6FBR8(const QColor& theme) {
    return desktopKind(theme, 0xFFF4F6FB, 8);
}
ButtonStyle UiButtonStyle::desktopButtonE1E1E6R4(const QColor& theme) {
    return desktopKind(theme, 0xFFE1E1E6, 4);
}
// The only desktop style here with a border. Its highlight is F8F8FA; the name's colour refers to
// the outline.
ButtonStyle UiButtonStyle::desktopButtonD5D5DAR8(const QColor& theme) {
    return desktopKind(theme, 0xFFF8F8FA, 8, d5d5da(0.7));
}

// Defines the form without arguments for a style. The primary colour is read at each call, so a
// new theme colour shows in styles made afterwards.
#define MIVORA_DEFINE_BUTTON_STYLE(name)                                                                     \
    ButtonStyle UiButtonStyle::name() {                                                                      \
        return name(ThemeConfig::primaryColor());                                                            \
    }
// Every name in the list needs its own definition taking a QColor above, as the generated form
// calls it.
MIVORA_BUTTON_STYLES(MIVORA_DEFINE_BUTTON_STYLE)
#undef MIVORA_DEFINE_BUTTON_STYLE

const std::vector<UiButtonStyle::Named>& UiButtonStyle::all() {
// The cast picks the form without arguments from the two overloads. The list holds functions, not
// finished styles, so an entry gives a style with the colour and scale of the moment it is called.
#define MIVORA_LIST_BUTTON_STYLE(name) {#name, static_cast<ButtonStyle (*)()>(&UiButtonStyle::name)},
    static const std::vector<Named> list{MIVORA_BUTTON_STYLES(MIVORA_LIST_BUTTON_STYLE)};
#undef MIVORA_LIST_BUTTON_STYLE
    return list;
}
