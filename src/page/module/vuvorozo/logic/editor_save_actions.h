#pragma once
// What saving, exporting and template authoring ask of the app besides the service: drawing the
// card, object storage, the overlays and dialogs, and the route. Every empty member gets the app's
// default (dialogs that only the window can show log instead), so tests replace only what they
// fake. The service calls go through the space and card providers (api::call).
#include "common/http/cos_upload_dio.h"
#include "model/vuvorozo/card_template_entity.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QCoroTask>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

class SaverProgressLogic;

// A confirmation: title, text and the two buttons.
struct EditorConfirm {
    QString title;
    QString text;
    QString cancel;
    QString confirm;
};
// How a confirmation ended: a button, or closed any other way.
enum class ConfirmAnswer { cancel, confirm, dismissed };

struct EditorSaveActions {
    // PNG bytes of the card at ratio pixels per document unit; empty when it cannot be drawn.
    std::function<QCoro::Task<QByteArray>(CardTemplateEntity doc, RenderContext ctx, double ratio)> capture;
    // Writes PNG bytes into the composition cache; the path, empty on failure.
    std::function<QString(const QByteArray& png)> saveImage;
    std::function<QCoro::Task<CosUploadResult>(QString path, ResourceType kind,
                                               CosUploadDio::Progress progress)>
        upload;
    // The loading overlay with a status and an optional progress fraction.
    std::function<void(const QString& status, std::optional<double> progress)> showLoading;
    std::function<void()> dismissLoading;
    std::function<void(const QString&)> errorToast;
    std::function<QCoro::Task<ConfirmAnswer>(EditorConfirm)> confirm;
    // Closes the editor's route with a result (an invalid variant: none).
    std::function<void(QVariant result)> close;
    std::function<QCoro::Task<void>(int ms)> wait;
    std::function<bool()> checkStoragePermission;
    // Opens the export progress dialog and gives its controller at once (null when none opened).
    std::function<SaverProgressLogic*()> openProgress;
    // The save dialog for PNG bytes; the path written, empty when cancelled or not written.
    std::function<QCoro::Task<QString>(QByteArray png)> savePng;
    std::function<bool(const QUrl&)> launchUrl;

    EditorSaveActions withDefaults() const;
};
