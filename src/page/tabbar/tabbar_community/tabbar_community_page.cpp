/*
 * Builds the community home from a title row, a tab strip and a stack of tab views. A tab tap just
 * writes the index in the logic's tab controller; the page follows that index and answers a change
 * with showTab, which supplies the factory for the view. The title buttons are told apart by name
 * and passed to the logic's navigation methods. The binding registers the logic with the router's
 * navigation, and the constructor calls it when the page has no logic yet.
 */
#include "page/tabbar/tabbar_community/tabbar_community_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/router/router.h"
#include "page/tabbar/tabbar_community/articles_manage_list/articles_manage_list_page.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/community_tabs.h"
#include "res/screen_util.h"
#include "widget/page_parts.h"
#include "widget/painted_widget.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The red dot over the messages button while there are unread notifications.
PaintedWidget* tabbarCommunityDot(QWidget* icon) {
    auto* dot = new PaintedWidget(
        [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(r);
            // The red disc goes over the white one, smaller by 1.5 on every side: 9.5 across
            // outside and 6.5 inside, before rounding, which leaves the white ring.
            p.setBrush(QColor(0xFF, 0, 0));
            p.drawEllipse(r.adjusted(W(1.5), W(1.5), -W(1.5), -W(1.5)));
        },
        icon);
    dot->setObjectName(QStringLiteral("unreadDot"));
    // The dot lies on top of the messages icon, so clicks on it have to pass through to the
    // button.
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = Wi(6.5 + 3);
    dot->setFixedSize(side, side);
    // W(2) from the icon's top and right edges, the white border outside the red circle
    dot->move(icon->width() - Wi(2) - side + Wi(1.5), Wi(2) - Wi(1.5));
    return dot;
}

} // namespace

void TabbarCommunityBinding::dependencies() {
    // A second call leaves the registered logic alone, and with it the selected tab.
    if (Get::isRegistered<TabbarCommunityLogic>())
        return;
    TabbarCommunityActions deps;
    // The router is looked up at the tap, and without one the tap does nothing. The other actions
    // stay empty here and get their defaults in the logic's constructor.
    deps.toNamed = [](const QString& name) {
        if (Router* r = Router::instance())
            r->toNamed(name);
    };
    Get::put<TabbarCommunityLogic>(std::make_unique<TabbarCommunityLogic>(std::move(deps)));
}

TabbarCommunityPage::TabbarCommunityPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("TabbarCommunityPage"));
    initCommunityAssets();
    m_logic = logicAs<TabbarCommunityLogic>();
    // Reached when the page was made without a logic of the right type; the binding then registers
    // one, or leaves the existing one for find to return.
    if (!m_logic) {
        TabbarCommunityBinding::dependencies();
        m_logic = Get::find<TabbarCommunityLogic>();
    }
    setLogic(m_logic);
    // Needs one slot for each tab before any view is shown, since tabView checks its index against
    // this size.
    m_tabViews.resize(m_logic->state().tabs.size());
    rebuild();
    // Follows the index only after rebuild, because showTab works on the strip and the stack that
    // build creates.
    CommunityParts::followTab(m_logic->tabController().index, this, [this](int i) { showTab(i); });
}

QStackedWidget* TabbarCommunityPage::views() const {
    return m_views;
}

QWidget* TabbarCommunityPage::tabView(int index) const {
    // Null covers both an index out of range and a tab that has no view yet.
    return index >= 0 && index < m_tabViews.size() ? m_tabViews[index].data() : nullptr;
}

void TabbarCommunityPage::tapTab(int index) {
    // An index outside the tabs is ignored, which keeps showTab from reading past the end of the
    // tabs list.
    if (m_logic && index >= 0 && index < m_logic->state().tabs.size())
        m_logic->tabController().index = index;
}

void TabbarCommunityPage::tapTitleButton(const QString& name) {
    if (!m_logic)
        return;
    // The names are those in build's button table, and the two must stay in step: a name not
    // listed here does nothing.
    if (name == QStringLiteral("tags"))
        m_logic->toTagListPage();
    else if (name == QStringLiteral("mine"))
        m_logic->toMyContentListPage();
    else if (name == QStringLiteral("message"))
        m_logic->toMessageListPage();
    else if (name == QStringLiteral("add"))
        m_logic->toMyContentAddPage();
}

int TabbarCommunityPage::currentTab() const {
    // The value -1 means that the logic is gone, since tapTab accepts no negative index.
    return m_logic ? m_logic->tabController().index.value() : -1;
}

