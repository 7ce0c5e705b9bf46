/*
 * Lists the login routes as page entries; each holds a path, a factory that makes a new page per
 * call, and a callback for its dependencies.
 */
#include "page/login/auth_login_bind_phone_page.h"
#include "page/login/login_page.h"
#include "page/login/login_routes.h"

std::vector<GetPage> LoginPages::pages() {
    return {
        GetPage{LoginRoutes::loginPage.path,
                [] { return new LoginPage; },
                [] { LoginBinding::dependencies(); },
                {},
                Transition::downToUp},
        GetPage{LoginRoutes::authLoginBindPhonePage.path, [] { return new AuthLoginBindPhonePage; },
                [] { AuthLoginBindPhoneBinding::dependencies(); }},
    };
}
