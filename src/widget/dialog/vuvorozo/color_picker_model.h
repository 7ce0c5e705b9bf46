#pragma once
// The colour model of the colour slider and palette: an HSV colour of our own (QColor reports
// hue -1 for greys, which would lose the hue while a grey is edited), the HSL conversions, and
// what each slider kind shows and gives for a pointer position.
#include <QColor>
#include <QGradientStops>
#include <QRectF>
#include <QSizeF>

struct HsvColor {
    double alpha = 1; // 0..1
    double hue = 0;   // 0..360
    double saturation = 0;
    double value = 0;

    // The colour's HSV values; a grey (no hue of its own) takes keepHue.
    static HsvColor fromColor(const QColor& c, double keepHue = 0);
    QColor toColor() const;
    bool operator==(const HsvColor&) const = default;
};

struct HslColor {
    double alpha = 1;
    double hue = 0;
    double saturation = 0;
    double lightness = 0;

    static HslColor fromHsv(const HsvColor& c);
    HsvColor toHsv() const;
    QColor toColor() const { return toHsv().toColor(); }
};

enum class TrackType { hue, saturation, saturationForHSL, value, lightness, red, green, blue, alpha };

class ColorSliderModel {
public:
    static constexpr int kTrackTypes = 9;
    // The colour for a pointer at progress 0..1 along the slider (outside values are limited).
    static HsvColor slide(TrackType type, const HsvColor& color, double progress);
    // The thumb's place as a fraction of the width, and its colour.
    static double thumbFraction(TrackType type, const HsvColor& color);
    static QColor thumbColor(TrackType type, const HsvColor& color);
    // The track's left-to-right gradient, and whether it depends on the colour at all.
    static QGradientStops trackStops(TrackType type, const HsvColor& color);
    static bool trackFollowsColor(TrackType type) { return type != TrackType::hue; }

    // Where the slider's parts lie in a slider of that size.
    struct Layout {
        QRectF track;   // w × h/2 at (0, 0.28 h)
        QRectF thumb;   // 5 × h/2 at (0, 0.4 h), before the thumb offset
        QRectF gesture; // the whole slider
    };
    static Layout layout(const QSizeF& size);
    // The alpha track's checkerboard: square side, rows and columns for a track box.
    struct Checkerboard {
        double side = 0;
        int rows = 0;
        int columns = 0;
    };
    static Checkerboard checkerboard(const QSizeF& track);
};
