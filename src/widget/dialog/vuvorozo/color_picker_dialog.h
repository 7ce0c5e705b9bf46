#pragma once
// The phone palette sheet: an HSV palette, hue and opacity sliders and a hex field for a solid
// colour, or a stop editor with swap and angle buttons for a two-stop gradient. Every change is
// sent at once; both title icons only close the sheet.
#include "widget/dialog/vuvorozo/color_picker_model.h"
#include "widget/dialog/vuvorozo/color_sheet_states.h"

#include "widget/dialog/vuvorozo/color_palette_block.h"
#include "widget/dialog/vuvorozo/color_picker_slider.h"
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>

class ColorPickerDialog : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const ColorResult&)>;
    ColorPickerDialog(std::optional<ColorStop> curColor, std::optional<std::vector<ColorStop>> curColors,
                      bool isGradient, std::optional<double> angle, OnChanged onChanged,
                      QWidget* parent = nullptr);
    // Shown at the bottom of the window over a transparent barrier.
    static ColorPickerDialog* show(std::optional<ColorStop> curColor,
                                   std::optional<std::vector<ColorStop>> curColors, bool isGradient,
                                   std::optional<double> angle, OnChanged onChanged);

    const ColorPickerState& state() const { return m_state; }
    ColorPalette* palette() const { return m_block ? m_block->palette() : nullptr; }
    ColorPickerSlider* hueSlider() const { return m_block ? m_block->hueSlider() : nullptr; }
    ColorPickerSlider* opacitySlider() const { return m_block ? m_block->opacitySlider() : nullptr; }
    QLineEdit* hexField() const { return m_hex; }

    void tapKnob(int stop);
    void tapSwap();
    void openAngle();
    void setAngle(double a);
    void changeColor(const HsvColor& c, bool isFinal);
    void changeOpacity(double v, bool isFinal);
    void endDrag();
    void editHex(const QString& text);
    void close();

private:
    void send(std::optional<ColorResult> r, bool fromDrag = false);
    void sync();

    ColorPickerState m_state;
    ColorChanges m_changes;
    HsvColor m_hsv;
    QPointer<ColorPaletteBlock> m_block;
    QPointer<QLineEdit> m_hex;
    QPointer<QWidget> m_stopRow;
    int m_overlayId = 0;
};
