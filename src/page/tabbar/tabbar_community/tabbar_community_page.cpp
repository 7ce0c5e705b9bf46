#include "page/tabbar/tabbar_community/tabbar_community_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/router/router.h"
#include "page/tabbar/tabbar_community/articles_manage_list/articles_manage_list_page.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/community_tabs.h"
#include "res/screen_util.h"
#include "widget/keep_alive_wrapper.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The red dot over the messages button while there are unread notifications.
class TabbarCommunityDot : public QWidget {
public:
    explicit TabbarCommunityDot(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("unreadDot"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const int side = Wi(6.5 + 3);
        setFixedSize(side, side);
        // W(2) from the icon's top and right edges, the white border outside the red circle
        move(parent->width() - Wi(2) - side + Wi(1.5), Wi(2) - Wi(1.5));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(rect()));
        p.setBrush(QColor(0xFF, 0, 0));
        p.drawEllipse(QRectF(rect()).adjusted(W(1.5), W(1.5), -W(1.5), -W(1.5)));
    }
};

} // namespace

void TabbarCommunityBinding::dependencies() {
    if (Get::isRegistered<TabbarCommunityLogic>())
        return;
    TabbarCommunityActions deps;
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
    if (!m_logic) {
        TabbarCommunityBinding::dependencies();
        m_logic = Get::find<TabbarCommunityLogic>();
    }
    setLogic(m_logic);
    for (int i = 0; i < m_logic->state().tabs.size(); ++i)
        m_tabViews << QPointer<QWidget>();
    m_logic->tabController().index.listen(this, [this] {
        if (m_logic)
            showTab(m_logic->tabController().index.value());
    });
    rebuild();
    showTab(m_logic->tabController().index.value());
}

QStackedWidget* TabbarCommunityPage::views() const {
    return m_views;
}

QWidget* TabbarCommunityPage::tabView(int index) const {
    return index >= 0 && index < m_tabViews.size() ? m_tabViews[index].data() : nullptr;
}

void TabbarCommunityPage::tapTab(int index) {
    if (m_logic && index >= 0 && index < m_logic->state().tabs.size())
        m_logic->tabController().index = index;
}

void TabbarCommunityPage::tapTitleButton(const QString& name) {
    if (!m_logic)
        return;
    if (name == QStringLiteral("tags"))
        m_logic->toTagListPage();
    else if (name == QStringLiteral("mine"))
        m_logic->toMyContentListPage();
    else if (name == QStringLiteral("message"))
        m_logic->toMessageListPage();
    else if (name == QStringLiteral("add"))
        m_logic->toMyContentAddPage();
}

void TabbarCommunityPage::showTab(int index) {
    if (!m_views || index < 0 || index >= m_tabViews.size())
        return;
    if (!m_tabViews[index]) {
        // made inside the page's own scope, so its list controller goes with this route
        Get::Enter in(scope());
        const TabbarCommunityTab& tab = m_logic->state().tabs[index];
        QWidget* view =
            tab.type == TabType::articles
                ? new ArticlesManageListPage
                : CommunityContentListView::build(tab.type, false, std::nullopt, {}, m_logic->listDeps());
        auto* wrapper = new KeepAliveWrapper(view, true);
        wrapper->setObjectName(QStringLiteral("tabView%1").arg(index));
        QWidget* slot = m_views->widget(index);
        m_views->insertWidget(index, wrapper);
        m_views->removeWidget(slot);
        delete slot;
        m_tabViews[index] = wrapper;
        // the list loads its first page once it is on screen
        if (tab.type == TabType::articles) {
            if (ArticlesManageListLogic* list = static_cast<ArticlesManageListPage*>(view)->logic())
                QTimer::singleShot(0, list, [list] { list->markReady(); });
        } else if (auto* list = Get::find<CommunityContentListLogic>(
                       CommunityContentListLogic::controllerTag(tab.type, false, QString()))) {
            QTimer::singleShot(0, list, [list] { list->markReady(); });
        }
    }
    m_views->setCurrentIndex(index);
    if (m_tabBar)
        m_tabBar->update();
}

void TabbarCommunityPage::build() {
    if (!m_logic)
        return;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* title = new QWidget(body);
    title->setObjectName(QStringLiteral("titleBar"));
    title->setFixedHeight(Wi(44));
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(Wi(14), Wi(4), Wi(14), Wi(4));
    row->setSpacing(0);
    QWidget* heading = CommunityParts::iconTap(
        QStringLiteral("assets/images/svg/community/icon_community_title.svg"), 36, {}, title);
    heading->setFixedSize(Wi(86), Wi(36));
    heading->findChild<UiLoadImage*>()->setFixedSize(Wi(86), Wi(36));
    row->addWidget(heading);
    row->addStretch(1);
    QPointer<TabbarCommunityPage> self(this);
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
            auto* dot = new TabbarCommunityDot(icon);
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

    QStringList titles;
    for (const auto& t : m_logic->state().tabs)
        titles << t.title;
    QPointer<TabbarCommunityLogic> logic = m_logic;
    m_tabBar = new CommunityTabs(
        titles, [logic] { return logic ? logic->tabController().index.value() : -1; },
        [self](int i) {
            if (self)
                self->tapTab(i);
        },
        body);
    col->addWidget(m_tabBar);

    m_views = keep(QStringLiteral("views"), body, [this](QWidget* p) {
        auto* stack = new QStackedWidget(p);
        stack->setObjectName(QStringLiteral("views"));
        for (int i = 0; i < m_logic->state().tabs.size(); ++i)
            stack->addWidget(new QWidget);
        return stack;
    });
    col->addWidget(m_views, 1);

    UiScaffold::Args a;
    a.title = CommunityRoutes::tabBarCommunityPage.title;
    a.body = body;
    a.showAppBar = false;
    a.backgroundColor = Qt::white;
    outer->addWidget(new UiScaffold(a, this));
}
