#include "page/module/space/space_routes.h"

#include "common/router/router.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_home/space_route_args.h"
#include "page/module/space/space_phone/edit_order_dialog.h"
#include "page/module/space/space_phone/group_manage_page.h"
#include "page/module/space/space_phone/space_assets_detail_page.h"
#include "page/module/space/space_phone/space_home_page.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog.h"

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

SpaceDeps SpacePages::phoneDeps() {
    SpaceDeps d = SpaceHomeDesktopPage::desktopDeps();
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
