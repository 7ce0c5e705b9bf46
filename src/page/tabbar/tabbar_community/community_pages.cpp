/*
 * Supplies the community's route entries and fills the navigation slots for pages that take an
 * object as argument. Pages in the returned list are built without arguments and bring their own
 * bindings, while the slot pages go through communityPush, which makes a route entry at the moment
 * of opening. Both kinds take their paths from CommunityRoutes. The picture resources are
 * registered separately through initCommunityAssets.
 */
#include "common/router/router.h"
#include "page/login/login_routes.h"
#include "page/tabbar/tabbar_community/articles_detail/articles_detail_page.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_page.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/content_add/content_add_page.h"
#include "page/tabbar/tabbar_community/likes_received/likes_received_page.h"
#include "page/tabbar/tabbar_community/message_list/message_list_page.h"
#include "page/tabbar/tabbar_community/moment_tag_detail_list/moment_tag_detail_list_page.h"
#include "page/tabbar/tabbar_community/moment_tag_list/moment_tag_list_page.h"
#include "page/tabbar/tabbar_community/my_content_list/my_content_list_page.h"
#include "page/tabbar/tabbar_community/tabbar_community_page.h"

namespace {
// Pushes a page that is not in the route table; its result goes to onResult.
void communityPush(const RoutesInfo& route, std::function<QWidget*()> page, const QVariant& argument,
                   std::function<void(const QVariant&)> onResult) {
    // Without a router the call ends quietly: no page is built and onResult is never invoked.
    Router* r = Router::instance();
    if (!r)
        return;
    // Only name and page are filled in, so unlike the table rows this entry carries no binding and
    // no login guard of its own.
    GetPage p;
    p.name = route.path;
    p.page = std::move(page);
    r->to(std::move(p), argument, std::move(onResult));
}

// The pages pushed as objects (post detail, likes, topic posts) fill their slots of the navigation table.
void communityInstallNav() {
    // Setting a factory replaces the previous one, so running this again leaves the same four
    // slots filled.
    CommunityNav& nav = CommunityNav::instance();
    nav.setFactory(CommunityNav::Target::postDetail, [](const QVariant& argument,
                                                        std::function<void(const QVariant&)> onResult) {
        // The argument travels twice: captured by value for the page's constructor, which runs
        // when the router builds the page, and handed to the router with the push.
        communityPush(
            CommunityRoutes::commentDetailPage, [argument] { return new CommentDetailPage(argument); },
            argument, std::move(onResult));
    });
    nav.setFactory(CommunityNav::Target::likes, [](const QVariant& argument,
                                                   std::function<void(const QVariant&)> onResult) {
        communityPush(
            CommunityRoutes::likesReceivedPage, [argument] { return new LikesReceivedPage(argument); },
            argument, std::move(onResult));
    });
    nav.setFactory(CommunityNav::Target::userPosts, [](const QVariant& argument,
                                                       std::function<void(const QVariant&)> onResult) {
        communityPush(
            CommunityRoutes::myContentListPage, [argument] { return new MyContentListPage(argument); },
            argument, std::move(onResult));
    });
    nav.setFactory(CommunityNav::Target::topicPosts, [](const QVariant& argument,
                                                        std::function<void(const QVariant&)> onResult) {
        communityPush(
            CommunityRoutes::momentTagDetailListPage,
            [argument] { return new MomentTagDetailListPage(argument); }, argument, std::move(onResult));
    });
}
} // namespace

std::vector<GetPage> CommunityPages::pages() {
    communityInstallNav();
    // One guard instance is shared by the message list and the compose page; the other three rows
    // carry none. It is given the login page's path.
    auto guard = std::make_shared<CheckLoginMiddleWare>(LoginRoutes::loginPage.path);
    return {
        GetPage{CommunityRoutes::tabBarCommunityPage.path, [] { return new TabbarCommunityPage; },
                [] { TabbarCommunityBinding::dependencies(); }},
        GetPage{CommunityRoutes::messageListPage.path,
                [] { return new MessageListPage; },
                [] { MessageListBinding::dependencies(); },
                {guard}},
        GetPage{CommunityRoutes::contentAddPage.path,
                [] { return new ContentAddPage; },
                [] { ContentAddBinding::dependencies(ContentAddPage::appDeps()); },
                {guard}},
        GetPage{CommunityRoutes::momentTagListPage.path, [] { return new MomentTagListPage; },
                [] { MomentTagListBinding::dependencies(); }},
        GetPage{CommunityRoutes::articlesDetailPage.path, [] { return new ArticlesDetailPage; },
                [] { ArticlesDetailBinding::dependencies(); }},
    };
}

// Q_INIT_RESOURCE declares an external function and must not be used inside a namespace, so this
// helper is a file-level static instead of joining the anonymous namespace above.
static void initCommunityAssetsOnce() {
    Q_INIT_RESOURCE(community_assets);
}

void initCommunityAssets() {
    // A function-local static is initialised once, even with concurrent callers; the comma
    // expression runs the registration and yields true for the flag.
    static const bool done = (initCommunityAssetsOnce(), true);
    Q_UNUSED(done);
}
