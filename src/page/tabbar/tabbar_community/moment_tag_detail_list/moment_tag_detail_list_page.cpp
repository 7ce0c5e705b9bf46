/*
 * Shows one topic's posts in tabs whose views are made on first use. The constructor picks a
 * unique tag, registers the controller under it, builds the frame and only then follows the tab
 * index. A tap changes just that index; the follower calls showTab(), which creates or shows the
 * view. The same tag goes to the list controllers, keeping two open pages apart.
 */
#include "page/tabbar/tabbar_community/moment_tag_detail_list/moment_tag_detail_list_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "widget/page_parts.h"
#include "widget/ui_scaffold.h"

#include <QDateTime>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

MomentTagDetailListPage::MomentTagDetailListPage(QVariant argument, QWidget* parent)
    : Page(parent)
    , m_topic(MomentTagDetailListLogic::topicFromArgument(argument)) {
    setObjectName(QStringLiteral("MomentTagDetailListPage"));
    initCommunityAssets();
    // the creation time names this page's controllers; a clash moves on by a millisecond
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    // If 1000 and 1001 are taken, the page gets 1002. The check runs before put(), so an existing
    // controller isn't disturbed.
    while (Get::find<MomentTagDetailListLogic>(QString::number(stamp)))
        ++stamp;
    m_tag = QString::number(stamp);
    m_logic = &Get::put<MomentTagDetailListLogic>(std::make_unique<MomentTagDetailListLogic>(), m_tag);
    setLogic(m_logic);
    // One null slot per tab, sized before any tab can be shown, since showTab() fills them by
    // index.
    m_tabViews.resize(m_logic->state().tabs.size());
    rebuild();
    CommunityParts::followTab(m_logic->tabController().index, this, [this](int i) { showTab(i); });
}

// An index out of range and a tab not yet opened both give null.
QWidget* MomentTagDetailListPage::tabView(int index) const {
    return index >= 0 && index < m_tabViews.size() ? m_tabViews[index].data() : nullptr;
}

// Ignores an index outside the tab list, because showTab() uses the index on that list without
// checking it.
void MomentTagDetailListPage::tapTab(int index) {
    if (m_logic && index >= 0 && index < m_logic->state().tabs.size())
        m_logic->tabController().index = index;
}

// Returns -1 once the controller is gone, which no real tab uses.
int MomentTagDetailListPage::currentTab() const {
    return m_logic ? m_logic->tabController().index.value() : -1;
}

void MomentTagDetailListPage::showTab(int index) {
    const auto make = [this, index] {
        // made inside the page's own scope, so its list controller goes with this page
        Get::Enter in(scope());
        const MomentTagDetailListTab& tab = m_logic->state().tabs[index];
        // The build and the lookup below must use the same type, flag and tag, or the list isn't
        // found and never marked ready. The list is the timer's context object, so Qt drops the
        // call if the list is destroyed first.
        QWidget* view = CommunityContentListView::build(tab.type, true, m_topic.id, m_tag);
        // the list loads its first page once it is on screen
        if (auto* list = Get::find<CommunityContentListLogic>(
                CommunityContentListLogic::controllerTag(tab.type, true, m_tag)))
            QTimer::singleShot(0, list, [list] { list->markReady(); });
        return view;
    };
    CommunityParts::showTabView(m_views, m_tabBar, m_tabViews, index, make);
}

// Relies on m_topic and m_logic being set before the constructor's rebuild(): the title comes from
// the one and the tabs from the other.
void MomentTagDetailListPage::build() {
    if (!m_logic)
        return;
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col);

    m_tabBar = CommunityParts::tabStrip(m_logic->state().tabs, this, body);
    col->addWidget(m_tabBar);

    m_views = keep(QStringLiteral("views"), body,
                   [this](QWidget* p) { return CommunityParts::tabStack(m_logic->state().tabs.size(), p); });
    col->addWidget(m_views, 1);

    UiScaffold::Args a;
    a.title = title();
    a.body = body;
    a.backgroundColor = Qt::white;
    PageParts::fill(this, a);
}
