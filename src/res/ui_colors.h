#pragma once
// Shared colours: the palette, the two desktop shadows and the selectable theme swatches.
#include <QColor>
#include <QPointF>
#include <QString>
#include <map>
#include <vector>

struct BoxShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;
    bool operator==(const BoxShadow&) const = default;
};

// A primary colour with its shades 50..900.
struct ColorSwatch {
    QColor primary;
    std::map<int, QColor> shades;
    QColor shade(int level) const {
        auto it = shades.find(level);
        return it == shades.end() ? primary : it->second;
    }
    bool operator==(const ColorSwatch& o) const { return primary == o.primary && shades == o.shades; }
};

struct ThemeColorEntry {
    ColorSwatch swatch;
    QString name;
};

// Alpha of an opacity p: round(255 × p), halves away from zero.
int alphaOf(double opacity);

struct UiColors {
    static constexpr QRgb mainText = 0xFF333333;
    static constexpr QRgb hintText = 0xFF99999A;
    static constexpr QRgb secondaryText = 0xFF66666A;
    static constexpr QRgb secondaryTextDark = 0xFF50505A;
    static constexpr QRgb greyText = 0xFF646464;
    static constexpr QRgb greyText2 = 0xFF6A6A6A;
    static constexpr QRgb lightGreyText = 0xFFB2B2B2;
    static constexpr QRgb white = 0xFFFFFFFF;
    static constexpr QRgb defaultTheme = 0xFF1965E5;
    static constexpr QRgb themeLightTint = 0x1F1965E5;
    static constexpr QRgb border = 0xFFD5D5DA;
    static constexpr QRgb lightFill = 0xFFF1F2F4;
    static constexpr QRgb lightFill2 = 0xFFF2F2F6;
    static constexpr QRgb panelFill = 0xFFF8F8FA;
    static constexpr QRgb hoverFill1 = 0xFFF2F4F8;
    static constexpr QRgb hoverFill2 = 0xFFF4F6FB;
    static constexpr QRgb pressedFill = 0xFFE1E1E6;
    static constexpr QRgb shadowBase = 0xFF022560;
    static constexpr QRgb switchTrackOff = 0xFFE5E5EA;
    static constexpr QRgb themeShadow = 0xFFDEDEDE;
    static constexpr QRgb checkBoxBorder = 0xFF959595;

    static const std::vector<BoxShadow>& blackShadowDesktop();
    static const std::vector<BoxShadow>& blackShadowDesktop2();
    // Ordered: the position of an entry is the theme index.
    static const std::vector<ThemeColorEntry>& themeColorSupport();
};
