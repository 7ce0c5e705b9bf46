/*
 * Builds the application's list of pages, where an entry joins a route path, a function that
 * creates the page and one that sets up what it depends on. The two pages named here come first,
 * followed by the lists of the feature modules in the order written.
 */
#include "app/app_pages.h"

#include "common/router/app_routes.h"
#include "page/agreement/agreements_logic.h"
#include "page/agreement/agreements_page.h"
#include "page/login/login_routes.h"
#include "page/module/space/space_routes.h"
#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_page.h"
#include "page/tabbar/tabbar_home/home_routes.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tool/tool_routes.h"

std::vector<GetPage> AppPages::pages() {
    std::vector<GetPage> out{
        GetPage{AppRoutes::tabBarPage.path, [] { return new HomeDesktopPage; },
                [] { HomeDesktopBinding::dependencies(); }},
        GetPage{AppRoutes::agreementsPage.path, [] { return new AgreementsPage; },
                [] { AgreementsBinding::dependencies(); }},
    };
    // The loop variable is a copy of a module's list, so its entries can be moved out.
    for (auto list : {ToolPages::pages(), LoginPages::pages(), MinePages::pages(), HomePages::pages(),
                      VuvoRozoPages::pages(), CommunityPages::pages(), SpacePages::pages()})
        for (auto& p : list)
            out.push_back(std::move(p));
    return out;
}
