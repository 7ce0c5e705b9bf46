/*
 * Looks up cells and groups by id, mostly starting from the view model's selection, and gives null
 * or a neutral default when nothing matches. Neighbours are found by arithmetic on ids, so they
 * depend on consecutive numbering. The returned pointers lead into the controller's maps and
 * become invalid when applyLayout() clears them.
 */
#include "page/tool/collage/logic/collage_controller.h"

CollageItemLayoutEntity* CollageController::findLayoutEntityAtId(std::optional<int> id) {
    if (!id)
        return nullptr;
    auto it = cells.find(*id);
    return it == cells.end() ? nullptr : &it->second;
}

CollageFlexEntity* CollageController::findFlexEntityAtId(std::optional<int> id) {
    if (!id)
        return nullptr;
    auto it = groups.find(*id);
    return it == groups.end() ? nullptr : &it->second;
}

int CollageController::getSelectedWidgetRotation() {
    const CollageItemLayoutEntity* cell = findSelectWidget();
    return cell ? cell->rotationOrDefault() : 0;
}

// Reads the cell with the given id, which need not be the selected one.
double CollageController::getSelectedWidgetOpacityAtId(std::optional<int> id) {
    const CollageItemLayoutEntity* cell = findLayoutEntityAtId(id);
    return cell ? cell->opacityOrDefault() : 1.0;
}

CollageItemLayoutEntity* CollageController::findSelectWidget() {
    return findLayoutEntityAtId(viewModel().selectedId);
}

CollageFlexEntity* CollageController::findSelectParentWidget() {
    const CollageItemLayoutEntity* cell = findSelectWidget();
    return cell ? findFlexEntityAtId(cell->parentId) : nullptr;
}

// For cell 0 this looks up -1 and finds nothing, so the first cell has no left neighbour. The
// cells' groups play no part.
CollageItemLayoutEntity* CollageController::findSelectLeftWidget() {
    const auto& id = viewModel().selectedId;
    return id ? findLayoutEntityAtId(*id - 1) : nullptr;
}

CollageItemLayoutEntity* CollageController::findSelectRightWidget() {
    const auto& id = viewModel().selectedId;
    return id ? findLayoutEntityAtId(*id + 1) : nullptr;
}

CollageFlexEntity* CollageController::findSelectLeftParentWidget() {
    const CollageItemLayoutEntity* cell = findSelectWidget();
    return cell ? findFlexEntityAtId(cell->parentId - 1) : nullptr;
}

CollageFlexEntity* CollageController::findSelectRightParentWidget() {
    const CollageItemLayoutEntity* cell = findSelectWidget();
    return cell ? findFlexEntityAtId(cell->parentId + 1) : nullptr;
}

// The result is in ascending cell id, because the map is walked in key order.
std::vector<CollageItemLayoutEntity*> CollageController::findItemWidgetsAtParentId(int parentId) {
    std::vector<CollageItemLayoutEntity*> out;
    for (auto& [id, cell] : cells)
        if (cell.parentId == parentId)
            out.push_back(&cell);
    return out;
}
