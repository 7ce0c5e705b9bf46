#pragma once
// The working state of the desktop colour dialog, one per opening: the tab, the solid colour, the
// gradient stops with the selected one, the texture, the angle and the two field texts. Every
// edit returns the map to send, if any; the dialog only draws this state and forwards input.
#include "widget/dialog/vuvorozo/color_result.h"

#include <QColor>
#include <QList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// What an opener passes to the dialog.
struct ColorSelectOptions {
    ColorStop curColor;
    std::optional<std::vector<ColorStop>> curColors; // absent: no gradient
    std::optional<double> angle;
    std::optional<AssetsEntity> assetsEntity;
    std::vector<std::vector<QString>> recommendedColors;
    bool onlyColor = false;
    bool settingImg = false;
    bool showClearColor = false;
    bool isStroke = false;
};

class ColorSelectDesktopState {
public:
    enum Tab { solidTab = 0, gradientTab = 1, textureTab = 2 };
    static constexpr int kMaxTextLength = 7;
    // Cell 0 is the no-colour cell (an empty text).
    static const std::array<QString, 28> kSolidPresets;
    // Cell 0 (two transparent colours) is never shown.
    static const std::array<std::pair<QString, QString>, 28> kGradientPresets;

    explicit ColorSelectDesktopState(ColorSelectOptions options);
    const ColorSelectOptions& options() const { return m_options; }

    int tab = solidTab;
    ColorStop solid;
    std::vector<ColorStop> stops; // at least two
    int selectedStop = 0;         // 0 or 1
    std::optional<AssetsEntity> texture;
    double angle = 0;
    QString hexText;
    QString angleText;

    void initColor();
    void initGradient();
    void initImage();
    bool isNoColor() const;
    bool stopsColored() const;
    // The colour and opacity the palette and sliders show (opacity clamped to 0..1).
    QColor currColor() const;
    double currOpacity() const;
    ColorResult solidMap(bool isFinal = true) const;
    ColorResult gradientMap(bool isFinal = true) const;

    // The tabs shown, none with onlyColor.
    QList<int> tabs() const;
    void selectTab(int t);
    // The solid cells shown (cell 0 only with showClearColor) and the recommended entries shown.
    QList<int> solidCells() const;
    QList<int> recommendedShown() const;

    std::optional<ColorResult> tapSolidPreset(int cell);
    std::optional<ColorResult> tapGradientPreset(int cell);
    std::optional<ColorResult> tapRecommended(int index);
    void tapHandle(int stop);
    std::optional<ColorResult> swapStops();
    // A palette or hue change, and an opacity change (0..1); isFinal false during a drag.
    std::optional<ColorResult> changeColor(const QColor& color, bool isFinal = true);
    std::optional<ColorResult> changeOpacity(double opacity, bool isFinal = true);
    // The fields' input filters: the text a field keeps when an edit turns old into edited.
    static QString filterAngleText(const QString& old, const QString& edited);
    static QString filterHexText(const QString& old, const QString& edited);
    // A changed field text (already filtered). setHexText may put the "#" back into hexText.
    std::optional<ColorResult> setAngleText(const QString& text);
    std::optional<ColorResult> setHexText(const QString& text);
    // A texture from the picker, an uploaded file or the gallery.
    std::optional<ColorResult> pickTexture(AssetsEntity asset);

    bool solidMarked(int cell) const;
    bool gradientMarked(int cell) const;
    bool recommendedMarked(int index) const;

private:
    QString stopText(int i) const;
    ColorSelectOptions m_options;
};
