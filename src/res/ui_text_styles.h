/*
 * Gives text looks as plain values that can be copied, compared and adjusted. One macro table
 * holds a row per style and is expanded several times: here into getter declarations, in the
 * source file into their definitions and the list of names. A getter takes the colour from its row
 * or from the theme, scales the size and returns a TextStyle. The caller may alter it with
 * copyWith() and turns it into a font with toFont(), which carries over family, size and weight
 * but not the colour.
 */
#pragma once
// Named text styles: colour, size (through sp), optional weight and family; every other attribute
// is inherited from the surrounding default. Each getter returns a new value.
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// Has no link back to the table or the theme: a style obtained before a theme change keeps the
// earlier colour until its getter is called again.
struct TextStyle {
    // Invalid in a default-constructed style; the getters fill in the row's argb or the theme
    // colour.
    QColor color;
    // Already scaled by sp when it comes from a getter, and possibly fractional. The 0 of a
    // default-constructed style is raised to 1 pixel by toFont().
    double fontSize = 0;           // logical pixels
    // Empty means inherit, not normal weight. A 0 in the table ends up as empty, so
    // textBlack11MediumStyle names the medium family but sets no weight, while
    // textBlack12MediumStyle sets both.
    std::optional<int> fontWeight; // CSS-like 100..900
    // When empty, toFont() keeps the family of the base font.
    QString fontFamily;

    // The Qt font: the family by name (the platform font stands in until it is registered).
    QFont toFont(const QFont& base = QFont()) const;
    // Returns a changed copy and leaves this style as it was. An argument of std::nullopt means
    // keep the value, and weight and family are carried over in any case. The size is stored as
    // given, without sp: copyWith(std::nullopt, 20) gives a fontSize of exactly 20, so a caller
    // working in design units has to scale it first.
    TextStyle copyWith(std::optional<QColor> c, std::optional<double> size = std::nullopt) const {
        TextStyle t = *this;
        // Tests for presence, not validity, so passing an invalid QColor does replace the colour.
        if (c)
            t.color = *c;
        if (size)
            t.fontSize = *size;
        return t;
    }
    // Compares all members, fontSize exactly. Styles with equal rows are equal whatever their
    // names, as navigationTitleTextStyle and navigationTitleTextDeskTopStyle are under the same
    // scaling. An unset weight differs from 400, so hint10Style resized to the size of hint11Style
    // still doesn't equal it.
    bool operator==(const TextStyle&) const = default;
};

namespace FontFamilies {
// The family column of the table must be an identifier from this namespace, since the source file
// writes it after FontFamilies:: to reach the constant. Being inline, a constant is one object
// shared by all files that include the header.
inline const QString regular = QStringLiteral("HarmonyOS_Sans_SC_Regular");
// Rows with this family set weight 500 or none; with none, the family is combined with the base
// font's weight.
inline const QString medium = QStringLiteral("HarmonyOS_Sans_SC_Medium");
// Every row with this family also sets weight 700.
inline const QString bold = QStringLiteral("HarmonyOS_Sans_SC_Bold");
} // namespace FontFamilies

