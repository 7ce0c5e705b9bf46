#pragma once
#include "common/router/route_entry.h"
#include "common/router/routes_info.h"

struct LoginRoutes {
    static inline const RoutesInfo loginPage{QStringLiteral("我的"), QStringLiteral("/loginPage")};
    static inline const RoutesInfo authLoginBindPhonePage{QStringLiteral("绑定手机号"),
                                                          QStringLiteral("/authLoginBindPhonePage")};
};

// Entries of this family whose pages exist, in table order.
struct LoginPages {
    static std::vector<GetPage> pages();
};
