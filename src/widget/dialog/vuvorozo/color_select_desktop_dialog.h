#pragma once
// The desktop colour chooser, shown as an attached popover beside a colour button: solid colours,
// two-stop gradients and (for texts) textures. Every change goes to onChanged at once as its own
// copy of the result; the dialog never writes the document itself.
#include "common/base/overlay_host.h"
#include "common/base/page.h"
#include "common/utils/file_picker_util.h"
#include "widget/dialog/source/text_texture/text_texture_list_view_logic.h"
#include "widget/dialog/vuvorozo/color_picker_model.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

#include "widget/dialog/vuvorozo/color_palette_block.h"
#include "widget/dialog/vuvorozo/color_picker_slider.h"
#include "widget/ui_cupertino_sliding_segmented_control.h"
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <functional>

class DynamicBoxLogic;
class QVBoxLayout;

// Registers the icons of the colour dialogs and sheets (kept in a static library).
void initColorDialogAssets();

struct ColorSelectDesktopActions {
    // The single-picture file dialog (FilePickerUtil::selectSingleImage by default).
    std::function<QCoro::Task<Picked<FilesEntity>>()> selectSingleImage;
    // Opens the cloud picker for images (the page that shows the dialog supplies it). It closes its
    // picker, then hands over the picked, downloaded asset. Empty: "图库" does nothing.
    std::function<void(QWidget* dialog, std::function<void(AssetsEntity)> onPicked)> openGallery;
    // For the texture tab's picker.
    TextAssetPickerActions textureDeps;

    ColorSelectDesktopActions withDefaults() const;
};

class ColorSelectDesktopDialog : public Page {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const ColorResult&)>;
    static constexpr double kWidth = 240;
    static constexpr double kPadding = 14;

    // box: the editor whose texts the texture picker serves (none: no texture picker).
    ColorSelectDesktopDialog(ColorSelectOptions options, OnChanged onChanged, DynamicBoxLogic* box = nullptr,
                             ColorSelectDesktopActions deps = {}, QWidget* parent = nullptr);
    // Shows the dialog as a popover against anchor and returns it.
    static ColorSelectDesktopDialog* show(QWidget* anchor, PopoverSide side, ColorSelectOptions options,
                                          OnChanged onChanged, DynamicBoxLogic* box = nullptr,
                                          ColorSelectDesktopActions deps = {});

    ColorSelectDesktopState& state() { return m_state; }
    const ColorSelectDesktopState& state() const { return m_state; }

    // Input as the widgets deliver it (the widgets call these; tests may too).
    void chooseTab(int tab);
    void tapSolidCell(int cell);
    void tapGradientCell(int cell);
    void tapRecommendedCell(int index);
    void tapHandle(int stop);
    void tapSwap();
    void editHex(const QString& text);
    void editAngle(const QString& text);
    // A palette or slider move (isFinal false while dragging) and the end of that drag.
    void changeColor(const HsvColor& color, bool isFinal);
    void changeOpacity(double opacity, bool isFinal);
    void endDrag();
    void uploadPicture();
    void openGallery();
    void pickTexture(const AssetsEntity& asset);

    ColorPalette* palette() const { return m_block ? m_block->palette() : nullptr; }
    ColorPickerSlider* hueSlider() const { return m_block ? m_block->hueSlider() : nullptr; }
    ColorPickerSlider* opacitySlider() const { return m_block ? m_block->opacitySlider() : nullptr; }
    QLineEdit* hexField() const { return m_hex; }
    QLineEdit* angleField() const { return m_angle; }
    UiCupertinoSlidingSegmentedControl* tabBar() const { return m_tabs; }
    QWidget* textureWidget() const { return m_texture; }

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;

private:
    void send(std::optional<ColorResult> r, bool fromDrag = false);
    // Brings the kept controls and the painted parts in line with the state.
    void sync();
    void fitSize();
    // The parts of build(), top to bottom.
    void buildTitleRow(QVBoxLayout* col);
    void buildTabs(QVBoxLayout* col);
    void buildTexture(QVBoxLayout* col);
    void buildGradientRow(QVBoxLayout* col);
    void buildPaletteBlock(QVBoxLayout* col);
    void buildHexField(QVBoxLayout* col);
    void buildRecommended(QVBoxLayout* col);
    void buildSolidPresets(QVBoxLayout* col);
    void buildGradientPresets(QVBoxLayout* col);

    ColorSelectDesktopState m_state;
    ColorChanges m_changes;
    QPointer<DynamicBoxLogic> m_box;
    ColorSelectDesktopActions m_deps;
    HsvColor m_hsv; // the palette's colour, keeping the hue of greys

    // The box and its shadow as drawn for this size: a change repaints only the controls that
    // show it, and the box under them comes from here.
    QImage m_boxLook;
    QPointer<ColorPaletteBlock> m_block;
    QPointer<QLineEdit> m_hex;
    QPointer<QLineEdit> m_angle;
    QPointer<UiCupertinoSlidingSegmentedControl> m_tabs;
    QPointer<QWidget> m_texture;
    // Grids, bar, texture box: repainted on a change that changes how they look (a widget without
    // a look function: on every change). A drag over the palette marks no other preset.
    struct Painted {
        QPointer<QWidget> widget;
        std::function<QByteArray()> look;
        QByteArray shown;
    };
    void addPainted(QWidget* w, std::function<QByteArray()> look = {});
    std::vector<Painted> m_painted;
};
