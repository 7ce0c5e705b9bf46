#include "page/tabbar/tabbar_community/moment_tag_detail_list/moment_tag_detail_list_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"
#include "page/tabbar/tabbar_community/widget/community_tabs.h"
#include "widget/keep_alive_wrapper.h"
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
    while (Get::find<MomentTagDetailListLogic>(QString::number(stamp)))
        ++stamp;
    m_tag = QString::number(stamp);
    m_logic = &Get::put<MomentTagDetailListLogic>(std::make_unique<MomentTagDetailListLogic>(), m_tag);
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

QWidget* MomentTagDetailListPage::tabView(int index) const {
    return index >= 0 && index < m_tabViews.size() ? m_tabViews[index].data() : nullptr;
}

void MomentTagDetailListPage::tapTab(int index) {
    if (m_logic && index >= 0 && index < m_logic->state().tabs.size())
        m_logic->tabController().index = index;
}

void MomentTagDetailListPage::showTab(int index) {
    if (!m_views || index < 0 || index >= m_tabViews.size())
        return;
    if (!m_tabViews[index]) {
        // made inside the page's own scope, so its list controller goes with this page
        Get::Enter in(scope());
        const MomentTagDetailListTab& tab = m_logic->state().tabs[index];
        QWidget* view = CommunityContentListView::build(tab.type, true, m_topic.id, m_tag);
        auto* wrapper = new KeepAliveWrapper(view, true);
        wrapper->setObjectName(QStringLiteral("tabView%1").arg(index));
        QWidget* slot = m_views->widget(index);
        m_views->insertWidget(index, wrapper);
        m_views->removeWidget(slot);
        delete slot;
        m_tabViews[index] = wrapper;
        // the list loads its first page once it is on screen
        if (auto* list = Get::find<CommunityContentListLogic>(
                CommunityContentListLogic::controllerTag(tab.type, true, m_tag)))
            QTimer::singleShot(0, list, [list] { list->markReady(); });
    }
    m_views->setCurrentIndex(index);
    if (m_tabBar)
        m_tabBar->update();
}

void MomentTagDetailListPage::build() {
    if (!m_logic)
        return;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    QStringList titles;
    for (const auto& t : m_logic->state().tabs)
        titles << t.title;
    QPointer<MomentTagDetailListLogic> logic = m_logic;
    QPointer<MomentTagDetailListPage> self(this);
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
    a.title = title();
    a.body = body;
    a.backgroundColor = Qt::white;
    outer->addWidget(new UiScaffold(a, this));
}
