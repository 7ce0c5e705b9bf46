/*
 * Builds the route entries of the card drafts, edit and add pages: each pairs a page factory with
 * a binding that prepares the page's logic. For an editor the binding makes an empty holder, fills
 * the action callbacks around it, passes them to the logic's own binding, stores the returned
 * logic in the holder and last installs the dialogs. The callbacks look up the logic, canvas or
 * router when they are called, and do nothing or return a fallback when it is gone. Dialogs that
 * ask a question are coroutines that wait for the dialog to close.
 */
#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"

#include "common/api/api_service.h"
#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "common/router/router.h"
#include "common/utils/regex_util.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/vuvorozo/desktop/export_menu_popover.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_add_desk_top_page.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_edit_desk_top_page.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/desktop_order_panels.h"
#include "page/module/vuvorozo/desktop/vuvorozo_video_desktop_preview_page.h"
#include "page/module/vuvorozo/drafts/drafts_logic.h"
#include "page/module/vuvorozo/drafts/drafts_page.h"
#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "res/screen_util.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog/source/editor_dialog_services.h"
#include "widget/dialog/source/text_font_select_dialog/setting_text_font_logic.h"
#include "widget/dialog/vuvorozo/select_text_theme_dialog.h"
#include "widget/dialog/vuvorozo/select_text_theme_logic.h"
#include "widget/dialog_route.h"
#include "widget/dynamic_box/commands/card_commands.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QTimer>

