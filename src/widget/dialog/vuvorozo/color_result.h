#pragma once
// What a colour dialog hands back on every change: a solid colour, a gradient or a texture. The
// receiver gets its own copy; nothing in it refers back to the dialog's working state.
#include "model/asset/assets_entity.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A solid colour or one gradient stop: a "#rrggbb" text (absent: no colour) and an opacity
// (absent reads as 1.0).
struct ColorStop {
    std::optional<QString> color;
    std::optional<double> opacity;

    bool hasColor() const { return color.has_value() && !color->isEmpty(); }
    double opacityOr1() const { return opacity.value_or(1.0); }
    bool operator==(const ColorStop&) const = default;
    Json toJson() const;
};

struct ColorResult {
    std::optional<ColorStop> curColor;
    std::optional<std::vector<ColorStop>> curColors;
    std::optional<double> angle;
    std::optional<AssetsEntity> assetsEntity;
    std::optional<double> opacity; // the phone sheet's confirm only
    // Keys sent without a value: the phone sheets name the other fill's key with a preset pick,
    // and every key with their confirm. Receivers read them as absent.
    QStringList emptyKeys;
    // False for the moves of a palette or slider drag; its last change comes again as final, and
    // openers take one undo step per final result.
    bool isFinal = true;

    enum class Kind { solid, gradient, texture };
    Kind kind() const;
    // The keys of the map, valued or not, in the order curColor, curColors, angle, opacity,
    // assetsEntity.
    QStringList keys() const;
    // The map as JSON (a texture as its record plus "imgLocalFile"); for logs and tests.
    Json toJson() const;

    static ColorResult solid(ColorStop color, bool isFinal = true);
    static ColorResult gradient(std::vector<ColorStop> stops, std::optional<double> angle,
                                bool isFinal = true);
    static ColorResult texture(AssetsEntity asset);
};

// "#" and six hexadecimal digits, either case.
bool isColorText(const QString& text);
// Both are colour texts naming the same colour.
bool sameColorText(const std::optional<QString>& a, const QString& b);
