/*
 * Describes the look of a box as plain values and draws it on demand. A decoration holds no
 * rectangle, so one value can be painted at many sizes. The named looks are listed once in a macro
 * table, which is expanded into getter declarations here and into the lookup list in the source
 * file.
 */
#pragma once
// Box looks: fill, per-corner radii, an optional border (inside or outside the edge) and shadows.
// Painting needs only QPainter, so the same decoration draws on screen and in tests.
#include "res/ui_colors.h"

#include <QColor>
#include <QRectF>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

struct BorderSide {
    enum class Align { inside, outside };
    QColor color;
    // A border with a width of 0 or less isn't drawn, even when one is set.
    double width = 0;
    // An outside border reaches beyond the rectangle by its full width, so the surroundings must
    // leave room for it.
    Align align = Align::inside;
    bool operator==(const BorderSide&) const = default;
};

struct CornerRadii {
    // Clockwise from the top left; the brace lists in all() and top() rely on this order.
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static CornerRadii all(double r) { return {r, r, r, r}; }
    static CornerRadii top(double r) { return {r, r, 0, 0}; }
    bool operator==(const CornerRadii&) const = default;
};

struct BoxDecoration {
    // Without a colour the interior isn't filled, and shadows, which are painted as solid shapes
    // underneath, show through it.
    std::optional<QColor> color;
    CornerRadii radii;
    std::optional<BorderSide> border;
    std::vector<BoxShadow> shadows;

    // A rounded rectangle path of rect with radii (clamped to half the sides).
    static QPainterPath roundedPath(const QRectF& rect, const CornerRadii& radii);
    // Where the border's centre line runs for a box laid out at rect.
    QRectF borderLine(const QRectF& rect) const;
    // Saves and restores the painter's state, so the caller's pen, brush and render hints survive.
    void paint(QPainter& p, const QRectF& rect) const;
    bool operator==(const BoxDecoration&) const = default;
};

// A new row also needs a definition in the source file; its position sets its place in all().
#define MIVORA_DECORATIONS(X)                                                                                \
    X(whiteRound8)                                                                                           \
    X(whiteRound10)                                                                                          \
    X(whiteRoundedDesktop)                                                                                   \
    X(whiteRoundTop14)                                                                                       \
    X(whiteRoundTop16)                                                                                       \
    X(primaryRound8)                                                                                         \
    X(f1f2f4Round6)                                                                                          \
    X(f1f2f4Round8)                                                                                          \
    X(f1f2f6Round8)                                                                                          \
    X(colorF8F8FARound6)                                                                                     \
    X(colorF8F8FARound8)                                                                                     \
    X(colorF8F8FARound14)                                                                                    \
    X(d5d5daOutLineBorder)                                                                                   \
    X(d5d5daOutLineBorderR12)                                                                                \
    X(desktopDialogBoxDecoration)                                                                            \
    X(desktopDialogBoxDecorationR12)

struct UiDecorations {
#define MIVORA_DECLARE_DECORATION(name) static BoxDecoration name();
    MIVORA_DECORATIONS(MIVORA_DECLARE_DECORATION)
#undef MIVORA_DECLARE_DECORATION

    struct Named {
        const char* name;
        // Builds the decoration at the call, so primaryRound8 picks up the theme colour of that
        // moment.
        BoxDecoration (*get)();
    };
    static const std::vector<Named>& all();
};
