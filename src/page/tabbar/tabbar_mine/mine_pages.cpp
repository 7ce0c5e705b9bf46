/*
 * Connects the personal pages to the app's router. One half fills a MineNavigator with lambdas
 * that open, pop and confirm; the other lists the route entries, each joining a path to a page
 * factory and to the binding that registers what the page needs. Controllers see only the
 * navigator, so they open pages by path and need not include the page classes. Both halves take
 * their paths from the shared route constants, which is what makes an opened path match its entry.
 */
#include "common/router/app_routes.h"
#include "common/router/router.h"
#include "page/login/login_routes.h"
#include "page/tabbar/tabbar_mine/about_us/about_us_page.h"
#include "page/tabbar/tabbar_mine/close_account/close_account_page.h"
#include "page/tabbar/tabbar_mine/feedback/feedback_page.h"
#include "page/tabbar/tabbar_mine/invites/invites_page.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/mine_setting/mine_setting_page.h"
#include "page/tabbar/tabbar_mine/official_group/official_group_page.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_account_manager_page.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_binding_list/platform_binding_list_page.h"
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_page.h"
#include "page/tabbar/tabbar_mine/user_info_edit/user_info_edit_page.h"
#include "widget/dialog/common/normal_dialog.h"

MineNavigator MineNavigator::router() {
    MineNavigator n;
    // The router is looked up on every call rather than captured, so a navigator may be made
    // before the router exists and may be kept after it is gone. Without a router the call does
    // nothing, and onReturn does not run either.
    n.toNamed = [](const QString& route, const QVariant& arguments, std::function<void()> onReturn) {
        Router* r = Router::instance();
        if (!r)
            return;
        Router::ResultCallback cb;
        // The wrapper drops the result of the popped page, since onReturn takes no argument.
        // Without onReturn the callback stays empty, so the router is not given a wrapper around
        // an empty function, whose call would throw.
        if (onReturn)
            cb = [onReturn](const QVariant&) { onReturn(); };
        r->toNamed(route, arguments, std::move(cb));
    };
    n.back = [] {
        if (Router* r = Router::instance())
            r->pop();
    };
    n.backToMain = [] {
        // The main window is recognised by its route path, so the predicate must compare with the
        // same constant under which that page is opened.
        if (Router* r = Router::instance())
            r->until([](const QString& name) { return name == AppRoutes::tabBarPage.path; });
    };
    n.confirm = [](const QString& title, const QString& content, std::function<void()> onConfirm) {
        DesktopDialogValues v;
        v.title = title;
        v.content = content;
        v.cancelText = QStringLiteral("取消");
        v.confirmText = QStringLiteral("确定");
        // Only the confirm side carries an action here; cancelling has no callback, so a caller is
        // not told of it.
        v.onConfirm = std::move(onConfirm);
        NormalDialog::show(std::move(v));
    };
    return n;
}

std::vector<GetPage> MinePages::pages() {
    // The lambdas delay the work: building this table creates no page and runs no binding. A new
    // page needs a path constant, a factory and its binding here. The invites entry also carries a
    // login check, built with the login page's path, while the other entries have no middleware.
    return {
        GetPage{MineRoutes::mineSettingPage.path, [] { return new MineSettingPage; },
                [] { MineSettingBinding::dependencies(); }},
        GetPage{MineRoutes::userInfoSettingPage.path, [] { return new UserInfoEditPage; },
                [] { UserInfoEditBinding::dependencies(); }},
        GetPage{MineRoutes::userChangePhonePage.path, [] { return new UserChangePhonePage; },
                [] { UserChangePhoneBinding::dependencies(); }},
        GetPage{MineRoutes::userInfoTextEditPage.path, [] { return new UserInfoTextEditPage; },
                [] { UserInfoTextEditBinding::dependencies(); }},
        GetPage{MineRoutes::aboutUsPage.path, [] { return new AboutUsPage; },
                [] { AboutUsBinding::dependencies(); }},
        GetPage{MineRoutes::officialGroupPage.path, [] { return new OfficialGroupPage; },
                [] { OfficialGroupBinding::dependencies(); }},
        GetPage{MineRoutes::platformAccountManagerPage.path, [] { return new PlatformAccountManagerPage; },
                [] { PlatformAccountManagerBinding::dependencies(); }},
        GetPage{MineRoutes::platformBindingListPage.path, [] { return new PlatformBindingListPage; },
                [] { PlatformBindingListBinding::dependencies(); }},
        GetPage{MineRoutes::feedbackPage.path, [] { return new FeedbackPage; },
                [] { FeedbackBinding::dependencies(); }},
        GetPage{MineRoutes::closeAccountPage.path, [] { return new CloseAccountPage; },
                [] { CloseAccountBinding::dependencies(); }},
        GetPage{MineRoutes::invitesPage.path,
                [] { return new InvitesPage; },
                [] { InvitesBinding::dependencies(); },
                {std::make_shared<CheckLoginMiddleWare>(LoginRoutes::loginPage.path)}},
    };
}