void TabbarCommunityPage::showTab(int index) {
    const auto make = [this, index] {
        // made inside the page's own scope, so its list controller goes with this route
        Get::Enter in(scope());
        const TabbarCommunityTab& tab = m_logic->state().tabs[index];
        // Articles have a page of their own; the other tabs share one kind of view, told apart by
        // the tab type and built with the logic's list actions.
        QWidget* view =
            tab.type == TabType::articles
                ? new ArticlesManageListPage
                : CommunityContentListView::build(tab.type, false, std::nullopt, {}, m_logic->listDeps());
        // the list loads its first page once it is on screen
        if (tab.type == TabType::articles) {
            // The cast holds only because this condition is the same one that chose the page
            // above, so change both together. The list is the timer's context, so the call is
            // dropped if the list is destroyed first.
            if (ArticlesManageListLogic* list = static_cast<ArticlesManageListPage*>(view)->logic())
                QTimer::singleShot(0, list, [list] { list->markReady(); });
        } else if (auto* list = Get::find<CommunityContentListLogic>(
                       CommunityContentListLogic::controllerTag(tab.type, false, QString()))) {
            // This list was found by a tag made from the tab's type, the same type the view was
            // built with. When none is found, the view is still returned but nothing is scheduled.
            QTimer::singleShot(0, list, [list] { list->markReady(); });
        }
        return view;
    };
    // The factory is handed over uncalled, so a tab that already has its view needn't be built
    // again.
    CommunityParts::showTabView(m_views, m_tabBar, m_tabViews, index, make);
}

void TabbarCommunityPage::build() {
    if (!m_logic)
        return;
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col);

    auto* title = new QWidget(body);
    title->setObjectName(QStringLiteral("titleBar"));
    title->setFixedHeight(Wi(44));
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(Wi(14), Wi(4), Wi(14), Wi(4));
    row->setSpacing(0);
    QWidget* heading = CommunityParts::iconTap(
        QStringLiteral("assets/images/svg/community/icon_community_title.svg"), 36, {}, title);
    // iconTap takes a single size, 36 here, while the heading is a wide drawing, so both the box
    // and the image inside it are set to 86 by 36.
    heading->setFixedSize(Wi(86), Wi(36));
    heading->findChild<UiLoadImage*>()->setFixedSize(Wi(86), Wi(36));
    row->addWidget(heading);
    row->addStretch(1);
    QPointer<TabbarCommunityPage> self(this);
    // Each name serves as the widget's object name and as the key for tapTitleButton. The gaps are
    // unscaled; the last one, 10, adds to the row's margin of 14 and puts the add button 24 from
    // the right edge.
    const struct {
        const char* name;
        const char* svg;
        int gapAfter;
    } buttons[] = {{"tags", "assets/images/svg/community/icon_tag_title.svg", 16},
                   {"mine", "assets/images/svg/community/icon_community_mine.svg", 16},
                   {"message", "assets/images/svg/community/icon_community_message.svg", 16},
                   {"add", "assets/images/svg/community/icon_community_add.svg", 10}};
    for (const auto& b : buttons) {
        const QString name = QLatin1String(b.name);
        QWidget* icon = CommunityParts::iconTap(
            QLatin1String(b.svg), 26,
            [self, name] {
                if (self)
                    self->tapTitleButton(name);
            },
            title);
        icon->setObjectName(name);
        if (name == QStringLiteral("message")) {
            auto* dot = tabbarCommunityDot(icon);
            // Set once from the count at build time, because the listener below handles later
            // changes; a count of 0 hides the dot.
            dot->setVisible(m_logic->state().unreadCount.value() > 0);
            m_logic->state().unreadCount.listen(dot, [dot, self] {
                if (self && self->m_logic)
                    dot->setVisible(self->m_logic->state().unreadCount.value() > 0);
            });
        }
        row->addWidget(icon);
        row->addSpacing(Wi(b.gapAfter));
    }
    col->addWidget(title);

    m_tabBar = CommunityParts::tabStrip(m_logic->state().tabs, this, body);
    col->addWidget(m_tabBar);

    // Sized from the same tabs list as the strip and m_tabViews, so one index means the same tab
    // in all three.
    m_views = keep(QStringLiteral("views"), body,
                   [this](QWidget* p) { return CommunityParts::tabStack(m_logic->state().tabs.size(), p); });
    col->addWidget(m_views, 1);

    UiScaffold::Args a;
    a.title = CommunityRoutes::tabBarCommunityPage.title;
    a.body = body;
    // The title row built above takes the place of the scaffold's own bar.
    a.showAppBar = false;
    a.backgroundColor = Qt::white;
    PageParts::fill(this, a);
}
