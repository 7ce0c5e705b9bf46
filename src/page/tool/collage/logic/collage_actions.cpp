/*
 * Fills the gaps in a set of collage dependencies, so that a caller may supply only some of them.
 * The default picture dialog reports an unreadable file through whichever toast is in effect.
 */
#include "page/tool/collage/logic/collage_actions.h"

#include "common/http/ui_hooks.h"
#include "common/utils/file_picker_util.h"

namespace {

// A picked file that is no picture is said so; a closed dialog is not.
QCoro::Task<std::optional<FilesEntity>> pickCollageImage(std::function<void(const QString&)> toast) {
    // The coroutine takes toast by value, so its own copy outlives this suspension.
    Picked<FilesEntity> picked = co_await FilePickerUtil::selectSingleImage();
    if (!picked.value && picked.error != FilePickerUtil::kNoImage)
        toast(QStringLiteral("图片读取失败"));
    co_return std::move(picked.value);
}

} // namespace

CollageActions CollageActions::withDefaults(CollageActions deps) {
    if (!deps.timer)
        deps.timer = std::make_shared<QtStepTimer>();
    if (!deps.toast)
        deps.toast = [](const QString& text) { UiHooks::toast(text); };
    // Must follow the toast default, because the lambda copies deps.toast at this point.
    if (!deps.pickImage)
        deps.pickImage = [toast = deps.toast] { return pickCollageImage(toast); };
    if (!deps.back)
        deps.back = [] {};
    if (!deps.routeArguments)
        deps.routeArguments = [] { return QVariant(); };
    return deps;
}
