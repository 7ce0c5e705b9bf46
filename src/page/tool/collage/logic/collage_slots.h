#pragma once
// Where every group and cell of a collage layout goes: rows and columns of groups, each a row or a
// column of cells. A recorded width (in a row) or height (in a column) is kept exactly; the rest of
// the run is shared by flex. Every group and cell reports the size it was given; the reports are
// stored after the pass without a notification, so a layout never causes another.
#include "model/collage/collage_layout_entity.h"

#include <QRectF>
#include <QSizeF>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class CollageController;

struct CollageSlots {
    struct Group {
        int id = 0;
        bool present = false; // a group missing from the map keeps its slot and shows nothing
        QRectF rect;
    };
    struct Cell {
        int id = 0;
        bool selected = false;
        QRectF slot; // what the cell reports as its size
        QRectF view; // the slot inset by half the spacing on every flagged side
    };
    std::vector<Group> groups;
    std::vector<Cell> cells;
    std::vector<std::pair<int, QSizeF>> groupReports;
    std::vector<std::pair<int, QSizeF>> cellReports;

    // Stores the reports as the records' laid-out sizes (never announced).
    void store(CollageController& controller) const;
};

// size: the area inside the frame; margin: the spacing setting (absent: none); templateWidth: the
// width the settings scale by (spacing x templateWidth / 750).
CollageSlots collageSlots(const CollageLayoutEntity* layout,
                          const std::map<int, CollageItemLayoutEntity>& cells,
                          const std::map<int, CollageFlexEntity>& groups, const QSizeF& size,
                          std::optional<double> margin, double templateWidth,
                          std::optional<int> selectedId = std::nullopt);

// Template pixels per screen unit when a template of that size is scaled, keeping its aspect, into
// an area: the width decides when the template is relatively wider, else the height. Nothing for an
// empty area (a minimised window) or an empty template.
std::optional<double> collageViewScale(const QSizeF& templateSize, const QSizeF& area);
