/*
 * Computes where the groups and cells of a collage lie for a given canvas size, and how far the
 * canvas is scaled for display. collageSlots divides the canvas into groups along the layout's
 * direction, then each group into cells along its own, using layOutRun for both. It changes no
 * controller state: measured sizes are collected as reports, which CollageSlots::store hands to
 * the controller afterwards.
 */
#include "page/tool/collage/logic/collage_slots.h"

#include "page/tool/collage/logic/collage_controller.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kSlotRow = QStringLiteral("row");
const QString kSlotColumn = QStringLiteral("column");

struct RunChild {
    std::optional<double> fixed; // exact extent along the run
    int flex = 1;                // share of what the fixed children leave
    bool takesRoom = true;       // a missing cell takes none
};

// Offsets and extents along one run, from start; flex children share the free length.
std::vector<std::pair<double, double>> layOutRun(double start, double length,
                                                 const std::vector<RunChild>& kids) {
    double fixedSum = 0;
    int totalFlex = 0;
    for (const RunChild& k : kids) {
        // A missing cell adds nothing to either sum, so its neighbours share its room.
        if (!k.takesRoom)
            continue;
        if (k.fixed)
            fixedSum += std::max(0.0, *k.fixed);
        else
            totalFlex += std::max(1, k.flex);
    }
    // Never negative: if fixed children of 80 and 50 share a length of 100, flex children get 0
    // and the fixed ones run on to 130.
    const double free = std::max(0.0, length - fixedSum);
    std::vector<std::pair<double, double>> out;
    double at = start;
    for (const RunChild& k : kids) {
        double extent = 0;
        // With length 750, one fixed child of 250 and flex 1 and 3, free is 500 and the shares are
        // 125 and 375. totalFlex cannot be 0 here, since each flex child that takes room added at
        // least 1 to it.
        if (k.takesRoom)
            extent = k.fixed ? std::max(0.0, *k.fixed) : free * std::max(1, k.flex) / totalFlex;
        // Children without room get an entry too, because callers read the result by the child's
        // index.
        out.emplace_back(at, extent);
        at += extent;
    }
    return out;
}

// Also demands non-negative sides; a size of 0 passes and yields empty rectangles.
bool finite(const QSizeF& s) {
    return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() >= 0 && s.height() >= 0;
}

} // namespace

void CollageSlots::store(CollageController& controller) const {
    // Groups are reported before the cells inside them.
    for (const auto& [id, size] : groupReports)
        controller.onParentFlexWidgetSizeChanged(id, size);
    for (const auto& [id, size] : cellReports)
        controller.onItemSizeChanged(id, size);
}

