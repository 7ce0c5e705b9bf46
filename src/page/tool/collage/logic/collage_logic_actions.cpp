/*
 * Selects a cell and changes its picture, opacity, rotation and scale. The selection lives in the
 * view model, and most edits look the cell up through it and do nothing without one. Edits write
 * the cell's data first and then tell its view, if there is one, so that both agree.
 */
#include "page/tool/collage/logic/collage_controller.h"

#include <QPointer>
#include <cmath>

void CollageController::closeDrawer() {
    viewModel().drawerOpen = false;
    update();
}

void CollageController::didSelectedItemAtId(int id) {
    // Runs before the checks, so tapping an unknown or already selected cell still closes the
    // drawer.
    closeDrawer();
    CollageItemLayoutEntity* cell = findLayoutEntityAtId(id);
    CollageViewModel& vm = viewModel();
    if (!cell || vm.selectedId == id)
        return;
    vm.selectedId = cell->id;
    vm.selectedKey = cell->key;
    vm.menuIndex = 1;
    vm.cropMode = false;
    update();
}

void CollageController::clearFocus() {
    CollageViewModel& vm = viewModel();
    vm.selectedId.reset();
    vm.selectedKey.reset();
    vm.menuIndex = 0;
    vm.cropHidden = true;
    vm.cropMode = false;
    update();
    closeDrawer();
}

QCoro::Task<void> CollageController::replaceImage() {
    QPointer<CollageController> self(this);
    // Copied into the coroutine frame, so the function outlives the controller if that is
    // destroyed while the picker is open.
    const auto pick = m_deps.pickImage;
    const std::optional<FilesEntity> file = co_await pick();
    if (!self || !file)
        co_return;
    // A file the picker could not measure cannot be fitted: keep the cell as it is.
    if (!file->width || !file->height || file->file.isEmpty())
        co_return;
    // Looked up after the wait, because the selection may have changed meanwhile; the picture goes
    // to the cell selected now.
    CollageItemLayoutEntity* cell = findSelectWidget();
    if (!cell)
        co_return;
    cell->imageEntity = imageOf(*file);
    // A picked file starts fresh, with full opacity and no rotation, and the mounted view is reset
    // to match. replaceImageAtFilePath keeps both values and only refreshes the view.
    cell->opacity = 1.0;
    cell->rotation = 0;
    update();
    if (cell->key && cell->key->isMounted())
        cell->key->resetPicture(0, 1);
}

void CollageController::replaceImageAtFilePath(const AssetsEntity& asset) {
    if (!asset.imgLocalFile || asset.imgLocalFile->isEmpty() || !asset.width || !asset.height)
        return;
    CollageItemLayoutEntity* cell = findSelectWidget();
    if (!cell)
        return;
    cell->imageEntity = CollageImageEntity{*asset.imgLocalFile, asset.width, asset.height};
    update();
    if (cell->key && cell->key->isMounted())
        cell->key->refresh();
}

void CollageController::changeWidgetTransparency(double value) {
    CollageItemLayoutEntity* cell = findSelectWidget();
    // NaN and infinity are refused before they reach the cell or its view.
    if (!cell || !std::isfinite(value))
        return;
    cell->opacity = value;
    if (CollageBoxModel* view = selectedView())
        view->refreshTransparency(value);
}

void CollageController::willSetRotation() {
    if (CollageBoxModel* view = selectedView())
        view->willSetRotation();
}

void CollageController::setRotation(int degrees) {
    CollageItemLayoutEntity* cell = findSelectWidget();
    if (!cell)
        return;
    cell->rotation = degrees;
    if (CollageBoxModel* view = selectedView())
        view->refreshRotation(degrees);
}

void CollageController::onRotationChangeEnd(std::optional<int> degrees) {
    // Cropping ends even when no cell is selected or no angle is given; without an angle the cell
    // keeps the rotation last set by setRotation.
    viewModel().cropHidden = true;
    CollageItemLayoutEntity* cell = findSelectWidget();
    if (!cell || !degrees)
        return;
    cell->rotation = *degrees;
    if (CollageBoxModel* view = selectedView())
        view->onRotationEnd(*degrees);
}

void CollageController::setScale(double delta) {
    // Only the view gets the delta; nothing is written to the cell here.
    if (CollageBoxModel* view = selectedView())
        view->setScale(delta);
}
