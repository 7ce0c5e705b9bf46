#include "page/module/space/space_routes.h"

std::vector<GetPage> SpacePages::pages() {
    return {};
}
