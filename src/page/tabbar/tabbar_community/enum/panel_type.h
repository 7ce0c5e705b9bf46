#pragma once
#include <QString>
#include <array>

// The input panel open under the comment input and the post editor.
enum class PanelType { none, keyboard, emoji };

inline QString toString(PanelType t) {
    static constexpr std::array names{"none", "keyboard", "emoji"};
    return QStringLiteral("PanelType.") + QLatin1String(names[static_cast<std::size_t>(t)]);
}
