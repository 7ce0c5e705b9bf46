/*
 * Builds the colour data that needs computing or a container: the two shadow lists and the table
 * of selectable themes. A shadow colour is packed from an opacity and a base colour, and a theme
 * comes from a list of ten shades that a local helper files under their levels. These lists are
 * function statics, built on the first call and shared by reference afterwards.
 */
#include "res/ui_colors.h"

#include <cmath>

int alphaOf(double opacity) {
    // For example 0.08 gives 20.4, which rounds to 20. The opacity isn't clamped, so it must lie
    // within 0 to 1 to give a valid channel value.
    return static_cast<int>(std::round(255.0 * opacity));
}

namespace {
ColorSwatch swatch(QRgb primary, std::initializer_list<QRgb> shades) {
    // Shades are matched to these levels by position, so a list must run from 50 up to 900 and
    // hold at most ten entries. For a level left out, shade() returns the primary.
    static constexpr int levels[] = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900};
    ColorSwatch s;
    s.primary = QColor::fromRgba(primary);
    int i = 0;
    for (QRgb c : shades)
        s.shades[levels[i++]] = QColor::fromRgba(c);
    return s;
}
} // namespace

const std::vector<BoxShadow>& UiColors::blackShadowDesktop() {
    // alphaOf(0.08) is 20, or 0x14, so shifting it above the low 24 bits of shadowBase packs
    // 0x14022560.
    static const std::vector<BoxShadow> s{
        {QColor::fromRgba((static_cast<QRgb>(alphaOf(0.08)) << 24) | (shadowBase & 0xFFFFFF)), QPointF(0, 2),
         10, 0}};
    return s;
}

const std::vector<BoxShadow>& UiColors::blackShadowDesktop2() {
    static const std::vector<BoxShadow> s{{QColor::fromRgba(0x1A000000), QPointF(0, 0), 4, 0}};
    return s;
}

const std::vector<ThemeColorEntry>& UiColors::themeColorSupport() {
    // Add new themes at the end, since inserting one shifts the index of those after it.
    static const std::vector<ThemeColorEntry> t{
        {swatch(0xFF1965E5, {0xFFBBD2EF, 0xFFA2C5EF, 0xFF87B2E8, 0xFF7BADEA, 0xFF6FA9F1, 0xFF5C9EF1,
                             0xFF4A92EA, 0xFF3A7BCB, 0xFF2870C9, 0xFF186DD7}),
         QStringLiteral("主题蓝")},
        {swatch(0xFF2196F3, {0xFFE3F2FD, 0xFFBBDEFB, 0xFF90CAF9, 0xFF64B5F6, 0xFF42A5F5, 0xFF2196F3,
                             0xFF1E88E5, 0xFF1976D2, 0xFF1565C0, 0xFF0D47A1}),
         QStringLiteral("冷漠之蓝")},
        {swatch(0xFF3F51B5, {0xFFE8EAF6, 0xFFC5CAE9, 0xFF9FA8DA, 0xFF7986CB, 0xFF5C6BC0, 0xFF3F51B5,
                             0xFF3949AB, 0xFF303F9F, 0xFF283593, 0xFF1A237E}),
         QStringLiteral("无限之靛")},
        {swatch(0xFFF44336, {0xFFFFEBEE, 0xFFFFCDD2, 0xFFEF9A9A, 0xFFE57373, 0xFFEF5350, 0xFFF44336,
                             0xFFE53935, 0xFFD32F2F, 0xFFC62828, 0xFFB71C1C}),
         QStringLiteral("毁灭之红")},
        {swatch(0xFFFF9800, {0xFFFFF3E0, 0xFFFFE0B2, 0xFFFFCC80, 0xFFFFB74D, 0xFFFFA726, 0xFFFF9800,
                             0xFFFB8C00, 0xFFF57C00, 0xFFEF6C00, 0xFFE65100}),
         QStringLiteral("愤怒之橙")},
        {swatch(0xFFFFEB3B, {0xFFFFFDE7, 0xFFFFF9C4, 0xFFFFF59D, 0xFFFFF176, 0xFFFFEE58, 0xFFFFEB3B,
                             0xFFFDD835, 0xFFFBC02D, 0xFFF9A825, 0xFFF57F17}),
         QStringLiteral("警告之黄")},
        {swatch(0xFF4CAF50, {0xFFE8F5E9, 0xFFC8E6C9, 0xFFA5D6A7, 0xFF81C784, 0xFF66BB6A, 0xFF4CAF50,
                             0xFF43A047, 0xFF388E3C, 0xFF2E7D32, 0xFF1B5E20}),
         QStringLiteral("伪装之绿")},
        {swatch(0xFF9C27B0, {0xFFF3E5F5, 0xFFE1BEE7, 0xFFCE93D8, 0xFFBA68C8, 0xFFAB47BC, 0xFF9C27B0,
                             0xFF8E24AA, 0xFF7B1FA2, 0xFF6A1B9A, 0xFF4A148C}),
         QStringLiteral("神秘之紫")},
        {swatch(0xFF2D2D2D, {0xFF8A8A8A, 0xFF747474, 0xFF616161, 0xFF484848, 0xFF3D3D3D, 0xFF2D2D2D,
                             0xFF252525, 0xFF141414, 0xFF050505, 0xFF000000}),
         QStringLiteral("归宿之黑")},
    };
    return t;
}
