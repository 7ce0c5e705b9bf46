#pragma once
// Lists of the card's elements by widget id (the quick-edit list, the layer list).
#include "widget/dynamic_box/dynamic_box_state.h"

#include <vector>

// The row of the selected element among rows of widget ids; -1 without a selection or a row for it.
inline int rowOfSelectedWidget(const DynamicBoxState& s, const std::vector<qint64>& rows) {
    const int i = s.validSelectIndex();
    if (i < 0)
        return -1;
    const qint64 id = s.widgetList()[std::size_t(i)]->id;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r] == id)
            return int(r);
    return -1;
}
