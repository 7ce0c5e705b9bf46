#pragma once
#include <QString>
#include <array>

// The tabs of the community page; the post list picks its endpoint by the index.
enum class TabType { articles, newest, hots, favorites };

inline QString toString(TabType t) {
    static constexpr std::array names{"articles", "newest", "hots", "favorites"};
    return QStringLiteral("TabType.") + QLatin1String(names[static_cast<std::size_t>(t)]);
}
