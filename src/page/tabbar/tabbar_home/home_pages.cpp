/*
 * Ties the route paths of the phone home and the card search to a page factory and to the binding
 * call that sets up dependencies.
 */
#include "page/tabbar/tabbar_home/card_search/card_search_page.h"
#include "page/tabbar/tabbar_home/home_routes.h"
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_page.h"

std::vector<GetPage> HomePages::pages() {
    return {
        GetPage{HomeRoutes::tabBarHomePage.path, [] { return new TabbarHomePage; },
                [] { TabbarHomeBinding::dependencies(); }},
        GetPage{HomeRoutes::cardSearchPage.path, [] { return new CardSearchPage; },
                [] { CardSearchBinding::dependencies(); }},
    };
}
