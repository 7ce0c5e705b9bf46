#pragma once
// What the four filter popovers of the catalogue bar share: the group they show, the controller
// they write to (the one of the page whose button opened them), the box they are drawn in, and the
// rule that a click applies at once.
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"
#include "widget/ui_box.h"

#include <QPointer>

class FilterPopover : public UiBox {
    Q_OBJECT
public:
    // The group, looked up again in the controller's state (which owns it).
    const FilterEntity* group() const;
    QList<TagEntity> choices() const;
    bool isChosen(const TagEntity& tag) const;
    // Writes the choice into the page's own group and searches from the first page.
    void choose(const TagEntity& tag);
    int popoverIndex() const { return m_index; }

protected:
    FilterPopover(CatalogueDesktopLogic& logic, int index, QSize designSize, QWidget* parent);
    // The shared "暂无数据" view filling the box.
    QWidget* emptyView();
    // Fills the box with the empty view when there are no choices; true then.
    bool showEmptyIfNone(const QList<TagEntity>& list);

    QPointer<CatalogueDesktopLogic> logic;
    TemplateType templateType;

private:
    int m_index;
};

// Opens popover index (0 sort, 1 colour, 2 format, 3 style) of logic below anchor: left edges
// aligned, W(4) apart. A click outside closes it; the controller hears of that.
QWidget* showFilterPopover(CatalogueDesktopLogic& logic, int index, QWidget* anchor);
