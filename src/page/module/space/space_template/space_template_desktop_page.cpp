#include "page/module/space/space_template/space_template_desktop_page.h"

#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template/template_list_desktop_view.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "res/screen_util.h"

#include <QStackedWidget>
#include <QVBoxLayout>

SpaceTemplateDesktopPage::SpaceTemplateDesktopPage(SpaceTemplateHomeLogic* home, QWidget* parent)
    : Page(parent)
    , m_home(home) {
    setObjectName(QStringLiteral("spaceTemplatePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (!home)
        return;
    m_tab = SpaceTemplateLogic::ensure(home);
    setLogic(m_tab);
    home->state.isEdit.listen(this, [this] { rebuild(); });
}

SpaceTemplateLogic* SpaceTemplateDesktopPage::templateLogic() const {
    return m_tab;
}

SpaceGroupBar* SpaceTemplateDesktopPage::groupBar() const {
    return m_bar;
}

TemplateListDesktopView* SpaceTemplateDesktopPage::listView(qint64 groupId) const {
    return m_lists.value(groupId);
}

void SpaceTemplateDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, Wi(18), 0);
    col->setSpacing(0);
    m_bar = nullptr;
    if (!m_tab || !m_home)
        return;
    const SpaceTemplateState& s = m_tab->state;
    if (s.tabController.has_value() && !m_home->state.isEdit.value()) {
        col->addSpacing(Wi(10));
        QPointer<SpaceTemplateLogic> tab(m_tab);
        auto* bar = new SpaceGroupBar(s.tags, s.currentIndex, [tab](int index) {
            if (tab)
                tab->selectGroup(index);
        });
        bar->setParent(this);
        col->addWidget(bar);
        m_bar = bar;
    }
    m_pager = keep(QStringLiteral("pager"), this, [](QWidget* parent) { return new QStackedWidget(parent); });
    m_pager->setObjectName(QStringLiteral("groupPager"));
    if (!m_blank) {
        m_blank = new QWidget(m_pager);
        m_pager->addWidget(m_blank);
    }
    const auto group = m_tab->currentGroup();
    if (!group) {
        m_pager->setCurrentWidget(m_blank);
    } else {
        const qint64 id = group->id.value_or(0);
        QPointer<TemplateListDesktopView>& view = m_lists[id];
        if (!view) {
            view = new TemplateListDesktopView(*group, m_tab, m_pager);
            m_pager->addWidget(view);
        }
        m_pager->setCurrentWidget(view);
    }
    col->addWidget(m_pager, 1);
}
