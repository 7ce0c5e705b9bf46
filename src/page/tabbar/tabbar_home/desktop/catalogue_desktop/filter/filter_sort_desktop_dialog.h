#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover.h"

// The order popover: 综合排序, 最新, 最热 one under the other.
class FilterSortDesktopDialog : public FilterPopover {
    Q_OBJECT
public:
    FilterSortDesktopDialog(CatalogueDesktopLogic& logic, QWidget* parent = nullptr);
};
