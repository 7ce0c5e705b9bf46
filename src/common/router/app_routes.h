/*
 * Titles and paths of two routes; TokenInterceptors uses tabBarPage.path when a login expires.
 */
#pragma once
#include "common/router/routes_info.h"

struct AppRoutes {
    static inline const RoutesInfo tabBarPage{QStringLiteral("主页选项卡"), QStringLiteral("/tabBarPage")};
    static inline const RoutesInfo agreementsPage{QStringLiteral("协议"), QStringLiteral("/agreementsPage")};
};
