#pragma once
// The palette-and-slider block of the phone colour sheet and the desktop colour dialog: the HSV
// palette, the hue slider and, when shown, the opacity slider, one under the other. It only
// shows a colour; moves go to the hooks while they happen and dragEnd when a drag ends.
#include "widget/dialog/vuvorozo/color_picker_model.h"
#include "widget/dialog/vuvorozo/color_result.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ColorPalette;
class ColorPickerSlider;
class QLineEdit;
class QVBoxLayout;

class ColorPaletteBlock : public QWidget {
    Q_OBJECT
public:
    struct Metrics {
        double width = 0; // design pixels; 0 for the layout's width
        double paletteHeight = 0;
        double sliderHeight = 0;
        double paletteGap = 0; // between the palette and the hue slider
        double opacityGap = 0; // between the hue and the opacity sliders
    };
    struct Hooks {
        std::function<void(const HsvColor&)> color; // the palette or the hue slider moved
        std::function<void(double)> opacity;        // the opacity slider moved
        std::function<void()> dragEnd;
    };

    ColorPaletteBlock(const HsvColor& hsv, double opacity, bool showOpacity, Metrics metrics, Hooks hooks,
                      QWidget* parent = nullptr);

    ColorPalette* palette() const { return m_palette; }
    ColorPickerSlider* hueSlider() const { return m_hue; }
    // Null while the opacity slider is not shown.
    ColorPickerSlider* opacitySlider() const { return m_alpha; }

    void setOpacityShown(bool shown);
    // hsv without its alpha on the palette and the hue slider, with opacity on the opacity slider.
    void showColor(const HsvColor& hsv, double opacity);

    // hsv takes the moved colour's hue, saturation and value; its alpha stays.
    static void take(HsvColor& hsv, const HsvColor& moved);
    // hsv follows the shown colour unless both give the same hex; a grey keeps hsv's hue.
    static void follow(HsvColor& hsv, const QColor& shown);
    // A chooser shows its colour: the hex field gets hexText, hsv follows shown and the block
    // shows it (the field or the block may be gone).
    static void showChosen(ColorPaletteBlock* block, QLineEdit* hex, const QString& hexText, HsvColor& hsv,
                           const QColor& shown, double opacity);

private:
    Metrics m_metrics;
    Hooks m_hooks;
    HsvColor m_shown;
    double m_opacity = 1;
    QVBoxLayout* m_column = nullptr;
    QPointer<ColorPalette> m_palette;
    QPointer<ColorPickerSlider> m_hue;
    QPointer<ColorPickerSlider> m_alpha;
    QPointer<QWidget> m_opacityGap;
};

// What a colour chooser hands on: every result at once, and a drag's last result once more,
// final, when the drag ends.
class ColorChanges {
public:
    using OnChanged = std::function<void(const ColorResult&)>;

    explicit ColorChanges(OnChanged onChanged)
        : m_onChanged(std::move(onChanged)) {}

    // Before the chooser shows r: a drag's result is kept as its last, anything else ends the drag.
    void note(const std::optional<ColorResult>& r, bool fromDrag);
    void deliver(const std::optional<ColorResult>& r) const;
    void endDrag();
    // note(r), then the chooser shows it, then deliver(r).
    void send(const std::optional<ColorResult>& r, bool fromDrag, const std::function<void()>& show);

private:
    OnChanged m_onChanged;
    std::optional<ColorResult> m_dragResult;
};
