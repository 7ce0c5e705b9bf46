/*
 * Completes a set of replaceable space actions so that callers can invoke them without testing for
 * empty functions. Some defaults do real work through the login state, timers, UI hooks or the
 * clipboard; others just log that the layout has no such dialog or page. The result is shared and
 * const, so the choice of actions is fixed once it is built.
 */
#include "page/module/space/space_home/space_deps.h"

#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "page/module/space/space_upload/space_upload_flow.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

// Takes the set by value and fills just the empty entries, so functions supplied by the caller
// stay in place.
std::shared_ptr<const SpaceActions> SpaceActions::withDefaults(SpaceActions d) {
    if (!d.isLogin)
        d.isLogin = [] {
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            // Without a registered GlobalBloc the user counts as logged out.
            return bloc && bloc->isLogin();
        };
    if (!d.later)
        d.later = [](QObject* context, int ms, std::function<void()> fn) {
            // The context object bounds the timer: if it is destroyed before the time is up, fn
            // does not run.
            QTimer::singleShot(ms, context, std::move(fn));
        };
    if (!d.toast)
        d.toast = [](const QString& text) { UiHooks::toast(text); };
    if (!d.confirm)
        d.confirm = [](SpaceConfirm values, std::function<void()>) {
            qInfo("space: no confirm dialog for \"%s\"", qPrintable(values.title));
        };
    if (!d.askText)
        d.askText = [](SpaceTextAsk ask, std::function<void(QString)>) {
            qInfo("space: no text dialog for \"%s\"", qPrintable(ask.title));
        };
    if (!d.createVideoPlayer)
        d.createVideoPlayer = [](QString, double) { return std::shared_ptr<SpaceVideoPlayer>(); };
    if (!d.openMoveDialog)
        d.openMoveDialog = [](SpaceMoveRequest r) {
            // The cast matches %lld, since the type of size() differs between platforms and
            // variadic arguments are not converted.
            qInfo("space: the move-to-group dialog is not built yet (%lld items)",
                  static_cast<long long>(r.ids.size()));
        };
    if (!d.openGroupManage)
        d.openGroupManage = [](SpaceEnum kind) {
            qInfo("space: group management is not built yet (%s)", json::enumName(kind));
        };
    if (!d.openAssetDetail)
        d.openAssetDetail = [](SpaceAssetDetailRequest r) {
            qInfo("space: the asset detail is not built yet (asset %lld)",
                  static_cast<long long>(r.assetsEntity.id.value_or(0)));
        };
    if (!d.openTemplateDetail)
        d.openTemplateDetail = [](SpaceEntity work, std::function<void(SpaceEntity)>) {
            qInfo("space: the saved-work dialog is not wired (work %lld)",
                  static_cast<long long>(work.id.value_or(0)));
        };
    if (!d.openEditOrderDialog)
        d.openEditOrderDialog = [](SpaceEditOrder) { qInfo("space: no edit sheet in this layout"); };
    if (!d.showLoading)
        d.showLoading = [](const QString&) { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.setClipboard)
        d.setClipboard = [](const QString& text) {
            if (QClipboard* c = QGuiApplication::clipboard())
                c->setText(text);
        };
    if (!d.openShareReceive)
        d.openShareReceive = [](SpaceShareDetailEntity, std::function<void()> onClosed) {
            qInfo("space: no receive sheet in this layout");
            // Reports closing at once, so a caller that continues in onClosed is not left waiting
            // for a sheet that did not open.
            if (onClosed)
                onClosed();
        };
    if (!d.reloadOpenGroups)
        d.reloadOpenGroups = [](SpaceEnum) {};
    if (!d.toSharePage)
        d.toSharePage = [](SpaceEnum kind, qint64 id) {
            qInfo("space: no share page in this layout (%s %lld)", json::enumName(kind),
                  static_cast<long long>(id));
        };
    if (!d.upload)
        d.upload = SpaceUploadActions::withDefaults({});
    return std::make_shared<const SpaceActions>(std::move(d));
}
