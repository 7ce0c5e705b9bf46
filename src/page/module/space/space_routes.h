#pragma once
#include "common/router/route_entry.h"
#include "common/router/routes_info.h"

#include <functional>

struct SpaceActions;
struct SpaceEntity;
enum class SpaceEnum;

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

// What the space's phone controllers get from outside; tests hand in fakes.
using SpaceActionsFactory = std::function<SpaceActions()>;

// The phone routes' bindings: each registers its controllers in the route's own scope. The kind
// tabs' controllers come beside the home when their tab is first shown.
struct SpaceHomeBinding {
    static void dependencies(const SpaceActionsFactory& deps);
};
struct SpaceTemplateHomeBinding {
    static void dependencies(const SpaceActionsFactory& deps);
};
// The argument is the kind (a SpaceEnum or its name); without one nothing is loaded.
struct GroupManageBinding {
    static void dependencies(const SpaceActionsFactory& deps);
};
// The argument is the map {"assetsEntity", "spaceEnum", "tags"}; without one nothing is set.
struct SpaceAssetsDetailBinding {
    static void dependencies(const SpaceActionsFactory& deps);
};

// The argument is the work's list item (a SpaceEntity); without one the page asks for id 0.
struct SpaceTemplateDetailBinding {
    static void dependencies(const SpaceActionsFactory& deps);
};
// The argument is the map {"spaceEnum", "relationId"}; each opening gets a new state.
struct SpaceShareBinding {
    static void dependencies(const SpaceActionsFactory& deps);
};

// Entries of this family whose pages exist, in table order.
struct SpacePages {
    static std::vector<GetPage> pages();
    static std::vector<GetPage> pages(SpaceActionsFactory deps);
    // The window's dialogs and sheets for the phone pages.
    static SpaceActions phoneDeps();
    // The group page is a route of its own: the kind's group tabs of the homes on screen (phone
    // pages and the main window's) are found among the router's pages and reloaded.
    static void reloadOpenGroups(SpaceEnum kind);
    // After a saved work was copied: the template quota and the group's list (-1: "全部") of the
    // template homes on screen.
    static void refreshAfterCopy(qint64 groupId);
    // A saved work's new title or cover reaches its item in the lists on screen.
    static void workChanged(const SpaceEntity& work);
};
