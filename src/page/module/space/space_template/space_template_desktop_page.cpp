/*
 * Lays out the desktop template space as a row of group tabs above a pager with the current
 * group's list. The constructor fetches the tab logic through the home and makes it the page's
 * logic, and build reads the groups from it. Each change of the home's edit mode rebuilds the
 * page, because the tabs show only outside that mode.
 */
#include "page/module/space/space_template/space_template_desktop_page.h"

#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_group/space_group_grid_view.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template/template_list_desktop_view.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "res/screen_util.h"

#include <QVBoxLayout>

SpaceTemplateDesktopPage::SpaceTemplateDesktopPage(SpaceTemplateHomeLogic* home, QWidget* parent)
    : Page(parent)
    , m_home(home) {
    setObjectName(QStringLiteral("spaceTemplatePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without a home there is no tab logic, and build stops after the empty layout, leaving a
    // plain white page.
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
    // Null before the first full build has made the pager, and also when the group's page is not a
    // template list.
    return m_pager ? qobject_cast<TemplateListDesktopView*>(m_pager->groupPage(groupId)) : nullptr;
}

void SpaceTemplateDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, Wi(18), 0);
    col->setSpacing(0);
    // Not every build makes a bar, so the pointer is cleared first; otherwise groupBar could hand
    // out the one from an earlier build.
    m_bar = nullptr;
    if (!m_tab || !m_home)
        return;
    const SpaceTemplateState& s = m_tab->state;
    if (s.tabController.has_value() && !m_home->state.isEdit.value()) {
        col->addSpacing(Wi(10));
        m_bar = SpaceGroupBar::forTabs(m_tab, this);
        col->addWidget(m_bar);
    }
    m_pager =
        keep(QStringLiteral("pager"), this, [](QWidget* parent) { return new SpaceGroupPager(parent); });
    // The page factory holds the logic weakly, so keeping the factory does not leave a dangling
    // pointer.
    QPointer<SpaceTemplateLogic> tab(m_tab);
    m_pager->showGroup(m_tab->currentGroup(), [tab](const SpaceCollectionsEntity& group, QWidget* parent) {
        return new TemplateListDesktopView(group, tab, parent);
    });
    col->addWidget(m_pager, 1);
}
