/*
 * Holds the titles and paths of the personal pages in one place, and declares the function that
 * returns their route table. Pages take their heading from the title, as the settings page does,
 * while navigation and the table use the path, so both sides must go through these constants to
 * stay in step.
 */
#pragma once
#include "common/router/route_entry.h"
#include "common/router/routes_info.h"

// Each entry is a title followed by a path; swapping the two would still compile, as both are
// strings. The inline statics let many source files include this header and share one object per
// route.
struct MineRoutes {
    static inline const RoutesInfo mineSettingPage{QStringLiteral("设置"),
                                                   QStringLiteral("/mineSettingPage")};
    // The path is spelled with a small "i" in "userinfo", unlike the member's name, so use the
    // constant and do not retype it.
    static inline const RoutesInfo userInfoSettingPage{QStringLiteral("编辑资料"),
                                                       QStringLiteral("/userinfoSettingPage")};
    static inline const RoutesInfo userChangePhonePage{QStringLiteral("换绑手机号"),
                                                       QStringLiteral("/userChangePhonePage")};
    static inline const RoutesInfo userInfoTextEditPage{QStringLiteral("编辑用户文字信息"),
                                                        QStringLiteral("/userInfoTextEditPage")};
    static inline const RoutesInfo aboutUsPage{QStringLiteral("关于我们"), QStringLiteral("/aboutUsPage")};
    static inline const RoutesInfo officialGroupPage{QStringLiteral("官方交流群"),
                                                     QStringLiteral("/officialGroupPage")};
    static inline const RoutesInfo platformAccountManagerPage{QStringLiteral("平台账号管理"),
                                                              QStringLiteral("/platformAccountManagerPage")};
    static inline const RoutesInfo platformBindingListPage{QStringLiteral("平台账号管理列表"),
                                                           QStringLiteral("/platformBindingListPage")};
    static inline const RoutesInfo feedbackPage{QStringLiteral("意见反馈"), QStringLiteral("/feedbackPage")};
    static inline const RoutesInfo closeAccountPage{QStringLiteral("注销账号"),
                                                    QStringLiteral("/closeAccountPage")};
    static inline const RoutesInfo invitesPage{QStringLiteral("邀请好友"), QStringLiteral("/invitesPage")};
    static inline const RoutesInfo invitersPage{QStringLiteral("邀请列表"), QStringLiteral("/invitersPage")};
};

// The family's route entries, in table order ("/invitersPage" has none).
struct MinePages {
    // Returns a new vector on each call, so a caller may change its copy freely.
    static std::vector<GetPage> pages();
};
