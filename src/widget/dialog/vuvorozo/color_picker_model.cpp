/*
 * Does the colour arithmetic behind the picker sliders, with no widget involved. Colours are kept
 * as HSV with hue in degrees and the other parts from 0 to 1, and go through HSL or RGB only for
 * the tracks that need it. For a given track type, slide turns a position into a colour,
 * thumbFraction goes the other way, and thumbColor and trackStops say what to paint. These
 * functions hold no state; the caller passes the current colour each time.
 */
#include "widget/dialog/vuvorozo/color_picker_model.h"

#include <algorithm>
#include <cmath>

namespace {
// Besides clamping, turns NaN and infinities into 0, which std::clamp alone would not do for NaN.
double pickerClamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}
HsvColor pickerHsv(double a, double h, double s, double v) {
    return HsvColor{a, h, s, v};
}
} // namespace

HsvColor HsvColor::fromColor(const QColor& c, double keepHue) {
    const QColor h = c.toHsv();
    // Qt reports a hue of -1 for greys, which have none; the caller's keepHue is used then, so a
    // hue slider does not jump to red.
    const double hueF = h.hsvHueF();
    return HsvColor{h.alphaF(), hueF < 0 ? keepHue : hueF * 360.0, h.hsvSaturationF(), h.valueF()};
}

QColor HsvColor::toColor() const {
    double h = std::isfinite(hue) ? std::fmod(hue, 360.0) : 0.0;
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 here, while 360 has already
    // become 0.
    if (h < 0)
        h += 360.0;
    return QColor::fromHsvF(float(h / 360.0), float(pickerClamp01(saturation)), float(pickerClamp01(value)),
                            float(pickerClamp01(alpha)));
}

HslColor HslColor::fromHsv(const HsvColor& c) {
    const double l = c.value * (1 - c.saturation / 2);
    // At lightness 0 or 1 the divisor would be zero, and the colour is black or white anyway, so
    // saturation is 0. Otherwise, value 1 with saturation 0.5 gives lightness 0.75 and HSL
    // saturation 0.25 / 0.25 = 1.
    const double s = (l <= 0 || l >= 1) ? 0.0 : (c.value - l) / std::min(l, 1 - l);
    return HslColor{c.alpha, c.hue, s, l};
}

// The inverse of fromHsv: lightness 0.75 with saturation 1 gives value 0.75 + 0.25 = 1 and
// saturation 2 * (1 - 0.75) = 0.5. A value of 0 skips the division.
HsvColor HslColor::toHsv() const {
    const double l = pickerClamp01(lightness);
    const double v = l + pickerClamp01(saturation) * std::min(l, 1 - l);
    const double s = v <= 0 ? 0.0 : 2 * (1 - l / v);
    return HsvColor{alpha, hue, s, v};
}

HsvColor ColorSliderModel::slide(TrackType type, const HsvColor& color, double progress) {
    const double p = pickerClamp01(progress);
    HsvColor c = color;
    // Replaces one RGB channel and keeps the other two and the alpha; a position of 0.5 gives
    // 127.5, rounded to 128. If the outcome is grey, the old hue is kept.
    const auto channel = [&](int which) {
        QColor rgb = color.toColor().toRgb();
        const int v = int(std::lround(p * 255));
        if (which == 0)
            rgb.setRed(v);
        else if (which == 1)
            rgb.setGreen(v);
        else
            rgb.setBlue(v);
        return HsvColor::fromColor(rgb, color.hue);
    };
    switch (type) {
    case TrackType::hue:
        // Stops at 359 because 360 would wrap to 0 in toColor; halfway gives 179.5.
        c.hue = p * 359;
        break;
    case TrackType::saturation:
        c.saturation = p;
        break;
    case TrackType::saturationForHSL: {
        HslColor l = HslColor::fromHsv(color);
        l.saturation = p;
        c = l.toHsv();
        break;
    }
    case TrackType::value:
        c.value = p;
        break;
    case TrackType::lightness: {
        HslColor l = HslColor::fromHsv(color);
        l.lightness = p;
        c = l.toHsv();
        break;
    }
    case TrackType::red:
        c = channel(0);
        break;
    case TrackType::green:
        c = channel(1);
        break;
    case TrackType::blue:
        c = channel(2);
        break;
    case TrackType::alpha:
        c.alpha = p;
        break;
    }
    return c;
}

// Hue is divided by 360, not by the 359 that slide uses, so the thumb of the highest slid hue
// rests at about 0.997.
double ColorSliderModel::thumbFraction(TrackType type, const HsvColor& color) {
    const QColor rgb = color.toColor().toRgb();
    switch (type) {
    case TrackType::hue:
        return color.hue / 360.0;
    case TrackType::saturation:
        return color.saturation;
    case TrackType::saturationForHSL:
        return HslColor::fromHsv(color).saturation;
    case TrackType::value:
        return color.value;
    case TrackType::lightness:
        return HslColor::fromHsv(color).lightness;
    case TrackType::red:
        return rgb.red() / 255.0;
    case TrackType::green:
        return rgb.green() / 255.0;
    case TrackType::blue:
        return rgb.blue() / 255.0;
    case TrackType::alpha:
        return color.alpha;
    }
    return 0;
}