namespace {
// Bindings run while the new route is on top: these are its arguments.
QVariant vuvoRozoRouteArguments() {
    // Without a router the binding gets an invalid QVariant, the same as a route opened without
    // arguments would give it.
    Router* r = Router::instance();
    return r ? r->arguments() : QVariant();
}

using LogicHolder = std::shared_ptr<QPointer<VuvoRozoDesktopLogicMixin>>;

// Declared early because vuvoRozoEditorDeps() takes its address before the definition.
QCoro::Task<std::optional<QString>> vuvoRozoAskVideoLength(QString defaultText);

// What both editors need of the route: the page's canvas for pointer conversion and sizing,
// leaving, and the popovers of the element menus.
void vuvoRozoEditorDeps(const QString& path, DynamicBoxActions& deps, VuvoRozoDesktopActions& desk,
                        const LogicHolder& holder) {
    // Ownership of the link goes to Get; the QPointer kept by the callbacks turns null when the
    // link is destroyed.
    QPointer<VuvoRozoDeskTopPageLink> link =
        &Get::put<VuvoRozoDeskTopPageLink>(std::make_unique<VuvoRozoDeskTopPageLink>());
    deps.canvasAreaSize = [link] {
        // The real canvas size counts only once the area has a width. Before that the size is
        // estimated from the router below.
        if (link && link->canvasArea && link->canvasArea->width() > 0)
            return QSizeF(link->canvasArea->size());
        Router* r = Router::instance();
        // A missing router, or one with no height yet, is replaced by W(812). With a router height
        // of 900 the estimate is 900 less the scaled app bar, and the width is the fixed canvas
        // width in both cases.
        const double h = r && r->height() > 0 ? r->height() : W(812);
        return QSizeF(W(VuvoRozoDeskTopPageBase::kCanvasWidth),
                      h - W(VuvoRozoDeskTopPageBase::kAppBarHeight));
    };
    deps.canvasAreaOrigin = [link] {
        if (!link || !link->canvas)
            return QPointF();
        // Gives the offset to add to a global point to get its distance from the document's
        // origin, in view pixels with the zoom still applied. With the canvas at global (300, 100)
        // and the document origin drawn at (20, 10), this is (-320, -110), so global (500, 300)
        // becomes (180, 190).
        return QPointF(link->canvas->mapFromGlobal(QPoint(0, 0))) -
               link->canvas->documentToView().map(QPointF(0, 0));
    };
    desk.leave = [path] {
        // never while the route is being pushed: the pop runs once the router is done
        QTimer::singleShot(0, [path] {
            // The route is checked again when the timer fires: if another page has come on top or
            // this one has already gone, nothing is popped.
            Router* r = Router::instance();
            if (r && r->currentRoute() == path)
                r->pop();
        });
    };
    // The holder is still empty when these callbacks are made, so each one tests it when it runs
    // and not here.
    desk.openTextAreaThemeDialog = [holder] {
        if (*holder)
            startDetached(SelectTextThemeDialog::ask(holder->data(), SelectTextThemeLogic::textAreaMode),
                          QStringLiteral("text area theme"));
    };
    desk.openPopover = [holder](BottomMenu kind, QObject* anchor) {
        if (*holder)
            VuvoRozoDeskTopPageBase::openPopover(kind, **holder, anchor);
    };
    desk.openExportMenu = [](QObject* anchor, std::vector<ExportMenuEntry> entries) {
        ExportMenuPopover::open(qobject_cast<QWidget*>(anchor), std::move(entries));
    };
    desk.askVideoLength = &vuvoRozoAskVideoLength;
    desk.openVideoExport = [holder](QString lengthText, std::vector<VideoLayer> layers,
                                    bool superDefinition) {
        // The video preview needs the edit logic. With a logic of another type, or none left, the
        // cast gives null and the call does nothing.
        auto* editor = qobject_cast<VuvorozoEditDeskTopLogic*>(holder->data());
        if (editor)
            VuvorozoVideoDesktopPreviewPage::open(editor, std::move(lengthText), std::move(layers),
                                                  superDefinition);
    };
}
// A confirmation in the window's dialog; how it ended.
QCoro::Task<ConfirmAnswer> vuvoRozoConfirm(EditorConfirm c) {
    // Shared between the two button callbacks and this coroutine. It starts as dismissed, so
    // closing the dialog without either button needs no callback of its own.
    auto answer = std::make_shared<ConfirmAnswer>(ConfirmAnswer::dismissed);
    DesktopDialogValues v;
    v.title = c.title;
    v.content = c.text;
    v.cancelText = c.cancel;
    v.confirmText = c.confirm;
    v.onConfirm = [answer] { *answer = ConfirmAnswer::confirm; };
    v.onCancel = [answer] { *answer = ConfirmAnswer::cancel; };
    // The answer is read only after the dialog has closed, when no button can change it any more.
    co_await DialogRoute::closed(NormalDialog::show(std::move(v)));
    co_return *answer;
}

// The length of the card video: the text dialog with the decimal filter 1..60.
QCoro::Task<std::optional<QString>> vuvoRozoAskVideoLength(QString defaultText) {
    // Stays empty unless the user confirms, so the caller can tell a cancelled dialog from a typed
    // text. The result is the dialog's text, not a parsed number.
    auto typed = std::make_shared<std::optional<QString>>();
    std::shared_ptr<QValidator> validator(
        RegexUtil::validatorFormatter(VideoSynthesis::kMinSeconds, VideoSynthesis::kMaxSeconds));
    TextFieldDialog::Values v;
    v.title = QStringLiteral("请输入视频时长");
    v.initialText = defaultText;
    v.hintText = QStringLiteral("最长60秒");
    v.keyboardType = Qt::ImhFormattedNumbersOnly;
    v.inputFormatters = {TextFieldDialog::formatterFrom(validator)};
    v.onConfirm = [typed](const QString& text) { *typed = text; };
    co_await DialogRoute::closed(TextFieldDialog::show(std::move(v)));
    co_return *typed;
}

// Saving and exporting: the window's dialogs and leaving the route with a result.
void vuvoRozoSaveDeps(const QString& path, EditorSaveActions& save) {
    // These actions are written straight into the logic's own saveDeps, so the logic must already
    // exist.
    save.confirm = &vuvoRozoConfirm;
    save.close = [path](QVariant result) {
        // The pop waits for the next turn of the event loop, so the caller finishes before its
        // page is closed. The result is captured by value for that reason.
        QTimer::singleShot(0, [path, result] {
            Router* r = Router::instance();
            if (r && r->currentRoute() == path)
                r->pop(result);
        });
    };
    // Each call opens a dialog under a new tag. The caller has to handle null, which means that no
    // dialog was shown.
    save.openProgress = []() -> SaverProgressLogic* {
        SaverProgressDialog* d = SaverProgressDialog::show(SaverProgressDialog::newTag());
        return d ? d->logic() : nullptr;
    };
    // An empty progress is passed on as it is. Without an overlay host the call is skipped, and
    // dismissLoading() does the same.
    save.showLoading = [](const QString& status, std::optional<double> progress) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showLoading(status, progress);
    };
    save.dismissLoading = [] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissLoading();
    };
}

