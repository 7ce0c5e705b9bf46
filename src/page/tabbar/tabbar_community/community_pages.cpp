#include "page/tabbar/tabbar_community/community_routes.h"

std::vector<GetPage> CommunityPages::pages() {
    return {};
}
