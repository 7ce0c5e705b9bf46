#include "page/module/space/space_template/template_list_desktop_view.h"

#include "page/module/space/space_template/space_template_card.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_list_builders.h"

#include <QStackedLayout>

namespace {
using TemplatePagingView = UiRefreshPagingView<SpaceEntity, TemplateListLogic>;

TemplateListLogic* templateListFor(const SpaceCollectionsEntity& collection, SpaceTemplateLogic* tab) {
    const QString tag = QString::number(collection.id.value_or(0));
    if (auto* found = Get::findIn<TemplateListLogic>(tab->scope(), tag))
        return found;
    Get::Enter in(tab->scope());
    return &Get::put<TemplateListLogic>(std::make_unique<TemplateListLogic>(collection, tab), tag,
                                        tab->scope());
}
} // namespace

TemplateListDesktopView::TemplateListDesktopView(const SpaceCollectionsEntity& collection,
                                                 SpaceTemplateLogic* tab, QWidget* parent, bool phone)
    : QWidget(parent) {
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!tab)
        return;
    m_list = templateListFor(collection, tab);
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
    QPointer<TemplateListLogic> list(m_list);
    cfg.itemBuilder = [list, phone](const SpaceEntity& work, int) -> QWidget* {
        return new SpaceTemplateCard(work, list, nullptr, phone);
    };
    cfg.onItemClick = [list](const SpaceEntity& work, int) {
        if (list)
            list->tapItem(work);
    };
    auto* view = new TemplatePagingView(m_list.data(), std::move(cfg));
    view->setObjectName(QStringLiteral("templateGrid"));
    m_view = view;
    layout->addWidget(view);

    // a list kept across pages keeps its items; marks and veils follow the selection by repainting
    connect(m_list.data(), &Logic::updated, this, [this](const QStringList& ids) {
        if (m_list && (ids.isEmpty() || ids.contains(m_list->pagingState().refreshId)))
            repaintItems();
    });
    if (SpaceTemplateHomeLogic* home = tab->homeLogic)
        home->state.isEdit.listen(this, [this] { repaintItems(); });
}

UiLazyItemsView* TemplateListDesktopView::itemsView() const {
    auto* view = static_cast<TemplatePagingView*>(m_view.data());
    return view ? view->itemsView() : nullptr;
}

void TemplateListDesktopView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_list)
        m_list->markReady(); // the first page loads once the list is on screen
}

void TemplateListDesktopView::repaintItems() {
    UiLazyItemsView* view = itemsView();
    if (!view)
        return;
    for (int i : view->liveIndexes())
        if (QWidget* w = view->itemWidget(i))
            w->update();
}
