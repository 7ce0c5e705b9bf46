/*
 * Turns slider, text and tap input into stored angle, opacity and colour values, and into the
 * results the sheets report. The palette state edits through one set of fields (colour, opacity,
 * hex text) that mirrors either the solid colour or the selected gradient stop, so a change of
 * knob reloads them. The preset state holds a solid colour or a gradient; choosing one clears the
 * other, and the result of a preset tap lists the cleared key in emptyKeys. A map from the palette
 * sheet enters the preset state through fromPicker().
 */
#include "widget/dialog/vuvorozo/color_sheet_states.h"

#include "common/utils/color_util.h"
#include "common/utils/number_util.h"
#include "common/utils/regex_util.h"
#include "common/utils/string_util.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

double AngleSettingState::slide(double v) {
    angle = std::isfinite(v) ? NumberUtil::ceilTimes(std::clamp(v, 0.0, 360.0)) : angle;
    return angle;
}

QString AngleSettingState::valueText() const {
    return RegexUtil::realText(angle);
}

TransparencySettingState::TransparencySettingState(double openingValue)
    : opening(openingValue)
    , opacity(openingValue)
    , opacityController(QString::number(NumberUtil::percentOf(openingValue))) {}

double TransparencySettingState::sliderValue() const {
    return std::clamp(double(NumberUtil::percentOf(opacity)), 0.0, 100.0);
}

// Moves the slider, opacity and field together: 45.2 is raised to 46, stored as 0.46 and written
// to the field as "46".
double TransparencySettingState::slide(double v) {
    if (!std::isfinite(v))
        return opacity;
    const double p = NumberUtil::ceilTimes(std::clamp(v, 0.0, 100.0));
    opacity = p / 100.0;
    opacityController = QString::number(NumberUtil::toInt(p));
    return opacity;
}

// The field keeps what was typed even when it is no usable number, so a half-finished entry isn't
// wiped; the opacity then stays as it was.
void TransparencySettingState::editText(const QString& text) {
    opacityController = text;
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (text.trimmed().isEmpty() || !ok || !std::isfinite(n) || n < 0)
        return;
    // Too large a percentage also rewrites the field: "150" becomes "100" with opacity 1.
    if (n > 100) {
        opacity = 1;
        opacityController = QStringLiteral("100");
        return;
    }
    // The text stays as typed while the value is raised: "12.3" stores 0.13.
    opacity = NumberUtil::ceilTimes(n) / 100.0;
}

// Fills both the solid colour and the stops whatever the mode, then loads the editing fields from
// the one being edited.
ColorPickerState::ColorPickerState(std::optional<ColorStop> curColor,
                                   std::optional<std::vector<ColorStop>> curColors, bool gradient,
                                   std::optional<double> a)
    : isGradient(gradient) {
    const ColorStop white{QStringLiteral("#ffffff"), 1.0};
    solid = curColor.value_or(white);
    // An empty list counts as absent, so there are at least two stops afterwards and both knobs
    // have one to index.
    stops = curColors && !curColors->empty() ? *curColors : std::vector<ColorStop>{white, white};
    // A stored gradient of one colour: the right knob gets a white stop of its own.
    if (stops.size() == 1)
        stops.push_back(white);
    angle = a && std::isfinite(*a) ? *a : 0.0;
    const ColorStop& first = isGradient ? stops[0] : solid;
    selectColor = StringUtil::hexToColor(first.color.value_or(QString()));
    opacity = first.opacityOr1();
    hexText = first.hasColor() ? *first.color : QStringLiteral("#");
}

// Where a colour edit lands. The index is valid because tapKnob() accepts just 0 and 1 and the
// constructor guarantees two stops.
ColorStop& ColorPickerState::target() {
    return isGradient ? stops[std::size_t(selectedStop)] : solid;
}

ColorResult ColorPickerState::result(bool isFinal) const {
    if (isGradient)
        return ColorResult::gradient(stops, angle, isFinal);
    return ColorResult::solid(solid, isFinal);
}

void ColorPickerState::tapKnob(int stop) {
    if (stop < 0 || stop > 1)
        return;
    selectedStop = stop;
    const ColorStop& s = stops[std::size_t(stop)];
    selectColor = StringUtil::hexToColor(s.color.value_or(QString()));
    opacity = s.opacityOr1();
    hexText = s.hasColor() ? *s.color : QStringLiteral("#");
}

// The selected knob keeps its index while the stops change places: with [A, B] and knob 0
// selected, the hex field now shows B.
ColorResult ColorPickerState::swapStops() {
    // a reversed copy: GCC 12 warns of a maybe-uninitialised text inside the swaps of std::reverse
    stops = std::vector<ColorStop>(stops.rbegin(), stops.rend());
    const ColorStop& s = stops[std::size_t(selectedStop)];
    hexText = s.hasColor() ? *s.color : QStringLiteral("#");
    return result();
}

ColorResult ColorPickerState::setAngle(double a) {
    if (std::isfinite(a))
        angle = a;
    return result();
}

