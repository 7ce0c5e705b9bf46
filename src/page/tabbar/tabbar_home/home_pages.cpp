#include "page/tabbar/tabbar_home/home_routes.h"

std::vector<GetPage> HomePages::pages() {
    return {};
}
