#pragma once
// The community home: title bar (topics, my posts, messages, new post) and the tabs "看点",
// "最新", "热门", "收藏". Each tab's view is made the first time it shows and then kept alive.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/tabbar_community_logic.h"

#include <QPointer>

class QStackedWidget;

class TabbarCommunityPage : public Page {
    Q_OBJECT
public:
    explicit TabbarCommunityPage(QWidget* parent = nullptr);

    TabbarCommunityLogic* communityLogic() const { return m_logic; }
    QStackedWidget* views() const;
    // The tab view at index, null until first shown.
    QWidget* tabView(int index) const;
    QWidget* tabBar() const { return m_tabBar; }
    void tapTab(int index);
    int currentTab() const;
    // "tags", "mine", "message", "add"
    void tapTitleButton(const QString& name);

protected:
    void build() override;

private:
    void showTab(int index);

    QPointer<TabbarCommunityLogic> m_logic;
    QPointer<QStackedWidget> m_views;
    QPointer<QWidget> m_tabBar;
    QList<QPointer<QWidget>> m_tabViews;
};

struct TabbarCommunityBinding {
    static void dependencies();
};