// X(name, colourKind, argb, size, weight(0 = not set), family)
// colourKind: 0 fixed argb, 1 the theme colour.
#define MIVORA_TEXT_STYLES(X)                                                                                \
    X(textBlack9Style, 0, 0xFF333333, 9, 0, regular)                                                         \
    X(textBlack10Style, 0, 0xFF333333, 10, 0, regular)                                                       \
    X(textBlack11Style, 0, 0xFF333333, 11, 0, regular)                                                       \
    X(textBlack12Style, 0, 0xFF333333, 12, 0, regular)                                                       \
    X(textBlack13Style, 0, 0xFF333333, 13, 0, regular)                                                       \
    X(textBlack14Style, 0, 0xFF333333, 14, 0, regular)                                                       \
    X(textBlack15Style, 0, 0xFF333333, 15, 0, regular)                                                       \
    X(textBlack16Style, 0, 0xFF333333, 16, 0, regular)                                                       \
    X(desktopTextStyle, 0, 0xFF333333, 17, 0, regular)                                                       \
    X(textBlack18Style, 0, 0xFF333333, 18, 0, regular)                                                       \
    X(textBlack9MediumStyle, 0, 0xFF333333, 9, 500, medium)                                                  \
    X(textBlack10MediumStyle, 0, 0xFF333333, 10, 500, medium)                                                \
    X(textBlack12MediumStyle, 0, 0xFF333333, 12, 500, medium)                                                \
    X(textBlack14MediumStyle, 0, 0xFF333333, 14, 500, medium)                                                \
    X(textBlack15MediumStyle, 0, 0xFF333333, 15, 500, medium)                                                \
    X(textBlack16MediumStyle, 0, 0xFF333333, 16, 500, medium)                                                \
    X(navigationTitleTextDeskTopStyle, 0, 0xFF333333, 17, 500, medium)                                       \
    X(navigationTitleTextStyle, 0, 0xFF333333, 17, 500, medium)                                              \
    X(textBlack18MediumStyle, 0, 0xFF333333, 18, 500, medium)                                                \
    X(textBlack19MediumStyle, 0, 0xFF333333, 19, 500, medium)                                                \
    X(textBlack20MediumStyle, 0, 0xFF333333, 20, 500, medium)                                                \
    X(textBlack25MediumStyle, 0, 0xFF333333, 25, 500, medium)                                                \
    X(textBlack26MediumStyle, 0, 0xFF333333, 26, 500, medium)                                                \
    X(textBlack28MediumStyle, 0, 0xFF333333, 28, 500, medium)                                                \
    X(textBlack11MediumStyle, 0, 0xFF333333, 11, 0, medium)                                                  \
    X(textBlack13MediumStyle, 0, 0xFF333333, 13, 0, medium)                                                  \
    X(textBlack24MediumStyle, 0, 0xFF333333, 24, 0, medium)                                                  \
    X(textBlack16BoldStyle, 0, 0xFF333333, 16, 700, bold)                                                    \
    X(textBlack18BoldStyle, 0, 0xFF333333, 18, 700, bold)                                                    \
    X(textBlack22BoldStyle, 0, 0xFF333333, 22, 700, bold)                                                    \
    X(textBlack28BoldStyle, 0, 0xFF333333, 28, 700, bold)                                                    \
    X(textWhite11Style, 0, 0xFFFFFFFF, 11, 0, regular)                                                       \
    X(textWhite12Style, 0, 0xFFFFFFFF, 12, 0, regular)                                                       \
    X(textWhite13Style, 0, 0xFFFFFFFF, 13, 0, regular)                                                       \
    X(textWhite14Style, 0, 0xFFFFFFFF, 14, 0, regular)                                                       \
    X(textWhite15Style, 0, 0xFFFFFFFF, 15, 0, regular)                                                       \
    X(textWhite9MediumStyle, 0, 0xFFFFFFFF, 9, 500, medium)                                                  \
    X(textWhite10StyleMedium, 0, 0xFFFFFFFF, 10, 500, medium)                                                \
    X(textWhite11StyleMedium, 0, 0xFFFFFFFF, 11, 500, medium)                                                \
    X(textWhite13MediumStyle, 0, 0xFFFFFFFF, 13, 500, medium)                                                \
    X(textWhite14MediumStyle, 0, 0xFFFFFFFF, 14, 500, medium)                                                \
    X(textWhite15MediumStyle, 0, 0xFFFFFFFF, 15, 500, medium)                                                \
    X(textWhite16MediumStyle, 0, 0xFFFFFFFF, 16, 500, medium)                                                \
    X(textWhite20MediumStyle, 0, 0xFFFFFFFF, 20, 500, medium)                                                \
    X(textWhite12MediumStyle, 0, 0xFFFFFFFF, 12, 0, medium)                                                  \
    X(textWhite24StyleBold, 0, 0xFFFFFFFF, 24, 700, bold)                                                    \
    X(textTheme10Style, 1, 0, 10, 0, regular)                                                                \
    X(textTheme11Style, 1, 0, 11, 0, regular)                                                                \
    X(textTheme12Style, 1, 0, 12, 0, regular)                                                                \
    X(textTheme13Style, 1, 0, 13, 0, regular)                                                                \
    X(textTheme14Style, 1, 0, 14, 0, regular)                                                                \
    X(textTheme12MediumStyle, 1, 0, 12, 500, medium)                                                         \
    X(textTheme13MediumStyle, 1, 0, 13, 500, medium)                                                         \
    X(textTheme14MediumStyle, 1, 0, 14, 500, medium)                                                         \
    X(textTheme15MediumStyle, 1, 0, 15, 500, medium)                                                         \
    X(textTheme16MediumStyle, 1, 0, 16, 500, medium)                                                         \
    X(textTheme18BoldStyle, 1, 0, 18, 700, bold)                                                             \
    X(textTheme24BoldStyle, 1, 0, 24, 700, bold)                                                             \
    X(hint9Style, 0, 0xFF99999A, 9, 0, regular)                                                              \
    X(hint10Style, 0, 0xFF99999A, 10, 0, regular)                                                            \
    X(hint12Style, 0, 0xFF99999A, 12, 0, regular)                                                            \
    X(text959595And12Style, 0, 0xFF99999A, 12, 0, regular)                                                   \
    X(hint13Style, 0, 0xFF99999A, 13, 0, regular)                                                            \
    X(hint14Style, 0, 0xFF99999A, 14, 0, regular)                                                            \
    X(text959595And14Style, 0, 0xFF99999A, 14, 0, regular)                                                   \
    X(text959595And15Style, 0, 0xFF99999A, 15, 0, regular)                                                   \
    X(desktopPlaceHolderStyle, 0, 0xFF99999A, 17, 0, regular)                                                \
    X(hint22Style, 0, 0xFF99999A, 22, 0, regular)                                                            \
    X(hint11Style, 0, 0xFF99999A, 11, 400, regular)                                                          \
    X(text66666aAnd11Style, 0, 0xFF66666A, 11, 0, regular)                                                   \
    X(text66666aAnd12Style, 0, 0xFF66666A, 12, 0, regular)                                                   \
    X(text66666aAnd13Style, 0, 0xFF66666A, 13, 0, regular)                                                   \
    X(text66666aAnd14Style, 0, 0xFF66666A, 14, 0, regular)                                                   \
    X(text66666aAnd15Style, 0, 0xFF66666A, 15, 0, regular)                                                   \
    X(text66666aAnd13MediumStyle, 0, 0xFF66666A, 13, 500, medium)                                            \
    X(text66666aAnd12MediumStyle, 0, 0xFF66666A, 12, 0, medium)                                              \
    X(textColor50505aAnd10Style, 0, 0xFF50505A, 10, 0, regular)                                              \
    X(textColor50505aAnd11Style, 0, 0xFF50505A, 11, 0, regular)                                              \
    X(textColor50505aAnd12Style, 0, 0xFF50505A, 12, 0, regular)                                              \
    X(textColor50505aAnd13Style, 0, 0xFF50505A, 13, 0, regular)                                              \
    X(textColor50505aAnd14Style, 0, 0xFF50505A, 14, 0, regular)                                              \
    X(text646464And13Style, 0, 0xFF646464, 13, 0, regular)                                                   \
    X(text646464And14Style, 0, 0xFF646464, 14, 0, regular)                                                   \
    X(text6a6a6aAnd12Style, 0, 0xFF6A6A6A, 12, 0, regular)                                                   \
    X(textB2b2b2And11Style, 0, 0xFFB2B2B2, 11, 0, regular)                                                   \
    X(textB2b2b2And12Style, 0, 0xFFB2B2B2, 12, 0, regular)

