/*
 * Completes a CollageDeps so that timer, picker, toast, back and route arguments can be called
 * without a null check; members already set stay as given.
 */
#include "page/tool/collage/logic/collage_deps.h"

#include "common/http/ui_hooks.h"
#include "common/utils/file_picker_util.h"

CollageDeps CollageDeps::withDefaults(CollageDeps deps) {
    if (!deps.timer)
        deps.timer = std::make_shared<QtStepTimer>();
    if (!deps.pickImage) {
        deps.pickImage = []() -> QCoro::Task<std::optional<FilesEntity>> {
            Picked<FilesEntity> picked = co_await FilePickerUtil::selectSingleImage();
            co_return std::move(picked.value);
        };
    }
    if (!deps.toast)
        deps.toast = [](const QString& text) { UiHooks::toast(text); };
    if (!deps.back)
        deps.back = [] {};
    // The invalid QVariant becomes an empty map in prepareImage.
    if (!deps.routeArguments)
        deps.routeArguments = [] { return QVariant(); };
    return deps;
}