ColorResult ColorPickerState::changeColor(const QColor& c, bool isFinal) {
    selectColor = c;
    const QString text = ColorUtil::color2HEX(c);
    // The stop is written before result() runs, since the result is built from the stored stops.
    // Its opacity is left alone.
    target().color = text;
    hexText = text;
    return result(isFinal);
}

// Reports nothing in gradient mode or for a non-finite value; otherwise the value is clamped to
// 0..1 and stored in the solid colour.
std::optional<ColorResult> ColorPickerState::changeOpacity(double v, bool isFinal) {
    if (isGradient || !std::isfinite(v))
        return std::nullopt;
    opacity = std::clamp(v, 0.0, 1.0);
    solid.opacity = opacity;
    hexText = solid.color.value_or(QStringLiteral("#"));
    return result(isFinal);
}

QString ColorPickerState::filterHexText(const QString& edited) {
    return ColorSelectDesktopState::filterHexText(QString(), edited);
}

// Only text of the full length changes the colour and yields a result. Shorter text just updates
// the field, with a missing "#" put in front: "FF0" becomes "#FF0".
std::optional<ColorResult> ColorPickerState::setHexText(const QString& text) {
    hexText = text;
    if (text.size() == ColorSelectDesktopState::kMaxTextLength) {
        selectColor = StringUtil::hexToColor(text);
        target().color = text;
        return result();
    }
    if (!text.contains(QLatin1Char('#')))
        hexText = QStringLiteral("#") + text;
    return std::nullopt;
}

TextColorSelectState::TextColorSelectState(std::optional<ColorStop> c,
                                           std::optional<std::vector<ColorStop>> cs, std::optional<double> a)
    : curColor(std::move(c))
    , curColors(std::move(cs))
    , angle(a) {}

// Out-of-range cells are clamped to a real preset, so 0 acts as 1. An opacity already held by the
// solid colour survives; a new one starts at 1.
ColorResult TextColorSelectState::tapSolid(int cell) {
    const int i = std::clamp(cell, 1, int(ColorSelectDesktopState::kSolidPresets.size()) - 1);
    if (!curColor)
        curColor = ColorStop{std::nullopt, 1.0};
    curColor->color = ColorSelectDesktopState::kSolidPresets[std::size_t(i)];
    curColors.reset();
    ColorResult r;
    r.curColor = curColor;
    r.emptyKeys << QStringLiteral("curColors");
    return r;
}

// Both stops start fully opaque. The angle held from before is reused, and is listed as empty when
// there is none.
ColorResult TextColorSelectState::tapGradient(int cell) {
    const int i = std::clamp(cell, 1, int(ColorSelectDesktopState::kGradientPresets.size()) - 1);
    const auto& [start, end] = ColorSelectDesktopState::kGradientPresets[std::size_t(i)];
    curColor.reset();
    curColors = std::vector<ColorStop>{ColorStop{start, 1.0}, ColorStop{end, 1.0}};
    ColorResult r;
    r.curColors = curColors;
    r.angle = angle;
    r.emptyKeys << QStringLiteral("curColor");
    if (!angle)
        r.emptyKeys << QStringLiteral("angle");
    return r;
}

// Gradient stops decide the mode here. A solid pick leaves the stored angle in place, so a later
// gradient preset can still use it.
ColorResult TextColorSelectState::fromPicker(const ColorResult& picked) {
    ColorResult r;
    if (picked.curColors) {
        curColor.reset();
        curColors = picked.curColors;
        angle = picked.angle;
        r.curColors = curColors;
        r.angle = angle;
        return r;
    }
    curColor = picked.curColor;
    curColors.reset();
    r.curColor = curColor;
    r.isFinal = picked.isFinal;
    return r;
}

ColorResult TextColorSelectState::confirm() const {
    ColorResult r;
    r.curColor = curColor;
    r.curColors = curColors;
    r.angle = angle;
    r.opacity = 1.0;
    // The list is fixed and doesn't depend on which values are set.
    r.emptyKeys = QStringList{"curColor", "curColors", "angle", "assetsEntity"};
    return r;
}

// Compares parsed colours rather than strings and ignores opacity, so a half-transparent preset
// colour is still marked.
bool TextColorSelectState::solidMarked(int cell) const {
    if (!curColor || cell < 1 || cell >= int(ColorSelectDesktopState::kSolidPresets.size()))
        return false;
    return StringUtil::hexToColor(curColor->color.value_or(QString())) ==
           StringUtil::hexToColor(ColorSelectDesktopState::kSolidPresets[std::size_t(cell)]);
}

// Looks at the first two stops and needs both to match in order; a swapped preset is not marked as
// that preset.
bool TextColorSelectState::gradientMarked(int cell) const {
    if (!curColors || curColors->size() < 2 || cell < 1 ||
        cell >= int(ColorSelectDesktopState::kGradientPresets.size()))
        return false;
    const auto& [start, end] = ColorSelectDesktopState::kGradientPresets[std::size_t(cell)];
    return StringUtil::hexToColor((*curColors)[0].color.value_or(QString())) ==
               StringUtil::hexToColor(start) &&
           StringUtil::hexToColor((*curColors)[1].color.value_or(QString())) == StringUtil::hexToColor(end);
}
