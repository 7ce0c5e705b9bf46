#include "page/module/space/space_routes.h"

#include "common/router/router.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_home/space_route_args.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "page/module/space/space_phone/edit_order_dialog.h"
#include "page/module/space/space_phone/group_manage_page.h"
#include "page/module/space/space_phone/space_assets_detail_page.h"
#include "page/module/space/space_phone/space_home_page.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template_home/space_template_home_desktop_page.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog.h"

#include <QSet>

namespace {
// The arguments of the route being opened (its binding runs after it was pushed).
QVariant spaceRouteArguments() {
    Router* r = Router::instance();
    return r ? r->arguments() : QVariant();
}
} // namespace

void SpaceHomeBinding::dependencies(const SpaceDepsFactory& deps) {
    if (!Get::isRegistered<SpaceHomeLogic>())
        Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(deps()));
}

void SpaceTemplateHomeBinding::dependencies(const SpaceDepsFactory& deps) {
    if (!Get::isRegistered<SpaceTemplateHomeLogic>())
        Get::put<SpaceTemplateHomeLogic>(std::make_unique<SpaceTemplateHomeLogic>(deps()));
}

void GroupManageBinding::dependencies(const SpaceDepsFactory& deps) {
    auto& logic =
        Get::put<GroupManageLogic>(std::make_unique<GroupManageLogic>(SpaceDeps::withDefaults(deps())));
    if (const std::optional<SpaceEnum> kind = SpaceRouteArgs::kindOf(spaceRouteArguments()))
        logic.open(*kind);
}

void SpaceAssetsDetailBinding::dependencies(const SpaceDepsFactory& deps) {
    auto& logic = Get::put<SpaceAssetsDetailLogic>(
        std::make_unique<SpaceAssetsDetailLogic>(SpaceDeps::withDefaults(deps())));
    if (std::optional<SpaceAssetDetailRequest> request = SpaceRouteArgs::detailOf(spaceRouteArguments()))
        logic.takeArguments(std::move(*request));
}

void SpacePages::reloadOpenGroups(SpaceEnum kind) {
    Router* r = Router::instance();
    if (!r)
        return;
    QSet<SpaceGroupTabsLogic*> tabs;
    auto add = [&tabs](SpaceGroupTabsLogic* tab) {
        if (tab)
            tabs.insert(tab);
    };
    if (kind == SpaceEnum::space_template) {
        for (auto* p : r->findChildren<SpaceTemplateHomePage*>())
            add(p->homeLogic() ? p->homeLogic()->templateLogic() : nullptr);
        for (auto* p : r->findChildren<SpaceTemplateHomeDesktopPage*>())
            add(p->homeLogic() ? p->homeLogic()->templateLogic() : nullptr);
    } else {
        for (auto* p : r->findChildren<SpaceHomePage*>())
            add(p->homeLogic() ? SpaceAssetTabLogic::tabOf(*p->homeLogic(), kind) : nullptr);
        for (auto* p : r->findChildren<SpaceHomeDesktopPage*>())
            add(p->homeLogic() ? SpaceAssetTabLogic::tabOf(*p->homeLogic(), kind) : nullptr);
    }
    for (SpaceGroupTabsLogic* tab : std::as_const(tabs))
        tab->getSpaceCollections();
}

SpaceDeps SpacePages::phoneDeps() {
    SpaceDeps d = SpaceHomeDesktopPage::desktopDeps();
    d.reloadOpenGroups = &SpacePages::reloadOpenGroups;
    d.openEditOrderDialog = [](SpaceEditOrder home) { EditOrderDialog::open(std::move(home)); };
    d.openTemplateDetail = [](SpaceEntity work, std::function<void(SpaceEntity)> onChanged) {
        SpaceDetailDesktopDialog::show(work, [onChanged](const SpaceEntity& changed) {
            if (onChanged)
                onChanged(changed);
        });
    };
    return d;
}

std::vector<GetPage> SpacePages::pages() {
    return pages(&SpacePages::phoneDeps);
}

std::vector<GetPage> SpacePages::pages(SpaceDepsFactory deps) {
    auto login = std::make_shared<CheckLoginMiddleWare>();
    // "/spaceDetailPage" and "/spaceSharePage" come with their pages
    return {
        GetPage{SpaceRoutes::spacePage.path,
                [] { return new SpaceHomePage; },
                [deps] { SpaceHomeBinding::dependencies(deps); },
                {login}},
        GetPage{SpaceRoutes::groupManagePage.path, [] { return new GroupManagePage; },
                [deps] { GroupManageBinding::dependencies(deps); }},
        GetPage{SpaceRoutes::spaceTemplateHomePage.path,
                [] { return new SpaceTemplateHomePage; },
                [deps] { SpaceTemplateHomeBinding::dependencies(deps); },
                {login}},
        GetPage{SpaceRoutes::spaceAssetsDetailPage.path, [] { return new SpaceAssetsDetailPage; },
                [deps] { SpaceAssetsDetailBinding::dependencies(deps); }},
    };
}
