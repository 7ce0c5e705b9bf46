#include "page/tabbar/tabbar_mine/mine_routes.h"

std::vector<GetPage> MinePages::pages() {
    return {};
}
