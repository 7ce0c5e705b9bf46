/*
 * Hosts a group's paged grid and keeps one such page per group in a stack. setGrid stores the list
 * controller, the view and a getter for the live cells; it has to run before followSelection,
 * which does nothing without a controller. From then on, a list update or an edit mode change
 * repaints the existing cells instead of rebuilding them.
 */
#include "page/module/space/space_group/space_group_grid_view.h"

#include "common/base/logic.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QStackedLayout>

SpaceGroupGridView::SpaceGroupGridView(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

UiLazyItemsView* SpaceGroupGridView::itemsView() const {
    return m_items ? m_items() : nullptr;
}

void SpaceGroupGridView::setGrid(Logic* list, QWidget* view, std::function<UiLazyItemsView*()> items) {
    m_logic = list;
    m_view = view;
    m_items = std::move(items);
    layout()->addWidget(view);
}

void SpaceGroupGridView::followSelection(const QString& refreshId, Rx<bool>* isEdit) {
    if (!m_logic)
        return;
    // An update without ids counts as a redraw of everything, so it repaints the cells too.
    connect(m_logic.data(), &Logic::updated, this, [this, refreshId](const QStringList& ids) {
        if (m_logic && (ids.isEmpty() || ids.contains(refreshId)))
            repaintItems();
    });
    if (isEdit)
        isEdit->listen(this, [this] { repaintItems(); });
}

void SpaceGroupGridView::repaintCell(QWidget* cell) {
    cell->update();
}

void SpaceGroupGridView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_logic)
        m_logic->markReady(); // the first page loads once the grid is on screen
}

void SpaceGroupGridView::repaintItems() {
    UiLazyItemsView* view = itemsView();
    if (!view)
        return;
    // only the cards whose mark or veil changed: a new page changes none
    for (int i : view->liveIndexes())
        if (QWidget* w = view->itemWidget(i))
            repaintCell(w);
}

SpaceGroupPager::SpaceGroupPager(QWidget* parent)
    : QStackedWidget(parent)
    , m_blank(new QWidget(this)) {
    setObjectName(QStringLiteral("groupPager"));
    addWidget(m_blank);
}

void SpaceGroupPager::showGroup(const std::optional<SpaceCollectionsEntity>& group, const Make& make) {
    if (!group) {
        setCurrentWidget(m_blank);
        return;
    }
    // A group without an id uses key 0. The lookup inserts a null pointer for a new key, and a
    // page destroyed elsewhere also reads as null, so both cases build a page below.
    QPointer<QWidget>& page = m_pages[group->id.value_or(0)];
    if (!page) {
        page = make(*group, this);
        addWidget(page);
    }
    setCurrentWidget(page);
}
