#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover.h"

#include <QSizeF>

// The format popover: one row per aspect-ratio tag with a small outline of the ratio. The box
// shows three rows and scrolls for more.
class FilterFormalDesktopDialog : public FilterPopover {
    Q_OBJECT
public:
    FilterFormalDesktopDialog(CatalogueDesktopLogic& logic, QWidget* parent = nullptr);

    // The outline of a tag in design units: landscape 14 x 10, portrait 10 x 14 or square 12 x 12,
    // read from the tag's "w:h" value (or name); a tag without a ratio takes the shape of its row.
    static QSizeF outlineSize(const TagEntity& tag, int row);
};
