#pragma once
// The working state of the phone layout's sheets: the angle and transparency sheets and the two
// colour sheets. Each edit returns what the sheet reports, if anything.
#include "widget/dialog/vuvorozo/color_result.h"

#include <QColor>
#include <optional>
#include <vector>

// The angle sheet: a slider from 0 to 360 whose value is raised to a whole number.
struct AngleSettingState {
    double angle = 0;

    // A slider change; returns the angle to report.
    double slide(double v);
    // The value box ("0.0", "46.0", a passed 12.5 as "12.5").
    QString valueText() const;
};

// The transparency sheet: a percent slider and a number field over an opacity 0..1.
struct TransparencySettingState {
    explicit TransparencySettingState(double opening);
    double opening = 1;
    double opacity = 1;
    QString opacityController; // the field's text

    // The slider's position, 0..100.
    double sliderValue() const;
    // A slider change; returns the opacity to report.
    double slide(double v);
    // A change of the field's text: reports nothing, may rewrite the text ("100").
    void editText(const QString& text);
};

// The palette sheet: a solid colour or a two-stop gradient.
class ColorPickerState {
public:
    ColorPickerState(std::optional<ColorStop> curColor, std::optional<std::vector<ColorStop>> curColors,
                     bool isGradient, std::optional<double> angle);

    bool isGradient = false;
    ColorStop solid;
    std::vector<ColorStop> stops; // two or more
    int selectedStop = 0;
    double angle = 0;
    QColor selectColor;
    double opacity = 1;
    QString hexText;

    // What the sheet sends: the solid map itself (as curColor) or the stops with the angle.
    ColorResult result(bool isFinal = true) const;
    void tapKnob(int stop);
    ColorResult swapStops();
    ColorResult setAngle(double a);
    ColorResult changeColor(const QColor& c, bool isFinal = true);
    std::optional<ColorResult> changeOpacity(double v, bool isFinal = true);
    // The hex field's filter and a changed (filtered) text.
    static QString filterHexText(const QString& edited);
    std::optional<ColorResult> setHexText(const QString& text);

private:
    ColorStop& target();
};

// The phone colour sheet: preset colours and gradients, each tab opening the palette sheet.
class TextColorSelectState {
public:
    TextColorSelectState(std::optional<ColorStop> curColor, std::optional<std::vector<ColorStop>> curColors,
                         std::optional<double> angle);

    std::optional<ColorStop> curColor;
    std::optional<std::vector<ColorStop>> curColors;
    std::optional<double> angle;
    int tab = 0;

    // Cells 1..27 of the presets (cell 0 opens the palette sheet).
    ColorResult tapSolid(int cell);
    ColorResult tapGradient(int cell);
    // A map from the palette sheet in solid or in gradient mode.
    ColorResult fromPicker(const ColorResult& picked);
    // The confirm icon: the whole state under all five keys.
    ColorResult confirm() const;
    bool solidMarked(int cell) const;
    bool gradientMarked(int cell) const;
};
