/*
 * Names the titles and paths of the card pages and declares the list that ties them to page
 * factories and bindings. The editors also compare their path with the current route before
 * leaving it.
 */
#pragma once
#include "common/router/route_entry.h"
#include "common/router/routes_info.h"

struct VuvoRozoRoutes {
    static inline const RoutesInfo cardDraftsPage{QStringLiteral("草稿箱"),
                                                  QStringLiteral("/cardDraftsPage")};
    static inline const RoutesInfo vuvoRozoEditPage{QStringLiteral("编辑"),
                                                    QStringLiteral("/vuvoRozoEditPage")};
    static inline const RoutesInfo vuvoRozoAddPage{QStringLiteral("添加"),
                                                   QStringLiteral("/vuvoRozoAddPage")};
};

// Entries of this family whose pages exist, in table order.
struct VuvoRozoPages {
    // Builds a new list on each call and installs the desktop order panels as a side effect.
    static std::vector<GetPage> pages();
};
