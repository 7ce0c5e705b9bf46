/*
 * Records the sizes that layout reports and lets a border drag shift length between two
 * neighbours. onMoveStart() decides whether the drag works on cells or on groups and keeps that in
 * dragMode, each onMoveUpdate() trades one step's length, and onMoveEnd() empties dragMode so that
 * further updates do nothing.
 */
#include "page/tool/collage/logic/collage_controller.h"

#include <cmath>

void CollageController::onItemSizeChanged(int id, const QSizeF& size) {
    if (CollageItemLayoutEntity* cell = findLayoutEntityAtId(id)) {
        cell->width = size.width();
        cell->height = size.height();
    }
}

void CollageController::onParentFlexWidgetSizeChanged(std::optional<int> id, const QSizeF& size) {
    if (CollageFlexEntity* group = findFlexEntityAtId(id)) {
        group->width = size.width();
        group->height = size.height();
    }
}

// A template 1500 wide gives 200, one 750 wide gives 100.
double CollageController::minDragLength() const {
    return templateWidth() / kDefaultTemplateWidth * kMinDragLength;
}

void CollageController::onMoveStart(CollageDirection direction, double /*position*/) {
    const CollageItemLayoutEntity* cell = findSelectWidget();
    const CollageFlexEntity* group = findSelectParentWidget();
    if (!cell || !group)
        return;
    const std::size_t count = findItemWidgetsAtParentId(group->id).size();
    const bool horizontal = direction == CollageDirection::left || direction == CollageDirection::right;
    // A vertical border inside a stacked group, or a horizontal one inside a side-by-side group,
    // lies between groups.
    bool betweenGroups =
        horizontal ? group->widgetName == QLatin1String("column") : group->widgetName == QLatin1String("row");
    // A group with a single cell has no sibling to trade with, so its borders count as borders
    // between groups.
    if (count < 2)
        betweenGroups = true;
    viewModel().dragMode = betweenGroups;
}

void CollageController::onMoveUpdate(CollageDirection direction, double delta) {
    // An empty dragMode means no drag is running, and trade() dereferences it unchecked. A NaN
    // delta would pass the minimum tests there and be stored as a length.
    if (!viewModel().dragMode || !std::isfinite(delta))
        return;
    switch (direction) {
    case CollageDirection::left:
        moveLeft(delta);
        break;
    case CollageDirection::right:
        moveRight(delta);
        break;
    case CollageDirection::top:
        moveTop(delta);
        break;
    case CollageDirection::bottom:
        moveBottom(delta);
        break;
    }
}

void CollageController::onMoveEnd() {
    viewModel().dragMode.reset();
}

// Moving the left border by -10 makes the selection 10 longer, hence the changed sign; the top
// border works the same way.
void CollageController::moveLeft(double delta) {
    trade(true, true, -delta);
}

void CollageController::moveRight(double delta) {
    trade(false, true, delta);
}

void CollageController::moveTop(double delta) {
    trade(true, false, -delta);
}

void CollageController::moveBottom(double delta) {
    trade(false, false, delta);
}

void CollageController::trade(bool before, bool widths, double gain) {
    std::optional<double>* mine = nullptr;
    std::optional<double>* theirs = nullptr;
    if (*viewModel().dragMode) {
        CollageFlexEntity* a = findSelectParentWidget();
        CollageFlexEntity* b = before ? findSelectLeftParentWidget() : findSelectRightParentWidget();
        if (!a || !b)
            return;
        mine = widths ? &a->width : &a->height;
        theirs = widths ? &b->width : &b->height;
    } else {
        CollageItemLayoutEntity* a = findSelectWidget();
        CollageItemLayoutEntity* b = before ? findSelectLeftWidget() : findSelectRightWidget();
        if (!a || !b)
            return;
        mine = widths ? &a->width : &a->height;
        theirs = widths ? &b->width : &b->height;
    }
    // The sum stays the same: 300 and 250 with a gain of 20 become 320 and 230. With a minimum of
    // 100, a gain of 160 would leave the neighbour 90 and is refused. A length not yet recorded
    // counts as 0.
    const double newMine = mine->value_or(0) + gain;
    const double newTheirs = theirs->value_or(0) - gain;
    const double minimum = minDragLength();
    if (newMine < minimum || newTheirs < minimum)
        return; // refused; this step's movement is dropped, not carried to the next
    *mine = newMine;
    *theirs = newTheirs;
    update();
}
