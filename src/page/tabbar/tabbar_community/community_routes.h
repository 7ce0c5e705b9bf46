/*
 * Keeps the titles and paths of the community pages in one place, so that the route table and the
 * pages pushed with an argument use the same strings. The inline constants can be included from
 * several sources and remain single objects.
 */
#pragma once
#include "common/router/route_entry.h"
#include "common/router/routes_info.h"

// Three entries share the title "朋友圈", so only the path tells them apart and each path has to stay
// unique.
struct CommunityRoutes {
    static inline const RoutesInfo tabBarCommunityPage{QStringLiteral("朋友圈"),
                                                       QStringLiteral("/tabBarCommunityPage")};
    static inline const RoutesInfo messageListPage{QStringLiteral("消息"),
                                                   QStringLiteral("/messageListPage")};
    static inline const RoutesInfo contentAddPage{QStringLiteral("朋友圈"),
                                                  QStringLiteral("/contentAddPage")};
    static inline const RoutesInfo momentTagListPage{QStringLiteral("话题列表"),
                                                     QStringLiteral("/momentTagListPage")};
    static inline const RoutesInfo articlesDetailPage{QStringLiteral("看点详情"),
                                                      QStringLiteral("/articlesDetailPage")};
    static inline const RoutesInfo likesReceivedPage{QStringLiteral("收到的赞"),
                                                     QStringLiteral("/likesReceivedPage")};
    static inline const RoutesInfo commentDetailPage{QStringLiteral("详情"),
                                                     QStringLiteral("/commentDetailPage")};
    static inline const RoutesInfo momentTagDetailListPage{QStringLiteral("话题详情列表"),
                                                           QStringLiteral("/momentTagDetailListPage")};
    static inline const RoutesInfo myContentListPage{QStringLiteral("朋友圈"),
                                                     QStringLiteral("/myContentListPage")};
};

// The registered routes of this family, in table order; also fills the navigation table of the
// pages pushed as objects.
struct CommunityPages {
    // Call this before anything opens a page through CommunityNav, whose open returns false for a
    // slot that is still empty.
    static std::vector<GetPage> pages();
};
