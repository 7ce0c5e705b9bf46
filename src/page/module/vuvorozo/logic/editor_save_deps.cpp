/*
 * Completes the set of functions the editor saves through, covering drawing, storage, overlays and
 * dialogs as well as the service calls for spaces, templates and tags. A copy of the set is taken,
 * its empty members get the app's implementation, and the copy is returned with the members
 * already set left alone. The service defaults are thin forwards that find the API service when
 * they run, so filling in the set does not touch it.
 */
#include "page/module/vuvorozo/logic/editor_save_deps.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/http/ui_hooks.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"
#include "common/utils/image_util.h"
#include "common/utils/url_launcher.h"
#include "page/module/space/api/api_space_provider.h"
#include "widget/dynamic_box/card_capture.h"

#include <QCoro/QCoroTimer>
#include <chrono>

EditorSaveDeps EditorSaveDeps::withDefaults() const {
    EditorSaveDeps d = *this;
    if (!d.capture)
        d.capture = &CardCapture::png;
    if (!d.saveImage)
        d.saveImage = &ImageUtil::saveImage;
    if (!d.upload)
        d.upload = [](QString path, ResourceType kind, CosUploadDio::Progress progress) {
            return CosUploadDio::upload(std::move(path), kind, std::move(progress));
        };
    // ApiService::to() sits inside the lambda, so the service has to be registered by the time a
    // space is created, not when the defaults are filled in. The strings and the document arrive
    // by value and are moved on.
    if (!d.createSpaces)
        d.createSpaces = [](qint64 collectionId, qint64 templateId, TemplateType type, QString fileName,
                            QString fileUrl, double width, double height, CardTemplateEntity document) {
            return ApiService::to().spaceProvider().createSpaces(collectionId, templateId, type,
                                                                 std::move(fileName), std::move(fileUrl),
                                                                 width, height, std::move(document));
        };
    if (!d.updateSpaces)
        d.updateSpaces = [](qint64 id, CardTemplateEntity document, QString thumbnailUrl, QString title,
                            double width, double height) {
            return ApiService::to().spaceProvider().updateSpaces(
                id, std::move(document), std::move(thumbnailUrl), std::move(title), width, height);
        };
    if (!d.createTemplates)
        d.createTemplates = [](TemplateBody body) {
            return ApiService::to().cardProvider().createTemplates(std::move(body));
        };
    if (!d.updateTemplates)
        d.updateTemplates = [](qint64 id, TemplateBody body) {
            return ApiService::to().cardProvider().updateTemplates(id, std::move(body));
        };
    if (!d.deleteTemplates)
        d.deleteTemplates = [](std::vector<qint64> ids) {
            return ApiService::to().cardProvider().deleteTemplates(std::move(ids));
        };
    // Uses Get::find and tests the pointer, where the other service defaults go straight through
    // ApiService::to(). Being a coroutine lets both paths return a task, and resource is taken by
    // value so that it lives in the coroutine's frame during the await.
    if (!d.tags)
        d.tags = [](QString resource) -> QCoro::Task<std::vector<TagEntity>> {
            // an editor opened without the app's services (a page preview) has no tags to offer
            ApiService* api = Get::find<ApiService>();
            if (!api)
                co_return std::vector<TagEntity>{};
            co_return co_await api->cardProvider().getLabelTags(std::move(resource));
        };
    // The unnamed second parameter is the progress fraction, which this default does not show.
    if (!d.showLoading)
        d.showLoading = [](const QString& status, std::optional<double>) {
            qInfo("editor: %s", qPrintable(status));
            UiHooks::loading();
        };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.errorToast)
        d.errorToast = [](const QString& text) { UiHooks::errorToast(text); };
    // Gives dismissed without asking, so nothing that requires an explicit confirm can happen by
    // default.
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
    // A null controller is a normal result here and means that there is no progress dialog to
    // drive.
    if (!d.openProgress)
        d.openProgress = []() -> SaverProgressLogic* { return nullptr; };
    if (!d.savePng)
        d.savePng = [](QByteArray png) { return FileUtils::saveImageBytesWithDialog(std::move(png), false); };
    if (!d.launchUrl)
        d.launchUrl = [](const QUrl& url) { return UrlLauncher::instance().launch(url); };
    return d;
}
