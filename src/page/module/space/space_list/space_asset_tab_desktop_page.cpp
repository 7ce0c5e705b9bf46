/*
 * Lays out one asset kind's tab: a group bar, with a notice above it for videos, over a pager that
 * shows the current group's list. The constructor obtains the tab controller from the home and
 * attaches it to the page, and build arranges the widgets from the controller's state. Edit mode
 * leaves only the pager.
 */
#include "page/module/space/space_list/space_asset_tab_desktop_page.h"

#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_group/space_group_grid_view.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "res/screen_util.h"

#include <QVBoxLayout>

SpaceAssetTabDesktopPage::SpaceAssetTabDesktopPage(SpaceHomeLogic* home, SpaceEnum kind, QWidget* parent)
    : Page(parent)
    , m_home(home)
    , m_kind(kind) {
    setObjectName(QStringLiteral("spaceTab%1").arg(static_cast<int>(kind)));
    // the lists' own ground, so chips and lists read as one area
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window,
                 kind == SpaceEnum::space_asset_font ? QColor(0xF5, 0xF6, 0xF8) : QColor(Qt::white));
    setPalette(pal);
    // Without a home there is no tab controller, and build then leaves an empty layout.
    if (!home)
        return;
    m_tab = SpaceAssetTabLogic::ensure(home, kind);
    setLogic(m_tab);
}

SpaceAssetTabLogic* SpaceAssetTabDesktopPage::tabLogic() const {
    return m_tab;
}

SpaceGroupBar* SpaceAssetTabDesktopPage::groupBar() const {
    return m_bar;
}

SpaceAssetListDesktopView* SpaceAssetTabDesktopPage::listView(qint64 groupId) const {
    // Null when the pager has not been made or has no list view for this group.
    return m_pager ? qobject_cast<SpaceAssetListDesktopView*>(m_pager->groupPage(groupId)) : nullptr;
}

SpaceAssetListDesktopView* SpaceAssetTabDesktopPage::currentListView() const {
    return m_pager ? qobject_cast<SpaceAssetListDesktopView*>(m_pager->currentWidget()) : nullptr;
}

void SpaceAssetTabDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Cleared first, so that a build without the bar does not leave groupBar() returning an
    // earlier one.
    m_bar = nullptr;
    m_notice = nullptr;
    if (!m_tab || !m_home)
        return;
    const SpaceGroupTabState& s = m_tab->state;
    // The bar needs the tab controller, and it is hidden in edit mode together with its spacing
    // and the notice.
    const bool showBar = s.tabController.has_value() && !m_home->state.isEdit.value();
    if (showBar) {
        if (m_kind == SpaceEnum::space_asset_video) {
            col->addSpacing(Wi(14));
            m_notice = SpaceHeader::videoNotice(20, this);
            col->addWidget(m_notice);
            col->addSpacing(Wi(10));
        } else {
            col->addSpacing(Wi(10));
        }
        m_bar = SpaceGroupBar::forTabs(m_tab, this);
        col->addWidget(m_bar);
    }
    // The bar is created anew whenever it is shown, whereas the pager is requested from keep under
    // a key, with a function to create it.
    m_pager =
        keep(QStringLiteral("pager"), this, [](QWidget* parent) { return new SpaceGroupPager(parent); });
    QPointer<SpaceAssetTabLogic> tab(m_tab);
    // The function captures the tab weakly, as it may be called after build has returned; a view
    // made once the tab is gone stays empty.
    m_pager->showGroup(m_tab->currentGroup(), [tab](const SpaceCollectionsEntity& group, QWidget* parent) {
        return new SpaceAssetListDesktopView(group, tab, parent);
    });
    // The stretch gives the pager all the height that the bar and the notice leave.
    col->addWidget(m_pager, 1);
}