// The save and export dialogs, and the font picker (with the space's own fonts) and the text theme
// dialog that the text commands of this editor open.
void installEditorDialogs(const LogicHolder& holder, const QString& path) {
    // The holder must be filled before this call; with an empty one no dialog is installed and no
    // error is given.
    if (!*holder)
        return;
    vuvoRozoSaveDeps(path, (*holder)->saveDeps);
    // A reference into the logic, so that install() works on the logic's own services and not on a
    // copy.
    CardCommandActions& services = (*holder)->commandServices;
    font_picker::FontPickerActions fonts;
    // Passes the query on unchanged and hands the result back as the API call returned it, an
    // empty one included.
    fonts.spaceAssets = [](Json query) -> QCoro::Task<std::optional<PagingData<AssetsEntity>>> {
        co_return co_await api::call(&ApiSpaceProvider::getSpaceAssetsList, std::move(query));
    };
    // The logic is fetched through the holder at each use, so the dialogs get null once it has
    // been destroyed.
    EditorDialogs::install(
        services, [holder]() -> DynamicBoxLogic* { return holder->data(); }, fonts);
}
} // namespace

std::vector<GetPage> VuvoRozoPages::pages() {
    // Runs on every call of pages(), before the entries are built.
    DesktopOrderPanels::install();
    return {
        GetPage{VuvoRozoRoutes::cardDraftsPage.path, [] { return new DraftsPage; },
                [] {
                    DraftsActions deps;
                    // Only a confirmation is reported. Cancelling or closing the dialog calls
                    // nothing, so the drafts logic must not wait for an answer.
                    deps.confirm = [](const QString& title, const QString& text, const QString& cancel,
                                      const QString& confirm, std::function<void()> onConfirm) {
                        DesktopDialogValues v;
                        v.title = title;
                        v.content = text;
                        v.cancelText = cancel;
                        v.confirmText = confirm;
                        v.onConfirm = std::move(onConfirm);
                        NormalDialog::show(std::move(v));
                    };
                    DraftsBinding::dependencies(std::move(deps));
                }},
        GetPage{VuvoRozoRoutes::vuvoRozoEditPage.path, [] { return new VuvoRozoEditDeskTopPage; },
                [] {
                    DynamicBoxActions deps;
                    VuvoRozoDesktopActions desk;
                    // Made before the logic because the callbacks need something to capture, while
                    // the logic's binding needs the finished callbacks. It is shared, so filling
                    // it below reaches the callbacks already made.
                    auto holder = std::make_shared<QPointer<VuvoRozoDesktopLogicMixin>>();
                    // Fills deps and desk, so it must come before they are moved into the binding.
                    // The path has to be this entry's own, since leaving compares it with the
                    // current route.
                    vuvoRozoEditorDeps(VuvoRozoRoutes::vuvoRozoEditPage.path, deps, desk, holder);
                    *holder = &VuvorozoEditDeskTopBinding::dependencies(vuvoRozoRouteArguments(),
                                                                        std::move(deps), std::move(desk));
                    // Last, because it writes into the logic that the line above has just put into
                    // the holder.
                    installEditorDialogs(holder, VuvoRozoRoutes::vuvoRozoEditPage.path);
                }},
        GetPage{VuvoRozoRoutes::vuvoRozoAddPage.path, [] { return new VuvoRozoAddDeskTopPage; },
                [] {
                    // The same order as for the edit page, with a separate holder and this entry's
                    // own path, so the two editors never share a logic pointer.
                    DynamicBoxActions deps;
                    VuvoRozoDesktopActions desk;
                    auto holder = std::make_shared<QPointer<VuvoRozoDesktopLogicMixin>>();
                    vuvoRozoEditorDeps(VuvoRozoRoutes::vuvoRozoAddPage.path, deps, desk, holder);
                    *holder = &VuvorozoAddDeskTopBinding::dependencies(vuvoRozoRouteArguments(),
                                                                       std::move(deps), std::move(desk));
                    installEditorDialogs(holder, VuvoRozoRoutes::vuvoRozoAddPage.path);
                }},
    };
}
