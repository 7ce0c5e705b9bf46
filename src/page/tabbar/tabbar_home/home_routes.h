#pragma once
#include "common/router/route_entry.h"
#include "common/router/routes_info.h"

struct HomeRoutes {
    static inline const RoutesInfo tabBarHomePage{QStringLiteral("首页"), QStringLiteral("/tabBarHomePage")};
    static inline const RoutesInfo cardSearchPage{QStringLiteral("卡片搜索"),
                                                  QStringLiteral("/cardSearchPage")};
};

// Entries of this family whose pages exist, in table order.
struct HomePages {
    static std::vector<GetPage> pages();
};
