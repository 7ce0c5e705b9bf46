#pragma once
// Button looks: the text kind (flat, theme ink splash on press), the outlined kind (the same with a
// border) and the desktop kind (an opaque highlight fill while hovered, focused or pressed).
#include "res/ui_decorations.h"

#include <QColor>
#include <QMarginsF>
#include <QSizeF>
#include <optional>

struct ButtonStyle {
    enum class Kind { text, outlined, desktop };
    enum class State { idle, hovered, focused, pressed };

    Kind kind = Kind::text;
    QColor background = Qt::transparent;
    std::optional<QColor> foreground; // none: the toolkit's default
    std::optional<BorderSide> border; // none on an outlined button: the theme's default outline
    double radius = 0;
    QMarginsF padding;
    QSizeF minimumSize{0, 0};
    std::optional<QColor> highlight; // desktop kind only
    bool splash = true;
    QColor themeColor = QColor::fromRgba(0xFF1965E5); // the theme colour the style was made with

    // The colour laid over the button in a state (transparent when none).
    QColor overlayColor(State state) const;
    // The border drawn, including the default outline of outlined buttons.
    std::optional<BorderSide> effectiveBorder() const;
    QColor effectiveForeground() const;

    static constexpr double kHoverOpacity = 0.08;
    static constexpr double kFocusOpacity = 0.1;
    static constexpr double kPressOpacity = 0.1;
};

#define MIVORA_BUTTON_STYLES(X)                                                                              \
    X(themeButtonStyle)                                                                                      \
    X(themeButtonStyleR5)                                                                                    \
    X(themeButtonStyleR8)                                                                                    \
    X(themeLightButtonStyle)                                                                                 \
    X(outlinedButtonThemeLight)                                                                              \
    X(whiteButtonStyle)                                                                                      \
    X(whiteButtonStyleR4)                                                                                    \
    X(whiteAndBlackTextButtonStyle)                                                                          \
    X(buttonF1f2f4R4Style)                                                                                   \
    X(buttonF1f2f4R6Style)                                                                                   \
    X(buttonF1f2f4R8Style)                                                                                   \
    X(buttonF8f8faStyle)                                                                                     \
    X(outlinedButtonD5d5daR6)                                                                                \
    X(outlinedButtonD5d5daR8)                                                                                \
    X(outlinedButtonD5d5daR10W1)                                                                             \
    X(buttonD5d5daR6)                                                                                        \
    X(desktopButtonF2F4F8)                                                                                   \
    X(desktopButtonF2F4F8R4)                                                                                 \
    X(desktopButtonF4F6FB)                                                                                   \
    X(desktopButtonF4F6FBR8)                                                                                 \
    X(desktopButtonE1E1E6R4)                                                                                 \
    X(desktopButtonD5D5DAR8)

struct UiButtonStyle {
    // Each style in two forms: with the theme colour given, and with the theme colour in force
    // (ThemeConfig::primaryColor()).
#define MIVORA_DECLARE_BUTTON_STYLE(name)                                                                    \
    static ButtonStyle name(const QColor& theme);                                                            \
    static ButtonStyle name();
    MIVORA_BUTTON_STYLES(MIVORA_DECLARE_BUTTON_STYLE)
#undef MIVORA_DECLARE_BUTTON_STYLE

    struct Named {
        const char* name;
        ButtonStyle (*get)();
    };
    static const std::vector<Named>& all();
};