// Has no data members, so a getter call builds its style afresh. The theme argument allows a style
// to be made for a colour other than the one in force: textTheme12Style(Qt::red) is red, while
// textBlack12Style(Qt::red) stays 0xFF333333.
struct UiTextStyles {
    // Each style in two forms: with the theme colour given, and with the theme colour in force
    // (ThemeConfig::primaryColor()). Only the theme-coloured styles use it.
#define MIVORA_DECLARE_TEXT_STYLE(name, kind, argb, size, weight, family)                                    \
    static TextStyle name(const QColor& theme);                                                              \
    static TextStyle name();
    // Only the name column matters in this expansion. Adding a row to the table is enough to add a
    // style: both declarations, both definitions and the entry in all() follow from it. For
    // example, textTheme12Style with 1, 0, 12, 0, regular yields the theme colour, a size of
    // sp(12), no weight and the regular family.
    MIVORA_TEXT_STYLES(MIVORA_DECLARE_TEXT_STYLE)
#undef MIVORA_DECLARE_TEXT_STYLE

    // Every style by name, in table order (the debug gallery and the tests walk it).
    struct Named {
        // Points to a string literal holding the getter's identifier, so it stays valid and needs
        // no freeing.
        const char* name;
        // The form without arguments, so a call through it reads the theme colour at that moment,
        // even though the list is built only once.
        TextStyle (*get)();
    };
    // Builds the list on the first call and returns a reference to the same one from then on, so
    // callers may keep the reference.
    static const std::vector<Named>& all();
};
