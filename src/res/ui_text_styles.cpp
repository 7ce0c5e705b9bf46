/*
 * Turns the table of styles into getters, and a style into a Qt font. The getter with a theme
 * argument passes its row to one builder, and the plain getter calls it with the current theme
 * colour, so both forms share one path.
 */
#include "res/ui_text_styles.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

#include <algorithm>
#include <cmath>

// A QFont has no colour, so the caller must apply that separately.
QFont TextStyle::toFont(const QFont& base) const {
    QFont f = base;
    // no family named: keep the base font's, an empty name would fall back to a serif face
    if (!fontFamily.isEmpty())
        f.setFamilies({fontFamily});
    // Qt takes whole pixel sizes; the exact size stays in fontSize
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    // Without a weight of its own the style leaves the base font's weight in place.
    if (fontWeight)
        f.setWeight(static_cast<QFont::Weight>(*fontWeight));
    return f;
}

namespace {
TextStyle make(int kind, QRgb argb, double size, int weight, const QString& family, const QColor& theme) {
    TextStyle t;
    // Only kind 1 takes the theme colour, and its argb is then ignored.
    t.color = kind == 1 ? theme : QColor::fromRgba(argb);
    // The size is scaled here, so fontSize must not go through sp again.
    t.fontSize = sp(size);
    if (weight > 0)
        t.fontWeight = weight;
    t.fontFamily = family;
    return t;
}
} // namespace

#define MIVORA_DEFINE_TEXT_STYLE(name, kind, argb, size, weight, family)                                     \
    TextStyle UiTextStyles::name(const QColor& theme) {                                                      \
        return make(kind, argb, size, weight, FontFamilies::family, theme);                                  \
    }                                                                                                        \
    TextStyle UiTextStyles::name() {                                                                         \
        return name(ThemeConfig::primaryColor());                                                            \
    }
MIVORA_TEXT_STYLES(MIVORA_DEFINE_TEXT_STYLE)
#undef MIVORA_DEFINE_TEXT_STYLE

const std::vector<UiTextStyles::Named>& UiTextStyles::all() {
// Each name has two overloads, so the cast picks the one without arguments.
#define MIVORA_LIST_TEXT_STYLE(name, kind, argb, size, weight, family)                                       \
    {#name, static_cast<TextStyle (*)()>(&UiTextStyles::name)},
    static const std::vector<Named> list{MIVORA_TEXT_STYLES(MIVORA_LIST_TEXT_STYLE)};
#undef MIVORA_LIST_TEXT_STYLE
    return list;
}
