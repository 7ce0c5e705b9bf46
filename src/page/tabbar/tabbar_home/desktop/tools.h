#pragma once
// The tool entries of the main window's menu; a value's name is the menu value of its entry.
#include <QString>
#include <array>
#include <optional>

enum class Tools { create_canvas, video_extraction, text_extraction, saw_puzzle, matting, sort };

namespace ToolsNames {
inline constexpr std::array<Tools, 6> all{Tools::create_canvas,   Tools::video_extraction,
                                          Tools::text_extraction, Tools::saw_puzzle,
                                          Tools::matting,         Tools::sort};
inline QString name(Tools t) {
    switch (t) {
    case Tools::create_canvas:
        return QStringLiteral("create_canvas");
    case Tools::video_extraction:
        return QStringLiteral("video_extraction");
    case Tools::text_extraction:
        return QStringLiteral("text_extraction");
    case Tools::saw_puzzle:
        return QStringLiteral("saw_puzzle");
    case Tools::matting:
        return QStringLiteral("matting");
    case Tools::sort:
        return QStringLiteral("sort");
    }
    return {};
}
// "Tools." followed by the name.
inline QString toString(Tools t) {
    return QStringLiteral("Tools.") + name(t);
}
inline std::optional<Tools> fromName(const QString& value) {
    for (Tools t : all)
        if (name(t) == value)
            return t;
    return std::nullopt;
}
} // namespace ToolsNames
