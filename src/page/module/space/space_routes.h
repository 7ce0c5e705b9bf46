#pragma once
#include "common/router/route_entry.h"
#include "common/router/routes_info.h"

struct SpaceRoutes {
    static inline const RoutesInfo spacePage{QStringLiteral("存储空间"), QStringLiteral("/spacePage")};
    static inline const RoutesInfo groupManagePage{QStringLiteral("管理分组"),
                                                   QStringLiteral("/groupManagePage")};
    static inline const RoutesInfo spaceTemplateHomePage{QStringLiteral("我的空间"),
                                                         QStringLiteral("/spaceTemplateHomePage")};
    static inline const RoutesInfo spaceTemplateDetailPage{QStringLiteral("空间详情"),
                                                           QStringLiteral("/spaceDetailPage")};
    static inline const RoutesInfo spaceAssetsDetailPage{QStringLiteral("素材详情"),
                                                         QStringLiteral("/spaceAssetsDetailPage")};
    static inline const RoutesInfo spaceSharePage{QStringLiteral("分享"), QStringLiteral("/spaceSharePage")};
};

// Entries of this family whose pages exist, in table order.
struct SpacePages {
    static std::vector<GetPage> pages();
};
