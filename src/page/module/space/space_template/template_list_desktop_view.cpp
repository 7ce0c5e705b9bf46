/*
 * Builds the grid of one group of works. The constructor gets the group's list logic through the
 * tab logic, describes a waterfall whose cells are SpaceTemplateCard widgets, and passes both to
 * showGrid. followSelection then ties the grid to the list's refresh id and, while the home
 * exists, to its edit flag.
 */
#include "page/module/space/space_template/template_list_desktop_view.h"

#include "page/module/space/space_group/space_group_grid.h"
#include "page/module/space/space_template/space_template_card.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "res/screen_util.h"

namespace {
using TemplatePagingView = UiRefreshPagingView<SpaceEntity, TemplateListLogic>;
} // namespace

TemplateListDesktopView::TemplateListDesktopView(const SpaceCollectionsEntity& collection,
                                                 SpaceTemplateLogic* tab, QWidget* parent, bool phone)
    : SpaceGroupGridView(parent) {
    // Without a tab there is nothing to register the list beside: m_list stays null and no grid is
    // made.
    if (!tab)
        return;
    m_list = spaceGroupListFor<TemplateListLogic>(collection, tab);
    setObjectName(QStringLiteral("list%1").arg(collection.id.value_or(0)));

    TemplatePagingView::Config cfg;
    cfg.kind = TemplatePagingView::Kind::grid;
    cfg.crossAxisCount = phone ? 2 : 5;
    cfg.crossAxisSpacing = W(phone ? 11 : 22);
    cfg.mainAxisSpacing = W(phone ? 11 : 22);
    cfg.isWaterfall = true;
    cfg.childAspectRatio = 1;
    cfg.padding = phone ? QMarginsF(W(14), W(10), W(14), W(10)) : QMarginsF(W(20), W(16), W(20), W(16));
    cfg.background = Qt::white;
    // The builder outlives this constructor, so it holds a guarded pointer: a card built after the
    // list logic is gone receives null, not a dangling pointer.
    QPointer<TemplateListLogic> list(m_list);
    cfg.itemBuilder = [list, phone](const SpaceEntity& work, int) -> QWidget* {
        return new SpaceTemplateCard(work, list, nullptr, phone);
    };
    showGrid<SpaceEntity>(m_list.data(), std::move(cfg), QStringLiteral("templateGrid"));
    SpaceTemplateHomeLogic* home = tab->homeLogic;
    followSelection(m_list->pagingState().refreshId, home ? &home->state.isEdit : nullptr);
}
