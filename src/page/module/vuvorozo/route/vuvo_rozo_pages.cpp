#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"

#include "common/base/task_guard.h"
#include "common/router/router.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_add_desk_top_page.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_edit_desk_top_page.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/desktop_order_panels.h"
#include "page/module/vuvorozo/drafts/drafts_logic.h"
#include "page/module/vuvorozo/drafts/drafts_page.h"
#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "res/screen_util.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/source/editor_dialog_services.h"
#include "widget/dialog/vuvorozo/select_text_theme_dialog.h"
#include "widget/dialog/vuvorozo/select_text_theme_logic.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QTimer>

namespace {
// Bindings run while the new route is on top: these are its arguments.
QVariant vuvoRozoRouteArguments() {
    Router* r = Router::instance();
    return r ? r->arguments() : QVariant();
}

using LogicHolder = std::shared_ptr<QPointer<VuvoRozoDesktopLogicMixin>>;

// What both editors need of the route: the page's canvas for pointer conversion and sizing,
// leaving, and the popovers of the element menus.
void vuvoRozoEditorDeps(const QString& path, DynamicBoxDeps& deps, VuvoRozoDesktopDeps& desk,
                        const LogicHolder& holder) {
    QPointer<VuvoRozoDeskTopPageLink> link =
        &Get::put<VuvoRozoDeskTopPageLink>(std::make_unique<VuvoRozoDeskTopPageLink>());
    deps.canvasAreaSize = [link] {
        if (link && link->canvasArea && link->canvasArea->width() > 0)
            return QSizeF(link->canvasArea->size());
        Router* r = Router::instance();
        const double h = r && r->height() > 0 ? r->height() : W(812);
        return QSizeF(W(VuvoRozoDeskTopPageBase::kCanvasWidth),
                      h - W(VuvoRozoDeskTopPageBase::kAppBarHeight));
    };
    deps.canvasAreaOrigin = [link] {
        if (!link || !link->canvas)
            return QPointF();
        return QPointF(link->canvas->mapFromGlobal(QPoint(0, 0))) -
               link->canvas->documentToView().map(QPointF(0, 0));
    };
    desk.leave = [path] {
        // never while the route is being pushed: the pop runs once the router is done
        QTimer::singleShot(0, [path] {
            Router* r = Router::instance();
            if (r && r->currentRoute() == path)
                r->pop();
        });
    };
    desk.openTextAreaThemeDialog = [holder] {
        if (*holder)
            startDetached(SelectTextThemeDialog::ask(holder->data(), SelectTextThemeLogic::textAreaMode),
                          QStringLiteral("text area theme"));
    };
    desk.openPopover = [holder](BottomMenu kind, QObject* anchor) {
        if (*holder)
            VuvoRozoDeskTopPageBase::openPopover(kind, **holder, anchor);
    };
}
// The font picker and the text theme dialog, opened by the text commands of this editor.
void installEditorDialogs(const LogicHolder& holder) {
    if (!*holder)
        return;
    EditorDialogs::install((*holder)->commandServices,
                           [holder]() -> DynamicBoxLogic* { return holder->data(); });
}
} // namespace

std::vector<GetPage> VuvoRozoPages::pages() {
    DesktopOrderPanels::install();
    return {
        GetPage{VuvoRozoRoutes::cardDraftsPage.path, [] { return new DraftsPage; },
                [] {
                    DraftsDeps deps;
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
                    DynamicBoxDeps deps;
                    VuvoRozoDesktopDeps desk;
                    auto holder = std::make_shared<QPointer<VuvoRozoDesktopLogicMixin>>();
                    vuvoRozoEditorDeps(VuvoRozoRoutes::vuvoRozoEditPage.path, deps, desk, holder);
                    *holder = &VuvorozoEditDeskTopBinding::dependencies(vuvoRozoRouteArguments(),
                                                                        std::move(deps), std::move(desk));
                    installEditorDialogs(holder);
                }},
        GetPage{VuvoRozoRoutes::vuvoRozoAddPage.path, [] { return new VuvoRozoAddDeskTopPage; },
                [] {
                    DynamicBoxDeps deps;
                    VuvoRozoDesktopDeps desk;
                    auto holder = std::make_shared<QPointer<VuvoRozoDesktopLogicMixin>>();
                    vuvoRozoEditorDeps(VuvoRozoRoutes::vuvoRozoAddPage.path, deps, desk, holder);
                    *holder = &VuvorozoAddDeskTopBinding::dependencies(vuvoRozoRouteArguments(),
                                                                       std::move(deps), std::move(desk));
                    installEditorDialogs(holder);
                }},
    };
}
