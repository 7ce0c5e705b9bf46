#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"

std::vector<GetPage> VuvoRozoPages::pages() {
    return {};
}
