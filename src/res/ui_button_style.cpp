#include "res/ui_button_style.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

QColor ButtonStyle::effectiveForeground() const {
    // the text-button default foreground is the theme's primary colour
    return foreground.value_or(ThemeConfig::primaryColor());
}

QColor ButtonStyle::overlayColor(State state) const {
    if (state == State::idle)
        return Qt::transparent;
    if (kind == Kind::desktop)
        return highlight.value_or(QColor(Qt::transparent));
    const double p = state == State::hovered   ? kHoverOpacity
                     : state == State::focused ? kFocusOpacity
                                               : kPressOpacity;
    return ThemeConfig::withAlpha(effectiveForeground(), alphaOf(p));
}

std::optional<BorderSide> ButtonStyle::effectiveBorder() const {
    if (border || kind != Kind::outlined)
        return border;
    // the default outline: the scheme's on-surface colour at 12 %, one pixel
    return BorderSide{QColor::fromRgba(0x1F000000), 1, BorderSide::Align::inside};
}

namespace {
ButtonStyle textKind(QColor bg, QRgb fg, double r) {
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::text;
    s.background = bg;
    s.foreground = QColor::fromRgba(fg);
    s.radius = W(r);
    return s;
}
ButtonStyle outlinedKind(QRgb bg, QRgb fg, std::optional<BorderSide> border, double r) {
    ButtonStyle s = textKind(QColor::fromRgba(bg), fg, r);
    s.kind = ButtonStyle::Kind::outlined;
    s.border = border;
    return s;
}
ButtonStyle desktopKind(QRgb highlight, double r, std::optional<BorderSide> border = std::nullopt) {
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::desktop;
    s.highlight = QColor::fromRgba(highlight);
    s.splash = false;
    s.radius = W(r);
    s.border = border;
    return s;
}
BorderSide d5d5da(double width) {
    return {QColor::fromRgba(UiColors::border), W(width), BorderSide::Align::inside};
}
} // namespace

ButtonStyle UiButtonStyle::themeButtonStyle() {
    return textKind(ThemeConfig::primaryColor(), 0xFFFFFFFF, 6);
}
ButtonStyle UiButtonStyle::themeButtonStyleR5() {
    return textKind(ThemeConfig::primaryColor(), 0xFFFFFFFF, 5);
}
ButtonStyle UiButtonStyle::themeButtonStyleR8() {
    return textKind(ThemeConfig::primaryColor(), 0xFFFFFFFF, 8);
}
ButtonStyle UiButtonStyle::themeLightButtonStyle() {
    return textKind(QColor::fromRgba(UiColors::themeLightTint), 0xFFFFFFFF, 6);
}
ButtonStyle UiButtonStyle::outlinedButtonThemeLight() {
    ButtonStyle s = textKind(QColor::fromRgba(UiColors::themeLightTint), 0xFFFFFFFF, 6);
    s.border = BorderSide{ThemeConfig::primaryColor(), W(2), BorderSide::Align::inside};
    return s;
}
ButtonStyle UiButtonStyle::whiteButtonStyle() {
    return textKind(Qt::white, 0xFF333333, 8);
}
ButtonStyle UiButtonStyle::whiteButtonStyleR4() {
    return textKind(Qt::white, 0xFF333333, 4);
}
ButtonStyle UiButtonStyle::whiteAndBlackTextButtonStyle() {
    ButtonStyle s = textKind(Qt::white, 0xFF333333, 8);
    s.padding = QMarginsF(W(10), W(9), W(10), W(9));
    return s;
}
ButtonStyle UiButtonStyle::buttonF1f2f4R4Style() {
    return textKind(QColor::fromRgba(0xFFF1F2F4), 0xFF333333, 4);
}
ButtonStyle UiButtonStyle::buttonF1f2f4R6Style() {
    return textKind(QColor::fromRgba(0xFFF1F2F4), 0xFF333333, 6);
}
ButtonStyle UiButtonStyle::buttonF1f2f4R8Style() {
    return textKind(QColor::fromRgba(0xFFF1F2F4), 0xFF333333, 8);
}
ButtonStyle UiButtonStyle::buttonF8f8faStyle() {
    return textKind(QColor::fromRgba(0xFFF8F8FA), 0xFF50505A, 6);
}
ButtonStyle UiButtonStyle::outlinedButtonD5d5daR6() {
    return outlinedKind(0xFFFFFFFF, 0xFF333333, d5d5da(0.5), 6);
}
ButtonStyle UiButtonStyle::outlinedButtonD5d5daR8() {
    return outlinedKind(0xFFFFFFFF, 0xFF333333, d5d5da(0.5), 8);
}
ButtonStyle UiButtonStyle::outlinedButtonD5d5daR10W1() {
    return outlinedKind(0xFFFFFFFF, 0xFF333333, d5d5da(1), 10);
}
ButtonStyle UiButtonStyle::buttonD5d5daR6() {
    return outlinedKind(0xFFFFFFFF, 0xFF333333, std::nullopt, 6);
}
ButtonStyle UiButtonStyle::desktopButtonF2F4F8() {
    return desktopKind(0xFFF2F4F8, 6);
}
ButtonStyle UiButtonStyle::desktopButtonF2F4F8R4() {
    return desktopKind(0xFFF2F4F8, 4);
}
ButtonStyle UiButtonStyle::desktopButtonF4F6FB() {
    return desktopKind(0xFFF4F6FB, 6);
}
ButtonStyle UiButtonStyle::desktopButtonF4F6FBR8() {
    return desktopKind(0xFFF4F6FB, 8);
}
ButtonStyle UiButtonStyle::desktopButtonE1E1E6R4() {
    return desktopKind(0xFFE1E1E6, 4);
}
ButtonStyle UiButtonStyle::desktopButtonD5D5DAR8() {
    return desktopKind(0xFFF8F8FA, 8, d5d5da(0.7));
}

const std::vector<UiButtonStyle::Named>& UiButtonStyle::all() {
#define MIVORA_LIST_BUTTON_STYLE(name) {#name, &UiButtonStyle::name},
    static const std::vector<Named> list{MIVORA_BUTTON_STYLES(MIVORA_LIST_BUTTON_STYLE)};
#undef MIVORA_LIST_BUTTON_STYLE
    return list;
}
