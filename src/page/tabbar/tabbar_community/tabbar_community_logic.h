#pragma once
// The community home: the title bar's four actions and the four tabs, opening on "最新".
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_logic.h"
#include "page/tabbar/tabbar_community/enum/tab_type.h"

#include <QList>

struct TabbarCommunityTab {
    QString title;
    TabType type;
};

struct TabbarCommunityState {
    // Unread notifications for the messages button; nothing sets it yet, so its dot stays hidden.
    Rx<int> unreadCount{0};
    QList<TabbarCommunityTab> tabs{{QStringLiteral("看点"), TabType::articles},
                                   {QStringLiteral("最新"), TabType::newest},
                                   {QStringLiteral("热门"), TabType::hots},
                                   {QStringLiteral("收藏"), TabType::favorites}};
};

// The selected tab; a change switches the view at once (no animation).
struct TabbarCommunityTabController {
    int length = 0;
    Rx<int> index{0};
    int animationMs = 0;
};

// What the community home asks of the window: the session, navigation and what each tab's
// feed asks.
struct TabbarCommunityActions {
    std::function<bool()> isLogin;
    std::function<void(const QString&)> toNamed;
    // Pushes the user's own post page (a second copy allowed).
    std::function<void()> openMyPosts;
    // What each tab's post list is built with (empty members: the app's).
    CommunityContentListActions listDeps;

    // Empty members get the session's login flag and the community's page table; toNamed stays a
    // no-op (the binding installs the router's).
    TabbarCommunityActions withDefaults() &&;
};

class TabbarCommunityLogic : public Logic {
public:
    static constexpr int kInitialIndex = 1;

    explicit TabbarCommunityLogic(TabbarCommunityActions deps = {}, QObject* parent = nullptr);

    TabbarCommunityState& state() { return m_state; }
    TabbarCommunityTabController& tabController() { return *m_tabController; }
    const CommunityContentListActions& listDeps() const { return m_deps.listDeps; }

    void onInit() override;

    void toTagListPage();
    void toMyContentListPage();
    void toMessageListPage();
    void toMyContentAddPage();

private:
    TabbarCommunityState m_state;
    std::unique_ptr<TabbarCommunityTabController> m_tabController;
    TabbarCommunityActions m_deps;
};