CollageSlots collageSlots(const CollageLayoutEntity* layout,
                          const std::map<int, CollageItemLayoutEntity>& cells,
                          const std::map<int, CollageFlexEntity>& groups, const QSizeF& size,
                          std::optional<double> margin, double templateWidth, std::optional<int> selectedId) {
    CollageSlots out;
    // An unknown direction or an unusable size gives an empty result without reports, so store
    // then leaves the recorded sizes alone.
    if (!layout || !finite(size) || (layout->widgetName != kSlotRow && layout->widgetName != kSlotColumn))
        return out;
    const bool layoutRow = layout->widgetName == kSlotRow;
    const double spacing = margin && std::isfinite(*margin) ? *margin : 0.0;
    // Spacing is given for a canvas 750 wide and split between the two neighbours: a spacing of 20
    // insets each side by 10 at width 750 and by 5 at width 375.
    const double inset = spacing / 2 * templateWidth / 750.0;

    std::vector<RunChild> groupKids;
    for (const CollageFlexEntity& g : layout->children) {
        auto it = groups.find(g.id);
        RunChild k;
        // A group missing from the map keeps the RunChild defaults and so still takes a flex share
        // of 1, unlike a missing cell, which takes no room.
        if (it != groups.end()) {
            k.fixed = layoutRow ? it->second.width : it->second.height;
            k.flex = it->second.flex;
        }
        groupKids.push_back(k);
    }
    const auto groupRuns = layOutRun(0, layoutRow ? size.width() : size.height(), groupKids);

    for (std::size_t gi = 0; gi < layout->children.size(); ++gi) {
        const int groupId = layout->children[gi].id;
        const QRectF groupRect = layoutRow
                                     ? QRectF(groupRuns[gi].first, 0, groupRuns[gi].second, size.height())
                                     : QRectF(0, groupRuns[gi].first, size.width(), groupRuns[gi].second);
        auto git = groups.find(groupId);
        out.groups.push_back({groupId, git != groups.end(), groupRect});
        if (git == groups.end())
            continue;
        const CollageFlexEntity& group = git->second;
        // Reported before the direction is checked, so a group with an unknown direction still
        // records its size though its cells are not laid out.
        out.groupReports.emplace_back(groupId, groupRect.size());
        if (group.widgetName != kSlotRow && group.widgetName != kSlotColumn)
            continue;
        const bool groupRow = group.widgetName == kSlotRow;

        std::vector<RunChild> cellKids;
        for (const CollageItemIdEntity& child : group.children) {
            auto cit = cells.find(child.id);
            RunChild k;
            if (cit == cells.end()) {
                k.takesRoom = false;
            } else {
                k.fixed = groupRow ? cit->second.width : cit->second.height;
                k.flex = cit->second.flex;
            }
            cellKids.push_back(k);
        }
        // The run starts at the group's own edge, so cell positions are canvas coordinates and
        // need no later shift.
        const auto cellRuns = groupRow ? layOutRun(groupRect.left(), groupRect.width(), cellKids)
                                       : layOutRun(groupRect.top(), groupRect.height(), cellKids);
        for (std::size_t ci = 0; ci < group.children.size(); ++ci) {
            auto cit = cells.find(group.children[ci].id);
            if (cit == cells.end())
                continue;
            const CollageItemLayoutEntity& cell = cit->second;
            const QRectF slot =
                groupRow
                    ? QRectF(cellRuns[ci].first, groupRect.top(), cellRuns[ci].second, groupRect.height())
                    : QRectF(groupRect.left(), cellRuns[ci].first, groupRect.width(), cellRuns[ci].second);
            // Only sides flagged with a margin move inwards; the others stay on the slot's edge.
            QRectF view = slot.adjusted(cell.marginLeft ? inset : 0, cell.marginTop ? inset : 0,
                                        cell.marginRight ? -inset : 0, cell.marginBottom ? -inset : 0);
            // Insets can exceed a narrow slot: a width of 8 with 5 off each side gives -2, which
            // is raised to 0.
            if (view.width() < 0 || view.height() < 0)
                view =
                    QRectF(view.topLeft(), QSizeF(std::max(0.0, view.width()), std::max(0.0, view.height())));
            out.cells.push_back({cell.id, selectedId && *selectedId == cell.id, slot, view});
            // The report carries the slot, not the inset view, so spacing does not shrink the
            // recorded size.
            out.cellReports.emplace_back(cell.id, slot.size());
        }
    }
    return out;
}

std::optional<double> collageViewScale(const QSizeF& templateSize, const QSizeF& area) {
    const double tw = templateSize.width(), th = templateSize.height();
    const double aw = area.width(), ah = area.height();
    // The negated comparison also rejects NaN, for which each > is false; the sum catches infinite
    // sides.
    if (!(tw > 0 && th > 0 && aw > 0 && ah > 0) || !std::isfinite(tw + th + aw + ah))
        return std::nullopt;
    // Gives template units per view unit for the side that limits the fit. A 750 x 1000 template
    // in a 375 x 600 area compares 0.75 with 0.625, so width decides and the result is 2; the
    // height then needs 500 of the 600.
    return tw / th > aw / ah ? tw / aw : th / ah;
}
