/*
 * Completes a set of replaceable actions: members that the caller set are kept, and empty ones get
 * the real implementation. A test that sets only toast, for example, still gets the four other
 * defaults. The result is shared and const, so overrides must be set before the call.
 */
#include "page/module/space/select_source/select_source_actions.h"

#include "common/http/ui_hooks.h"

std::shared_ptr<const SelectSourceActions> SelectSourceActions::withDefaults(SelectSourceActions d) {
    if (!d.space)
        d.space = SpaceActions::withDefaults({});
    if (!d.upload)
        d.upload = SpaceUploadActions::withDefaults({});
    if (!d.loadFile)
        d.loadFile = [](QString url, CancellationToken token, FileUtils::Progress progress) {
            return FileUtils::processImageToolLoadImageAtFilePath(std::move(url), std::move(token),
                                                                  std::move(progress));
        };
    if (!d.selectSingleImage)
        d.selectSingleImage = [](bool canSelectVideo, int maxTime) {
            return FilePickerUtil::selectSingleImage(canSelectVideo, maxTime);
        };
    if (!d.toast)
        d.toast = [](QString text) { UiHooks::toast(text); };
    return std::make_shared<const SelectSourceActions>(std::move(d));
}
