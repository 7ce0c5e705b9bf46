#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover.h"

// The colour popover: a grid of four swatches a row, no names.
class FilterColorDesktopDialog : public FilterPopover {
    Q_OBJECT
public:
    FilterColorDesktopDialog(CatalogueDesktopLogic& logic, QWidget* parent = nullptr);
};
