#include "page/tool/collage/logic/collage_controller.h"

// Only the selected cell moves, wherever on the canvas the gesture runs.
namespace {
CollageBoxModel* mountedView(const CollageBoxKey& key) {
    return key && key->isMounted() ? key.get() : nullptr;
}
} // namespace

void CollageController::onScaleStart() {
    if (CollageBoxModel* view = mountedView(getPrimaryKey()))
        view->onScaleStart();
}

void CollageController::onScaleUpdate(const CollageScaleDetails& details) {
    if (CollageBoxModel* view = mountedView(getPrimaryKey()))
        view->onScaleUpdate(details);
}

void CollageController::onScaleEnd() {
    if (CollageBoxModel* view = mountedView(getPrimaryKey()))
        view->onScaleEnd();
}
