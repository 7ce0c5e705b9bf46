#pragma once
// SpaceGroupGridView::showGrid, for the .cpp files that build a group grid.
#include "common/base/get.h"
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_group/space_group_grid_view.h"
#include "widget/refresh/ui_list_builders.h"

template <class T, class L>
void SpaceGroupGridView::showGrid(L* list, typename UiRefreshPagingView<T, L>::Config cfg,
                                  const QString& name) {
    using View = UiRefreshPagingView<T, L>;
    if (!cfg.onItemClick) {
        QPointer<L> guard(list);
        cfg.onItemClick = [guard](const T& item, int) {
            if (guard)
                guard->tapItem(item);
        };
    }
    auto* view = new View(list, std::move(cfg));
    view->setObjectName(name);
    QPointer<View> guard(view);
    setGrid(list, view, [guard]() -> UiLazyItemsView* { return guard ? guard->itemsView() : nullptr; });
}

// The group's list controller registered in the tabs' scope under the group id, or the one there.
template <class L, class Tabs> L* spaceGroupListFor(const SpaceCollectionsEntity& collection, Tabs* tabs) {
    const QString tag = QString::number(collection.id.value_or(0));
    if (L* found = Get::findIn<L>(tabs->scope(), tag))
        return found;
    Get::Enter in(tabs->scope());
    return &Get::put<L>(std::make_unique<L>(collection, tabs), tag, tabs->scope());
}
