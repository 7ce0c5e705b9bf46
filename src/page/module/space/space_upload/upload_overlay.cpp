/*
 * Routes showLoading and dismissLoading to the window's overlay. The host is looked up on each
 * call, so without one they do nothing. Bind before withDefaults(), which copies showLoading.
 */
#include "page/module/space/space_upload/upload_overlay.h"

#include "common/base/overlay_host.h"
#include "page/module/space/space_upload/space_upload_flow.h"

void showUploadOnOverlay(SpaceUploadActions& upload) {
    upload.showLoading = [](QString text, std::optional<double> progress) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showLoading(text, progress);
    };
    upload.dismissLoading = [] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissLoading();
    };
}
