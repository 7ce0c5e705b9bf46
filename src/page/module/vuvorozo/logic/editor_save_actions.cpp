/*
 * Completes a set of editor services by copying it, testing the members one by one and putting the
 * app's own implementation wherever a std::function is empty. Members already set pass through,
 * and the object it is called on is not changed, so the caller must use the returned copy.
 */
#include "page/module/vuvorozo/logic/editor_save_actions.h"

#include "common/http/ui_hooks.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"
#include "common/utils/image_util.h"
#include "common/utils/url_launcher.h"
#include "widget/dynamic_box/card_capture.h"

#include <QCoro/QCoroTimer>
#include <chrono>

EditorSaveActions EditorSaveActions::withDefaults() const {
    EditorSaveActions d = *this;
    if (!d.capture)
        d.capture = &CardCapture::png;
    if (!d.saveImage)
        d.saveImage = &ImageUtil::saveImage;
    if (!d.upload)
        d.upload = [](QString path, ResourceType kind, CosUploadDio::Progress progress) {
            return CosUploadDio::upload(std::move(path), kind, std::move(progress));
        };
    // The fraction is ignored here: a progress report only logs its status and calls
    // UiHooks::loading() again.
    if (!d.showLoading)
        d.showLoading = [](const QString& status, std::optional<double>) {
            qInfo("editor: %s", qPrintable(status));
            UiHooks::loading();
        };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.errorToast)
        d.errorToast = [](const QString& text) { UiHooks::errorToast(text); };
    // Answers dismissed rather than confirm, so a command that goes on only after confirm, such as
    // deleting a template, stops when no dialog has been supplied.
    if (!d.confirm)
        d.confirm = [](EditorConfirm c) -> QCoro::Task<ConfirmAnswer> {
            qInfo("editor: no dialog for \"%s\"", qPrintable(c.title));
            co_return ConfirmAnswer::dismissed;
        };
    if (!d.close)
        d.close = [](QVariant) { qInfo("editor: nothing to close"); };
    if (!d.wait)
        d.wait = [](int ms) -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); };
    if (!d.checkStoragePermission)
        d.checkStoragePermission = [] { return PermissionUtil::checkStoragePermission(); };
    // Null means that no dialog opened, so a caller has to test the pointer before using it.
    if (!d.openProgress)
        d.openProgress = []() -> SaverProgressLogic* { return nullptr; };
    if (!d.savePng)
        d.savePng = [](QByteArray png) { return FileUtils::saveImageBytesWithDialog(std::move(png), false); };
    if (!d.launchUrl)
        d.launchUrl = [](const QUrl& url) { return UrlLauncher::instance().launch(url); };
    return d;
}
