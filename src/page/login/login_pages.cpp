#include "page/login/login_page.h"
#include "page/login/login_routes.h"

std::vector<GetPage> LoginPages::pages() {
    return {
        GetPage{LoginRoutes::loginPage.path,
                [] { return new LoginPage; },
                [] { LoginBinding::dependencies(); },
                {},
                Transition::downToUp},
    };
}
