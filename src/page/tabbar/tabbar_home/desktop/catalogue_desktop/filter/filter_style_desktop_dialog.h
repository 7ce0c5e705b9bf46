#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover.h"

// The style popover: a grid of three name buttons a row.
class FilterStyleDesktopDialog : public FilterPopover {
    Q_OBJECT
public:
    FilterStyleDesktopDialog(CatalogueDesktopLogic& logic, QWidget* parent = nullptr);
};
