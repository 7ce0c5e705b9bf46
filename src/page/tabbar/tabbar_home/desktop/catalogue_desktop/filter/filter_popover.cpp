#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover.h"

#include "common/base/overlay_host.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_color_desktop_dialog.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_formal_desktop_dialog.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_sort_desktop_dialog.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_style_desktop_dialog.h"
#include "res/screen_util.h"
#include "res/ui_decorations.h"
#include "widget/refresh/ui_empty_component.h"

#include <QVBoxLayout>

FilterPopover::FilterPopover(CatalogueDesktopLogic& l, int index, QSize designSize, QWidget* parent)
    : UiBox(UiDecorations::desktopDialogBoxDecoration(), parent)
    , logic(&l)
    , templateType(l.templateType())
    , m_index(index) {
    setFixedSize(Wi(designSize.width()), Wi(designSize.height()));
}

const FilterEntity* FilterPopover::group() const {
    // the record lives in the controller's state: without the controller it is gone too
    return logic ? &logic->filterGroup(m_index) : nullptr;
}

QList<TagEntity> FilterPopover::choices() const {
    const FilterEntity* g = group();
    return g && g->child ? *g->child : QList<TagEntity>{};
}

bool FilterPopover::isChosen(const TagEntity& tag) const {
    const FilterEntity* g = group();
    return g && tag.id && g->selectId == tag.id;
}

void FilterPopover::choose(const TagEntity& tag) {
    if (!logic)
        return;
    logic->filterGroup(m_index).selectId = tag.id;
    logic->searchData();
}

QWidget* FilterPopover::emptyView() {
    return new UiEmptyComponent(EmptyPageType::noData, {}, this);
}

bool FilterPopover::showEmptyIfNone(const QList<TagEntity>& list) {
    if (!list.isEmpty())
        return false;
    auto* col = new QVBoxLayout(this);
    col->addWidget(emptyView());
    return true;
}

QWidget* showFilterPopover(CatalogueDesktopLogic& logic, int index, QWidget* anchor) {
    OverlayHost* host = OverlayHost::instance();
    if (!host || !anchor)
        return nullptr;
    static const QString kTag = QStringLiteral("catalogueFilterPopover");
    // one popover at a time: another one still open goes first
    while (host->dismissTag(kTag)) {
    }
    QWidget* panel = nullptr;
    switch (index) {
    case CatalogueDesktopLogic::kColorPopover:
        panel = new FilterColorDesktopDialog(logic);
        break;
    case CatalogueDesktopLogic::kFormatPopover:
        panel = new FilterFormalDesktopDialog(logic);
        break;
    case CatalogueDesktopLogic::kStylePopover:
        panel = new FilterStyleDesktopDialog(logic);
        break;
    default:
        panel = new FilterSortDesktopDialog(logic);
        break;
    }
    OverlayOptions o;
    o.barrierColor = Qt::transparent;
    o.barrierDismissible = true;
    o.tag = kTag;
    o.anchor = host->mapFromGlobal(anchor->mapToGlobal(QPoint(0, anchor->height() + Wi(4))));
    QPointer<CatalogueDesktopLogic> l(&logic);
    o.onDismissed = [l, index] {
        if (l)
            l->filterPopoverClosed(index);
    };
    host->show(panel, std::move(o));
    return panel;
}