// Picks the colour its track has under the thumb for the hue, saturation, value and lightness
// types, fixing the same parts that trackStops fixes. The RGB types show the whole colour made
// opaque, and alpha keeps its transparency.
QColor ColorSliderModel::thumbColor(TrackType type, const HsvColor& color) {
    switch (type) {
    case TrackType::hue:
        return pickerHsv(1, color.hue, 1, 1).toColor();
    case TrackType::saturation:
        return pickerHsv(1, color.hue, color.saturation, 1).toColor();
    case TrackType::saturationForHSL:
        return HslColor{1, color.hue, HslColor::fromHsv(color).saturation, 0.5}.toColor();
    case TrackType::value:
        return pickerHsv(1, color.hue, 1, color.value).toColor();
    case TrackType::lightness:
        return HslColor{1, color.hue, 1, HslColor::fromHsv(color).lightness}.toColor();
    case TrackType::red:
    case TrackType::green:
    case TrackType::blue: {
        QColor c = color.toColor();
        c.setAlphaF(1);
        return c;
    }
    case TrackType::alpha:
        return color.toColor();
    }
    return {};
}

QGradientStops ColorSliderModel::trackStops(TrackType type, const HsvColor& color) {
    QGradientStops stops;
    // Spaces the colours evenly from 0 to 1 and needs at least two, since it divides by the count
    // less one.
    const auto spread = [&](const std::vector<QColor>& colours) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            stops << QGradientStop(double(i) / double(colours.size() - 1), colours[i]);
    };
    const auto channelEnds = [&](int which) {
        QColor lo = color.toColor().toRgb(), hi = lo;
        lo.setAlphaF(1);
        hi.setAlphaF(1);
        if (which == 0) {
            lo.setRed(0);
            hi.setRed(255);
        } else if (which == 1) {
            lo.setGreen(0);
            hi.setGreen(255);
        } else {
            lo.setBlue(0);
            hi.setBlue(255);
        }
        spread({lo, hi});
    };
    switch (type) {
    case TrackType::hue: {
        std::vector<QColor> c;
        // Seven stops, 60 degrees apart. Between neighbours only one RGB channel changes, so a
        // linear blend follows the true hue circle.
        for (int h = 0; h <= 360; h += 60)
            c.push_back(pickerHsv(1, h, 1, 1).toColor());
        spread(c);
        break;
    }
    case TrackType::saturation:
        spread({pickerHsv(1, color.hue, 0, 1).toColor(), pickerHsv(1, color.hue, 1, 1).toColor()});
        break;
    case TrackType::saturationForHSL:
        spread({HslColor{1, color.hue, 0, 0.5}.toColor(), HslColor{1, color.hue, 1, 0.5}.toColor()});
        break;
    case TrackType::value:
        spread({pickerHsv(1, color.hue, 1, 0).toColor(), pickerHsv(1, color.hue, 1, 1).toColor()});
        break;
    case TrackType::lightness:
        // The pure hue needs its own stop in the middle; a blend from black to white alone would
        // be grey.
        spread({HslColor{1, color.hue, 1, 0}.toColor(), HslColor{1, color.hue, 1, 0.5}.toColor(),
                HslColor{1, color.hue, 1, 1}.toColor()});
        break;
    case TrackType::red:
        channelEnds(0);
        break;
    case TrackType::green:
        channelEnds(1);
        break;
    case TrackType::blue:
        channelEnds(2);
        break;
    case TrackType::alpha: {
        HsvColor clear = color, solid = color;
        clear.alpha = 0;
        solid.alpha = 1;
        spread({clear.toColor(), solid.toColor()});
        break;
    }
    }
    return stops;
}

// The rectangles scale with the height, apart from the fixed width of 5. For 200 by 35 the first
// is 17.5 high from y = 9.8 and the second 17.5 high from y = 14.
ColorSliderModel::Layout ColorSliderModel::layout(const QSizeF& size) {
    const double w = size.width(), h = size.height();
    return Layout{QRectF(0, 0.28 * h, w, h / 2), QRectF(0, 0.4 * h, 5, h / 2), QRectF(0, 0, w, h)};
}

// Square cells half the track's height, so there are two rows. A track of 100 by 20 has a side of
// 10 and 10 columns; other widths round to the nearest whole column. A track without height
// returns early, before the divisions.
ColorSliderModel::Checkerboard ColorSliderModel::checkerboard(const QSizeF& track) {
    Checkerboard c;
    c.side = track.height() / 2;
    if (c.side <= 0)
        return c;
    c.rows = int(std::lround(track.height() / c.side));
    c.columns = int(std::lround(track.width() / c.side));
    return c;
}
