/*
 * Turns the community home's buttons into navigation calls, which go through the injected actions.
 * The constructor fills in the missing actions, and onInit sets up the tab controller from the
 * state's tabs.
 */
#include "page/tabbar/tabbar_community/tabbar_community_logic.h"

#include "common/global/global_bloc.h"
#include "page/tabbar/tabbar_community/community_nav.h"

TabbarCommunityActions TabbarCommunityActions::withDefaults() && {
    TabbarCommunityActions d = std::move(*this);
    // Just the empty members are filled, so functions the caller supplied are kept.
    if (!d.isLogin)
        d.isLogin = [] {
            // Looked up at each call, so a later login is seen; a missing bloc counts as logged
            // out.
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc && bloc->isLogin();
        };
    if (!d.toNamed)
        d.toNamed = [](const QString&) {};
    if (!d.openMyPosts)
        d.openMyPosts = [] { CommunityNav::instance().open(CommunityNav::Target::userPosts, QVariant()); };
    return d;
}

TabbarCommunityLogic::TabbarCommunityLogic(TabbarCommunityActions deps, QObject* parent)
    : Logic(parent)
    , m_tabController(std::make_unique<TabbarCommunityTabController>())
    , m_deps(std::move(deps).withDefaults()) {}

void TabbarCommunityLogic::onInit() {
    Logic::onInit();
    m_tabController->length = static_cast<int>(m_state.tabs.size());
    m_tabController->index = kInitialIndex;
    m_tabController->animationMs = 0;
}

void TabbarCommunityLogic::toTagListPage() {
    m_deps.toNamed(QStringLiteral("/momentTagListPage"));
}

void TabbarCommunityLogic::toMyContentListPage() {
    // Checked here at the moment of the tap, unlike the messages button, which leaves the login
    // check to its route.
    if (m_deps.isLogin())
        m_deps.openMyPosts();
    else
        m_deps.toNamed(QStringLiteral("/loginPage"));
}

void TabbarCommunityLogic::toMessageListPage() {
    // the route's login guard sends a visitor to the login page
    m_deps.toNamed(QStringLiteral("/messageListPage"));
}

void TabbarCommunityLogic::toMyContentAddPage() {
    m_deps.toNamed(QStringLiteral("/contentAddPage"));
}
