#include "page/login/login_routes.h"

std::vector<GetPage> LoginPages::pages() {
    return {};
}
