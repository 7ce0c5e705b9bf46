#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_page.h"

std::vector<GetPage> MinePages::pages() {
    return {
        GetPage{MineRoutes::userChangePhonePage.path, [] { return new UserChangePhonePage; },
                [] { UserChangePhoneBinding::dependencies(); }},
    };
}
