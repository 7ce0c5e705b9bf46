/*
 * Holds the state behind the template detail dialog: it loads the record, toggles the favourite
 * mark and prepares the template for the editor. Loading starts once the dialog is ready, and the
 * user's actions that need the record do nothing before it arrives. Actions that need an account
 * check the login first and send the user to the login instead. Both ways into the editor share
 * one preload coroutine and differ only in the route. Coroutines check a guarded pointer after
 * waiting, and closing cancels the preload.
 */
#include "page/tabbar/tabbar_home/detail/template_detail_dialog_logic.h"

#include "common/api/api_common_provider.h"
#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

// Fills the empty handlers so that later calls need no check. Without a GlobalBloc the user counts
// as logged out and not as an admin.
TemplateDetailActions TemplateDetailActions::withDefaults() && {
    TemplateDetailActions d = std::move(*this);
    if (!d.isLogin)
        d.isLogin = [] {
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc && bloc->isLogin();
        };
    if (!d.isAdmin)
        d.isAdmin = [] {
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc && bloc->isLogin() &&
                   bloc->state().userInfo.value().role.value_or(QString()) == QLatin1String("admin");
        };
    if (!d.showLoading)
        d.showLoading = [] { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    // These three share one signature, so a loop over their addresses gives each empty one a
    // handler that does nothing.
    for (auto* f : {&d.showLogin, &d.showReport, &d.closeDetail})
        if (!*f)
            *f = [] {};
    if (!d.openEditor)
        d.openEditor = [](const QString& route, const QVariant&) {
            qInfo("template detail: no window to open %s", qPrintable(route));
        };
    return d;
}

TemplateDetailDialogLogic::TemplateDetailDialogLogic(TemplateEntity entity, TemplateDetailActions deps,
                                                     QObject* parent)
    : Logic(parent)
    , m_entity(std::move(entity))
    , m_deps(std::move(deps).withDefaults()) {
    m_preloader = new TemplatePreloader(m_deps.preload, this);
}

void TemplateDetailDialogLogic::onReady() {
    getTemplateDetail();
}

void TemplateDetailDialogLogic::onClose() {
    m_closed = true;
    if (m_preloader)
        m_preloader->cancel();
    m_deps.dismissLoading();
}

void TemplateDetailDialogLogic::getTemplateDetail() {
    m_deps.showLoading();
    startDetached(fetchDetail(m_entity.id.value_or(0)), QStringLiteral("template detail"));
}

QCoro::Task<void> TemplateDetailDialogLogic::fetchDetail(qint64 id) {
    QPointer<TemplateDetailDialogLogic> self(this);
    std::optional<TemplateDetailEntity> detail = co_await api::call(&ApiCardProvider::getTemplateDetail, id);
    if (!self || !detail)
        co_return;
    m_deps.dismissLoading();
    m_state.detail = std::move(detail);
    // A record that arrives after closing is still stored, but the view is no longer refreshed.
    if (!m_closed)
        update();
}

QCoro::Task<void> TemplateDetailDialogLogic::favoriteTemplate() {
    QPointer<TemplateDetailDialogLogic> self(this);
    if (!m_deps.isLogin()) {
        // The detail dialog is closed before the login is shown, unlike in the two editor actions,
        // which leave it open.
        m_deps.closeDetail();
        m_deps.showLogin();
        co_return;
    }
    // without the record there is no id to favourite; a second press waits for the first
    if (!m_state.detail || m_favoriteRunning)
        co_return;
    m_favoriteRunning = true;
    const qint64 id = m_state.detail->id.value_or(0);
    // The old mark is read before the wait and decides both the request and the result: from
    // false, favorites is called and success stores true; from true, unFavorites is called and
    // success stores false.
    const bool wasFavorite = m_state.detail->isFavorite.value_or(false);
    const bool ok =
        co_await api::call(wasFavorite ? &ApiCommonProvider::unFavorites : &ApiCommonProvider::favorites, id);
    if (!self)
        co_return;
    // Cleared on failure as well, otherwise one failed request would block each later press.
    m_favoriteRunning = false;
    if (ok && m_state.detail)
        m_state.detail->isFavorite = !wasFavorite;
    update();
}

void TemplateDetailDialogLogic::reportContent() {
    if (!m_deps.isLogin()) {
        m_deps.closeDetail();
        m_deps.showLogin();
        return;
    }
    m_deps.showReport();
}

// Differs from toTemplateEditPage only in the flag: true leads to kEditRoute, false to kAddRoute.
void TemplateDetailDialogLogic::toUseTemplatePage() {
    if (!m_state.detail)
        return;
    if (!m_deps.isLogin()) {
        m_deps.showLogin();
        return;
    }
    startDetached(downloadSources(true), QStringLiteral("template preload"));
}

void TemplateDetailDialogLogic::toTemplateEditPage() {
    if (!m_state.detail)
        return;
    if (!m_deps.isLogin()) {
        m_deps.showLogin();
        return;
    }
    startDetached(downloadSources(false), QStringLiteral("template preload"));
}

QCoro::Task<void> TemplateDetailDialogLogic::downloadSources(bool isEdit) {
    QPointer<TemplateDetailDialogLogic> self(this);
    if (!m_state.detail)
        co_return;
    // Works on a copy, so the document handed to the preloader and the record sent to the editor
    // do not depend on the state during the wait.
    TemplateDetailEntity detail = *m_state.detail;
    if (!detail.structureData) {
        // a record without its card has nothing to open
        UiHooks::toast(QStringLiteral("任务执行失败"));
        co_return;
    }
    QPointer<TemplatePreloader> preloader = m_preloader;
    std::optional<CardTemplateEntity> document = co_await preloader->downloadSources(*detail.structureData);
    // No document means the preload gave no result, and then the editor stays closed.
    if (!self || !document || m_closed)
        co_return;
    detail.structureData = std::move(document);
    // The prepared document also goes back into the state, so a later press starts from it instead
    // of the one first loaded.
    m_state.detail->structureData = detail.structureData;
    m_deps.openEditor(isEdit ? kEditRoute : kAddRoute, QVariant::fromValue(detail));
}
